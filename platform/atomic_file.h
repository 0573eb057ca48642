#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Replaces the file at path with data so that a crash at any moment leaves either the old or
// the new complete file: the data goes to a temporary file in the same folder, is synced, renamed
// over the old file, and the folder is synced. Returns an empty text on success, otherwise what
// went wrong (the old file is then untouched and no temporary file is left behind).
QString writeFileAtomically(const QString &path, QByteArrayView data);

// Writes all of data to the open file, going on after interruptions. False with errno set when
// the disk refused some of it.
bool writeAll(int fd, QByteArrayView data);

} // namespace platform
