#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace platform {

// The one way the program reads a file that comes from outside it: icons and pictures of every
// kind, category icons and the icon library, .desktop files, files being imported. Only a
// regular file is read (a named pipe, a device or a socket, also behind a link, is refused
// before anything waits on it), never more than a limit, and the reading happens on a worker
// thread the caller waits for only so long (platform/disk_thread.h): a hung network mount costs
// the window one short wait, not its life. Paths into the program's own resources (":/...")
// are read as they are.

enum class OutsideFileError
{
    None,
    Missing,        // no such file, or a dangling link
    NotRegularFile, // a folder, pipe, device or socket
    TooLarge,       // more bytes than the limit
    Unreadable,     // no permission, or a read error
    TimedOut,       // the disk did not answer in time
};

struct OutsideFile
{
    QByteArray data;
    OutsideFileError error = OutsideFileError::None;
    bool ok() const { return error == OutsideFileError::None; }
};

// Limits by kind of file: no icon or picture the program shows comes near the first, no
// .desktop file near the second.
inline constexpr qint64 kPictureFileLimit = 16 * 1024 * 1024;
inline constexpr qint64 kTextFileLimit = 1024 * 1024;

// How long a caller waits for the disk before it goes on without the file.
inline constexpr std::chrono::milliseconds kOutsideReadTimeout{1500};

// Reads a whole file from outside the program, waiting at most timeout.
OutsideFile readOutsideFile(const QString &path, qint64 limit,
                            std::chrono::milliseconds timeout = kOutsideReadTimeout);

// Reads several files in one trip to the worker, all within one timeout; the files left unread
// when it runs out come back TimedOut. In the order of paths.
QList<OutsideFile> readOutsideFiles(const QStringList &paths, qint64 limit,
                                    std::chrono::milliseconds timeout = kOutsideReadTimeout);

// What each of paths names (following links), asked within one timeout as the reads are: for
// the window's thread, which must not wait on a hung disk to learn whether a dropped item or
// a shortcut's target is a folder. In the order of paths.
enum class OutsidePathKind
{
    Missing,
    Folder,
    File,
    Other,
    Unanswered
};
QList<OutsidePathKind> lookAtPaths(const QStringList &paths,
                                   std::chrono::milliseconds timeout = kOutsideReadTimeout);

// The names of the files in folder that match patterns ("*.ico"), in name order whatever the
// case; nullopt when the disk did not answer in time.
std::optional<QStringList>
listOutsideFolder(const QString &folder, const QStringList &patterns,
                  std::chrono::milliseconds timeout = kOutsideReadTimeout);

// The names in each of folders (every kind of entry but "." and ".."), in one trip to the disk
// within one timeout; nullopt for a folder the disk did not answer about in time, an empty
// list for one that cannot be listed.
QList<std::optional<QStringList>>
listOutsideFolders(const QStringList &folders,
                   std::chrono::milliseconds timeout = kOutsideReadTimeout);

// The same read on the calling thread, for a thread that may wait on the disk (a worker of its
// own, a test).
OutsideFile readOutsideFileHere(const QString &path, qint64 limit);
// The same, for a caller that only reports why not: problem says it in Chinese.
QByteArray readOutsideFileHere(const QString &path, qint64 limit, QString &problem);

// At most the first `bytes` bytes of a regular file, on the calling thread; empty when the file
// is anything else or cannot be read.
QByteArray readOutsideHead(const QString &path, qint64 bytes);

// Why a file could not be read, for a message: "不是普通文件", "文件太大" and so on.
QString outsideFileProblem(OutsideFileError error);

} // namespace platform
