/*
 * Gathers a path's properties from lstat and stat without opening the file, following a symbolic
 * link to its target while recording where it points. The type comes from the file kind or from
 * the MIME database by name. Owner and group numbers become names through the reentrant passwd and
 * group lookups. sizeText formats byte counts for display.
 */
#include "platform/file_properties.h"

#include "platform/path_text.h"

#include <QLocale>
#include <QMimeDatabase>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace platform {

namespace {
// Mode 0755 gives "rwxr-xr-x", built in owner, group and others order.
QString modeText(mode_t mode)
{
    constexpr std::array<std::pair<mode_t, char>, 9> bits{{{S_IRUSR, 'r'},
                                                           {S_IWUSR, 'w'},
                                                           {S_IXUSR, 'x'},
                                                           {S_IRGRP, 'r'},
                                                           {S_IWGRP, 'w'},
                                                           {S_IXGRP, 'x'},
                                                           {S_IROTH, 'r'},
                                                           {S_IWOTH, 'w'},
                                                           {S_IXOTH, 'x'}}};
    QString text;
    for (const auto &[bit, letter] : bits)
        text += (mode & bit) ? QChar::fromLatin1(letter) : QChar(u'-');
    return text;
}

QString ownerName(uid_t uid)
{
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd *found = nullptr;
    // When the user has no entry or the lookup fails, the numeric id is shown instead.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    std::array<char, 4096> buffer{};
    group entry{};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

// Special files are named by their kind. Regular files are typed from the name's extension only,
// with the comment and MIME name.
QString typeText(const QString &path, const struct stat &target, bool targetKnown)
{
    if (!targetKnown)
        return QStringLiteral("链接（指向的目标不存在）");
    if (S_ISDIR(target.st_mode))
        return QStringLiteral("文件夹");
    if (S_ISFIFO(target.st_mode))
        return QStringLiteral("命名管道");
    if (S_ISSOCK(target.st_mode))
        return QStringLiteral("套接字");
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        return QStringLiteral("设备");
    // By the name only: the file is never opened here.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString comment = mime.comment();
    return comment.isEmpty() ? mime.name() : QStringLiteral("%1（%2）").arg(comment, mime.name());
}
} // namespace

std::optional<FileProperties> readFileProperties(const QString &path)
{
    const QByteArray native = nativePath(path);
    struct stat own
    {
    };
    // lstat, so that a link is seen as a link and not as its target.
    if (::lstat(native.constData(), &own) != 0)
        return std::nullopt;
    struct stat target = own;
    bool targetKnown = true;
    FileProperties p;
    if (S_ISLNK(own.st_mode)) {
        QByteArray to(4096, Qt::Uninitialized);
        // readlink does not add a terminating NUL. A failure (-1) is clamped to 0, which leaves
        // the target empty.
        const ssize_t length = ::readlink(native.constData(), to.data(), to.size());
        to.resize(std::max<ssize_t>(length, 0));
        p.linkTarget = to.startsWith('/') ? shownPath(pathText(to)) : QString::fromUtf8(to);
        targetKnown = ::stat(native.constData(), &target) == 0;
    }
    const QString shown = shownPath(path);
    const qsizetype slash = shown.lastIndexOf(u'/');
    // For "/home/a/b.txt", the name is "b.txt" and the location is "/home/a". For "/x", slash is
    // 0, so the location is "/".
    p.name = slash < 0 || shown == u"/" ? shown : shown.mid(slash + 1);
    p.location = slash <= 0 ? QStringLiteral("/") : shown.left(slash);
    // The type by the name of what a link points to.
    p.type = typeText(p.linkTarget.isEmpty() ? shown : p.linkTarget, target, targetKnown);
    // Only regular files get a size, so folders and devices show none.
    if (targetKnown && S_ISREG(target.st_mode))
        p.size = qint64(target.st_size);
    // A link's own time and mode say nothing: those of what it points to.
    const struct stat &shownStat = targetKnown ? target : own;
    p.modified = QDateTime::fromSecsSinceEpoch(shownStat.st_mtim.tv_sec);
    p.permissions = QStringLiteral("%1（%2:%3）")
                        .arg(modeText(shownStat.st_mode), ownerName(shownStat.st_uid),
                             groupName(shownStat.st_gid));
    return p;
}

QString sizeText(qint64 bytes)
{
    // Sizes under 1024 bytes show only the exact count. Larger sizes are shown rounded to one
    // decimal, in 1024-based units, followed by the exact count.
    const QLocale c = QLocale::c();
    const QString exact = QStringLiteral("%1 字节").arg(c.toString(bytes));
    if (bytes < 1024)
        return exact;
    return QStringLiteral("%1（%2）")
        .arg(c.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat), exact);
}

} // namespace platform
