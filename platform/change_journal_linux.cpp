#include "platform/change_journal.h"

#include "platform/atomic_file.h"
#include "platform/system_error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <atomic>
#include <optional>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<int> g_syncs{0};
int g_step = 0;
int g_crashAt = 0;

constexpr char kJournal[] = ".kandrelo-change";
constexpr char kJournalHeader[] = "kandrelo-change 1";
constexpr qint64 kMaxJournalBytes = 4 << 20;
constexpr int kIdLength = 8;

// The crash seam of the tests: one call per step that changes the disk.
void step()
{
    if (g_crashAt > 0 && ++g_step == g_crashAt)
        std::_Exit(kChangeCrashExitCode);
}

QString failure(QStringView action, const QByteArray &name)
{
    return describeSystemError(action, QFile::decodeName(name), errno);
}

QByteArray asideName(char kind, const QByteArray &id, const QByteArray &name)
{
    const char *prefix = kind == 'g' ? ".kandrelo-gone." : kind == 'm' ? ".kandrelo-move." : ".kandrelo-new.";
    return prefix + id + '.' + name;
}

// The parts of a name asideName() made; kind 0 for any other name.
struct Aside
{
    char kind = 0;
    QByteArray id;
    QByteArray name;
};

Aside parseAside(const QByteArray &entry)
{
    for (const char kind : {'g', 'm', 'n'}) {
        const QByteArray prefix = asideName(kind, {}, {}).chopped(1);
        if (!entry.startsWith(prefix) || entry.size() < prefix.size() + kIdLength + 2)
            continue;
        const QByteArray id = entry.mid(prefix.size(), kIdLength);
        if (entry.at(prefix.size() + kIdLength) != '.')
            return {};
        return {kind, id, entry.mid(prefix.size() + kIdLength + 1)};
    }
    return {};
}

bool exists(int dirFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool syncFolder(int fd)
{
    ++g_syncs;
    // Some file systems cannot sync a folder's entries on their own and say so; their
    // entries reach the disk with the files.
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EOPNOTSUPP;
}

QByteArray checksum(QByteArrayView text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

struct Journal
{
    QByteArray id;
    QList<QByteArray> lines; // "g name", "m name target", "n name", names percent-encoded
};

QByteArray encoded(char kind, const QByteArray &name, const QByteArray &target = {})
{
    QByteArray line = QByteArray(1, kind) + ' ' + name.toPercentEncoding();
    if (kind == 'm')
        line += ' ' + target.toPercentEncoding();
    return line;
}

// The journal of the folder when it is whole; nothing when there is none or it was cut off
// while it was written.
std::optional<Journal> readJournal(int dirFd)
{
    const int fd = ::openat(dirFd, kJournal, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxJournalBytes) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);

    const qsizetype end = bytes.lastIndexOf("\nend ");
    if (end < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray body = bytes.left(end + 1);
    if (bytes.mid(end + 5).trimmed() != checksum(body))
        return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the last newline
    const QList<QByteArray> header = lines.isEmpty() ? QList<QByteArray>() : lines.takeFirst().split(' ');
    if (header.size() != 3 || header[0] + ' ' + header[1] != kJournalHeader || header[2].size() != kIdLength)
        return std::nullopt;
    return Journal{header[2], lines};
}

// Takes the steps of a whole journal that are not taken yet. Each step's source is a name of
// that change alone, so a step whose source is gone was taken.
QString rollForward(int dirFd, const Journal &journal)
{
    QString error;
    for (const QByteArray &line : journal.lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 2 || parts[0].size() != 1)
            continue;
        const char kind = parts[0][0];
        const QByteArray name = QByteArray::fromPercentEncoding(parts[1]);
        const QByteArray source = asideName(kind, journal.id, name);
        if (!exists(dirFd, source))
            continue;
        step();
        if (kind == 'g') {
            if (::unlinkat(dirFd, source.constData(), 0) != 0 && error.isEmpty())
                error = failure(u"删除", source);
        } else {
            const QByteArray target = kind == 'm' && parts.size() > 2 ? QByteArray::fromPercentEncoding(parts[2]) : name;
            if (::renameat(dirFd, source.constData(), dirFd, target.constData()) != 0 && error.isEmpty())
                error = failure(u"改名", source);
        }
    }
    return error;
}

// Puts back what changes that never committed left: files put aside get their own names again,
// new contents are deleted. Names of the change `keep` are left alone.
QString putBack(int dirFd, const QByteArray &keep, bool &changed)
{
    const int listFd = ::dup(dirFd);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return failure(u"读取", "sjk");
    }
    QList<QByteArray> entries;
    while (const dirent *entry = ::readdir(dir))
        entries.append(QByteArray(entry->d_name));
    ::closedir(dir);

    QString error;
    for (const QByteArray &entry : std::as_const(entries)) {
        const Aside aside = parseAside(entry);
        if (!aside.kind || aside.id == keep)
            continue;
        step();
        changed = true;
        if (aside.kind == 'n') {
            if (::unlinkat(dirFd, entry.constData(), 0) != 0 && error.isEmpty())
                error = failure(u"删除", entry);
        } else if (exists(dirFd, aside.name)) {
            // Something took the name meanwhile; neither file is thrown away.
            if (error.isEmpty())
                error = QStringLiteral("%1 已经存在，%2 没有放回原处：请比较两个文件，留下要用的那个")
                            .arg(QFile::decodeName(aside.name), QFile::decodeName(entry));
        } else if (::renameat(dirFd, entry.constData(), dirFd, aside.name.constData()) != 0 && error.isEmpty()) {
            error = failure(u"改名", entry);
        }
    }
    return error;
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

ChangeJournal::ChangeJournal(const QString &folder) : m_folder(folder) {}

ChangeJournal::~ChangeJournal()
{
    if (!m_committed)
        (void)undo();
    for (int fd : m_written)
        ::close(fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString ChangeJournal::begin()
{
    g_step = 0;
    g_crashAt = qEnvironmentVariableIntValue("KANDRELO_CHANGE_CRASH_STEP");
    const QByteArray folderName = QFile::encodeName(m_folder);
    m_folderFd = openFolder(m_folder);
    if (m_folderFd < 0)
        return failure(u"打开文件夹", folderName);
    struct stat st;
    if (::fstat(m_folderFd, &st) != 0)
        return failure(u"打开文件夹", folderName);
    // A folder the user made read-only keeps its files as they are, even for the superuser.
    if ((st.st_mode & 0222) == 0)
        errno = EACCES;
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, folderName.constData(), W_OK, AT_EACCESS) != 0)
        return failure(u"写入文件夹", folderName);
    if (exists(m_folderFd, kJournal))
        return QStringLiteral("上次中断的改动还没有完成：请关闭 Kandrelo 再打开，它会先完成那次改动");

    unsigned char random[kIdLength / 2];
    if (::getrandom(random, sizeof random, 0) != qsizetype(sizeof random))
        return failure(u"取得随机数", "getrandom");
    m_id = QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
    return {};
}

QString ChangeJournal::write(const QString &name, QByteArrayView data)
{
    const QByteArray own = QFile::encodeName(name);
    const QByteArray aside = asideName('n', m_id, own);
    step();
    const int fd = ::openat(m_folderFd, aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(u"创建", aside);
    m_steps.push_back({'n', own, {}});
    m_written.push_back(fd);
    if (!writeAll(fd, data))
        return failure(u"写入", aside);
    // Its way to the disk starts now, beside the rest of the change.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return {};
}

QString ChangeJournal::move(const QString &name, const QString &newName)
{
    const QByteArray own = QFile::encodeName(name);
    const QByteArray aside = asideName('m', m_id, own);
    step();
    if (::renameat(m_folderFd, own.constData(), m_folderFd, aside.constData()) != 0)
        return failure(u"改名", own);
    m_steps.push_back({'m', own, QFile::encodeName(newName)});
    return {};
}

QString ChangeJournal::remove(const QString &name)
{
    const QByteArray own = QFile::encodeName(name);
    const QByteArray aside = asideName('g', m_id, own);
    step();
    if (::renameat(m_folderFd, own.constData(), m_folderFd, aside.constData()) != 0)
        return failure(u"改名", own);
    m_steps.push_back({'g', own, {}});
    return {};
}

QString ChangeJournal::commit()
{
    // The new contents are on the disk before the journal that names them.
    for (int fd : m_written) {
        step();
        ++g_syncs;
        if (::fsync(fd) != 0)
            return failure(u"写入", "sjk");
    }
    for (int fd : m_written)
        ::close(fd);
    m_written.clear();

    // Deleting first, then moving, then new contents: a file that moves never lands on a name
    // still in use, and a step never needs one after it.
    QByteArray journal = QByteArray(kJournalHeader) + ' ' + m_id + '\n';
    for (const char kind : {'g', 'm', 'n'})
        for (const Step &s : m_steps)
            if (s.kind == kind)
                journal += encoded(kind, s.name, s.target) + '\n';
    journal += "end " + checksum(journal) + '\n';

    step();
    const int fd = ::openat(m_folderFd, kJournal, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(u"创建", kJournal);
    m_journalWritten = true;
    bool written = writeAll(fd, journal);
    if (written) {
        step();
        ++g_syncs;
        written = ::fsync(fd) == 0;
    }
    const int writeError = errno;
    ::close(fd);
    step();
    if (!written || !syncFolder(m_folderFd)) {
        errno = written ? errno : writeError;
        return failure(u"写入", kJournal);
    }

    // The change stands from here on: a step that fails now is taken by the next start.
    m_committed = true;
    if (const QString error = rollForward(m_folderFd, Journal{m_id, journal.split('\n').mid(1)}); !error.isEmpty())
        return error + QStringLiteral("。改动已经记下，下次启动 Kandrelo 时会完成");
    step();
    (void)syncFolder(m_folderFd);
    step();
    ::unlinkat(m_folderFd, kJournal, 0);
    return {};
}

QString ChangeJournal::undo()
{
    if (m_folderFd < 0)
        return {};
    for (int fd : m_written)
        ::close(fd);
    m_written.clear();
    // A journal that was written may not be followed any more.
    if (m_journalWritten)
        ::unlinkat(m_folderFd, kJournal, 0);
    QString error;
    for (auto s = m_steps.rbegin(); s != m_steps.rend(); ++s) {
        const QByteArray aside = asideName(s->kind, m_id, s->name);
        step();
        const bool done = s->kind == 'n' ? ::unlinkat(m_folderFd, aside.constData(), 0) == 0
                                         : ::renameat(m_folderFd, aside.constData(), m_folderFd, s->name.constData()) == 0;
        if (!done && error.isEmpty())
            error = failure(s->kind == 'n' ? u"删除" : u"改名", aside);
    }
    m_steps.clear();
    return error;
}

QString ChangeJournal::recover(const QString &folder)
{
    g_step = 0;
    g_crashAt = qEnvironmentVariableIntValue("KANDRELO_CHANGE_CRASH_STEP");
    const int dirFd = openFolder(folder);
    if (dirFd < 0)
        return errno == ENOENT || errno == ENOTDIR ? QString() : failure(u"打开文件夹", QFile::encodeName(folder));

    bool changed = false;
    QString error;
    const std::optional<Journal> journal = readJournal(dirFd);
    if (journal) {
        error = rollForward(dirFd, *journal);
        changed = true;
    }
    if (error.isEmpty())
        error = putBack(dirFd, journal ? journal->id : QByteArray(), changed);
    if (error.isEmpty() && changed) {
        step();
        if (!syncFolder(dirFd))
            error = failure(u"写入", "sjk");
    }
    // Only a journal whose every step is taken, or one that was cut off while it was written
    // (its change never stood), is deleted.
    if (error.isEmpty() && exists(dirFd, kJournal)) {
        step();
        if (::unlinkat(dirFd, kJournal, 0) != 0)
            error = failure(u"删除", kJournal);
    }
    ::close(dirFd);
    return error;
}

bool ChangeJournal::isCutOff(const QString &folder)
{
    const int dirFd = openFolder(folder);
    if (dirFd < 0)
        return false;
    bool cutOff = exists(dirFd, kJournal);
    if (DIR *dir = cutOff ? nullptr : ::fdopendir(::dup(dirFd))) {
        while (const dirent *entry = ::readdir(dir))
            cutOff = cutOff || parseAside(QByteArray(entry->d_name)).kind != 0;
        ::closedir(dir);
    }
    ::close(dirFd);
    return cutOff;
}

int ChangeJournal::syncCount()
{
    return g_syncs;
}

} // namespace platform
