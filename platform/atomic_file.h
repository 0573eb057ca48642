#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// What writeFileAtomically does when a file of that name is there (or appears meanwhile).
enum class ExistingFile
{
    Replace,
    Keep
};

// Replaces the file at path with data so that a crash at any moment leaves either the old or
// the new complete file: the data goes to a temporary file in the same folder, is synced, renamed
// over the old file, and the folder is synced. Returns an empty text on success, otherwise what
// went wrong (the old file is then untouched and no temporary file is left behind). With Keep,
// an existing file of that name, or a link, is never replaced: that is a failure.
QString writeFileAtomically(const QString &path, QByteArrayView data,
                            ExistingFile existing = ExistingFile::Replace);

// Writes all of data to the open file, going on after interruptions. False with errno set when
// the disk refused some of it.
bool writeAll(int fd, QByteArrayView data);

} // namespace platform
