/*
 * Reads files, file heads, path kinds and folder listings from the local file system, turning
 * errno and Qt failures into OutsideFileError values. readOutsideFileHere does the reading on the
 * calling thread: paths starting with ':' go through QFile, and any other path is checked with
 * stat, opened without blocking, checked again with fstat and read by readAllOf under a byte
 * limit. The batch functions hand work for each index to askDisk on diskThread() and turn each
 * empty answer into TimedOut or Unanswered. outsideFileProblem turns an error into the text shown
 * to the user.
 */
#include "platform/outside_file.h"

#include "platform/disk_thread.h"
#include "platform/path_text.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Errors meaning the path reaches nothing become Missing; any other errno, such as EACCES, becomes
// Unreadable.
OutsideFileError errorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return OutsideFileError::Missing;
    default:
        return OutsideFileError::Unreadable;
    }
}

// Any open failure counts as Missing, and a size over limit is refused before anything is read.
OutsideFile readResource(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, OutsideFileError::Missing};
    if (file.size() > limit)
        return {{}, OutsideFileError::TooLarge};
    return {file.readAll(), OutsideFileError::None};
}

// Reads up to limit bytes of fd; TooLarge when there are more.
OutsideFile readAllOf(int fd, qint64 size, qint64 limit)
{
    OutsideFile file;
    // The size is a hint: a file can grow or shrink while it is read.
    file.data.resize(qsizetype(std::min(size, limit) + 1));
    qint64 have = 0;
    for (;;) {
        // The buffer holds one byte more than limit so that a file exactly at the limit can be
        // told from a longer one. With size 10 and limit 100, the buffer starts at 11 bytes; if
        // the file grew, it doubles to 22, 44 and 88, then is capped at 101; once 101 bytes are
        // in, the next pass returns TooLarge.
        if (have == file.data.size()) {
            if (have > limit)
                return {{}, OutsideFileError::TooLarge};
            file.data.resize(qsizetype(std::min<qint64>(2 * have, limit + 1)));
        }
        const ssize_t n = ::read(fd, file.data.data() + have, size_t(file.data.size() - have));
        // A read cut short by a signal is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, OutsideFileError::Unreadable};
        // Zero bytes read is the end of the file.
        if (n == 0)
            break;
        have += n;
    }
    if (have > limit)
        return {{}, OutsideFileError::TooLarge};
    // Drops the unused spare bytes at the end of the buffer.
    file.data.truncate(qsizetype(have));
    return file;
}

} // namespace

OutsideFile readOutsideFileHere(const QString &path, qint64 limit)
{
    // An empty path is Missing without asking the disk.
    if (path.isEmpty())
        return {{}, OutsideFileError::Missing};
    if (path.startsWith(u':'))
        return readResource(path, limit);
    const QByteArray name = nativePath(path);
    // A look before the open: a device is never opened at all, and a pipe never waited on.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return {{}, errorOf(errno)};
    // stat follows links, so a link to a regular file is read.
    if (!S_ISREG(st.st_mode))
        return {{}, OutsideFileError::NotRegularFile};
    // An early refusal that spares the open; readAllOf still keeps the limit, since the file can
    // grow.
    if (st.st_size > limit)
        return {{}, OutsideFileError::TooLarge};
    // Without blocking, and checked again on what was opened: the name may have been swapped
    // for a pipe between the look and the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {{}, errorOf(errno)};
    // On a failure only error is set, so data stays empty.
    OutsideFile file;
    if (::fstat(fd, &st) != 0)
        file.error = OutsideFileError::Unreadable;
    else if (!S_ISREG(st.st_mode))
        file.error = OutsideFileError::NotRegularFile;
    else
        file = readAllOf(fd, st.st_size, limit);
    ::close(fd);
    return file;
}

// One read call from the start of a regular file, so the result can be shorter than bytes; any
// failure gives an empty array, with no error told apart.
QByteArray readOutsideHead(const QString &path, qint64 bytes)
{
    const QByteArray name = nativePath(path);
    struct stat st;
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(qsizetype(bytes));
        ssize_t n;
        do
            n = ::read(fd, head.data(), size_t(bytes));
        while (n < 0 && errno == EINTR);
        // A failed read, where n is negative, leaves the head empty.
        head.truncate(qsizetype(std::max<ssize_t>(n, 0)));
    }
    ::close(fd);
    return head;
}

QList<OutsideFile> readOutsideFiles(const QStringList &paths, qint64 limit,
                                    std::chrono::milliseconds timeout)
{
    std::vector<std::optional<OutsideFile>> answers = askDisk<OutsideFile>(
        diskThread(), paths,
        [paths, limit](qsizetype i) { return readOutsideFileHere(paths[i], limit); }, timeout);
    QList<OutsideFile> files;
    files.reserve(paths.size());
    for (std::optional<OutsideFile> &answer : answers)
        files.append(answer ? std::move(*answer) : OutsideFile{{}, OutsideFileError::TimedOut});
    return files;
}

QList<OutsidePathKind> lookAtPaths(const QStringList &paths, std::chrono::milliseconds timeout)
{
    const std::vector<std::optional<OutsidePathKind>> answers = askDisk<OutsidePathKind>(
        diskThread(), paths,
        [paths](qsizetype i) {
            struct stat st;
            // Any stat failure counts as Missing; an unanswered path becomes Unanswered below.
            if (::stat(nativePath(paths[i]).constData(), &st) != 0)
                return OutsidePathKind::Missing;
            return S_ISDIR(st.st_mode)   ? OutsidePathKind::Folder
                   : S_ISREG(st.st_mode) ? OutsidePathKind::File
                                         : OutsidePathKind::Other;
        },
        timeout);
    QList<OutsidePathKind> kinds;
    kinds.reserve(paths.size());
    for (const std::optional<OutsidePathKind> &answer : answers)
        kinds.append(answer.value_or(OutsidePathKind::Unanswered));
    return kinds;
}

std::optional<QStringList> listOutsideFolder(const QString &folder, const QStringList &patterns,
                                             std::chrono::milliseconds timeout)
{
    std::vector<std::optional<QStringList>> answers = askDisk<QStringList>(
        diskThread(), {folder},
        [folder, patterns](qsizetype) {
            // Only regular readable files matching patterns, sorted by name without regard to
            // case; nullopt when no answer came.
            return QDir(folder, {}, QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Readable)
                .entryList(patterns);
        },
        timeout);
    return std::move(answers.front());
}

QList<std::optional<QStringList>> listOutsideFolders(const QStringList &folders,
                                                     std::chrono::milliseconds timeout)
{
    std::vector<std::optional<QStringList>> answers = askDisk<QStringList>(
        diskThread(), folders,
        [folders](qsizetype i) {
            QStringList names;
            // A folder that cannot be opened gives an empty list, the same as an empty folder.
            // Names come in readdir's order, passed through pathText so that names which are not
            // UTF-8 keep their bytes.
            if (DIR *listing = ::opendir(nativePath(folders[i]).constData())) {
                while (const dirent *entry = ::readdir(listing))
                    if (std::strcmp(entry->d_name, ".") != 0 &&
                        std::strcmp(entry->d_name, "..") != 0)
                        names << pathText(QByteArray(entry->d_name));
                ::closedir(listing);
            }
            return names;
        },
        timeout);
    return QList<std::optional<QStringList>>(std::make_move_iterator(answers.begin()),
                                             std::make_move_iterator(answers.end()));
}

OutsideFile readOutsideFile(const QString &path, qint64 limit, std::chrono::milliseconds timeout)
{
    // value(0) gives a default OutsideFile if the list comes back empty.
    return readOutsideFiles({path}, limit, timeout).value(0);
}

QString outsideFileProblem(OutsideFileError error)
{
    switch (error) {
    case OutsideFileError::None:
        return {};
    case OutsideFileError::Missing:
        return QStringLiteral("文件不存在");
    case OutsideFileError::NotRegularFile:
        return QStringLiteral("不是普通文件");
    case OutsideFileError::TooLarge:
        return QStringLiteral("文件太大");
    case OutsideFileError::Unreadable:
        return QStringLiteral("文件读不出");
    case OutsideFileError::TimedOut:
        return QStringLiteral("磁盘没有及时回答");
    }
    // Reached only for a value outside the listed errors.
    return {};
}

QByteArray readOutsideFileHere(const QString &path, qint64 limit, QString &problem)
{
    OutsideFile file = readOutsideFileHere(path, limit);
    // problem is left as it was when the read succeeds; on a failure the returned data is empty.
    if (!file.ok())
        problem = outsideFileProblem(file.error);
    return std::move(file.data);
}

} // namespace platform
