#include "platform/change_journal.h"

#include "platform/atomic_file.h"
#include "platform/system_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<int> g_syncs{0};
int g_step = 0;
int g_crashAt = 0;
int g_failAt = 0;
bool g_failOn = false;   // every step from g_failAt on fails
bool g_inChange = false; // a change of this process is under way: a recovery within it counts on
// Folders where a change of this process was left unfinished (it stood with steps left, or what
// it put aside could not go back): the next writer of the folder finishes it first.
QSet<QString> g_unfinished;

constexpr char kJournal[] = ".kandrelo-change";
constexpr char kJournalHeader[] = "kandrelo-change 1";
constexpr qint64 kMaxJournalBytes = 4 << 20;
constexpr int kIdLength = 8;

// The seams of the tests. Steps are counted from the start of a change, or of a recovery run on
// its own (a process that recovers before its change counts on).
void readSeams(bool restart)
{
    if (restart)
        g_step = 0;
    g_crashAt = qEnvironmentVariableIntValue("KANDRELO_CHANGE_CRASH_STEP");
    const QByteArray fail = qgetenv("KANDRELO_CHANGE_FAIL_STEP");
    g_failOn = fail.endsWith('+');
    g_failAt = (g_failOn ? fail.chopped(1) : fail).toInt();
}

// One call per step that changes the disk: the process ends at the crash step; the fail step
// ("k", or "k+" for every step from k on: a disk that went away) fails as a disk that stopped
// answering does (false, errno EIO).
bool step()
{
    ++g_step;
    if (g_step == g_crashAt)
        std::_Exit(kChangeCrashExitCode);
    if (g_failAt > 0 && (g_step == g_failAt || (g_failOn && g_step > g_failAt))) {
        errno = EIO;
        return false;
    }
    return true;
}

QString failure(QStringView action, const QByteArray &name)
{
    return describeSystemError(action, QFile::decodeName(name), errno);
}

// A step is taken only when the test seam lets it; the call's result as a system call gives it.
bool renamed(int dirFd, const QByteArray &from, const QByteArray &to)
{
    return step() && ::renameat(dirFd, from.constData(), dirFd, to.constData()) == 0;
}

bool deleted(int dirFd, const QByteArray &name)
{
    return step() && ::unlinkat(dirFd, name.constData(), 0) == 0;
}

// Every entry of the folder; nothing, with errno set, when it cannot be listed.
std::optional<QList<QByteArray>> entriesOf(int dirFd)
{
    const int listFd = ::dup(dirFd);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        const int error = errno;
        if (listFd >= 0)
            ::close(listFd);
        errno = error;
        return std::nullopt;
    }
    QList<QByteArray> entries;
    errno = 0;
    while (const dirent *entry = ::readdir(dir))
        entries.append(QByteArray(entry->d_name));
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return entries;
}

QByteArray asideName(char kind, const QByteArray &id, const QByteArray &name)
{
    const char *prefix = kind == 'g'   ? ".kandrelo-gone."
                         : kind == 'm' ? ".kandrelo-move."
                                       : ".kandrelo-new.";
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

// What a look for the folder's journal found.
struct Found
{
    enum Kind
    {
        None,
        Whole,
        Torn,
        Unreadable
    } kind = None;
    Journal journal;  // when Whole
    QString why;      // when Unreadable: the system's reason, in words
    QString whatToDo; // when Unreadable
};

// The journal of the folder. Only a journal that was read whole and whose checksum fails (it was
// cut off while it was written, so its change never stood) is Torn; one that cannot be read to
// its end may hold a change that stood, so it is Unreadable and must not be undone.
Found readJournal(int dirFd)
{
    const auto unreadable = [](int error, QString whatToDo) {
        return Found{Found::Unreadable,
                     {},
                     QString::fromLocal8Bit(std::strerror(error)),
                     std::move(whatToDo)};
    };
    const auto adviceFor = [](int error) {
        switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("请让当前用户可以读取它（例如 chmod u+r），再启动 Kandrelo");
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return QStringLiteral("请关闭一些程序后再试");
        default:
            return QStringLiteral("请检查磁盘或 U 盘是否还连着，然后再试");
        }
    };
    const int fd = ::openat(dirFd, kJournal, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Found{} : unreadable(errno, adviceFor(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return unreadable(error, adviceFor(error));
    }
    const QString moveAside = QStringLiteral(
        "它不是 Kandrelo 写的改动记录：请把它移出这个文件夹（不要删除），再启动 Kandrelo");
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(EISDIR, moveAside);
    }
    if (st.st_size > kMaxJournalBytes) {
        ::close(fd);
        return unreadable(EFBIG, moveAside);
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    int error = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO; // a file that ends before its size: a short read
            break;
        }
        got += n;
    }
    ::close(fd);
    if (error != 0)
        return unreadable(error, adviceFor(error));

    const qsizetype end = bytes.lastIndexOf("\nend ");
    if (end < 0 || !bytes.endsWith('\n'))
        return {Found::Torn, {}, {}, {}};
    const QByteArray body = bytes.left(end + 1);
    if (bytes.mid(end + 5).trimmed() != checksum(body))
        return {Found::Torn, {}, {}, {}};
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the last newline
    const QList<QByteArray> header =
        lines.isEmpty() ? QList<QByteArray>() : lines.takeFirst().split(' ');
    if (header.size() != 3 || header[0] + ' ' + header[1] != kJournalHeader ||
        header[2].size() != kIdLength)
        return {Found::Torn, {}, {}, {}};
    return {Found::Whole, Journal{header[2], lines}, {}, {}};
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
        if (kind == 'g') {
            if (!deleted(dirFd, source) && error.isEmpty())
                error = failure(u"删除", source);
        } else {
            const QByteArray target =
                kind == 'm' && parts.size() > 2 ? QByteArray::fromPercentEncoding(parts[2]) : name;
            if (!renamed(dirFd, source, target) && error.isEmpty())
                error = failure(u"改名", source);
        }
    }
    return error;
}

// Puts back what changes that never committed left: files put aside get their own names again,
// new contents are deleted. Names of the change `keep` are left alone.
QString putBack(int dirFd, const QByteArray &folderName, const QByteArray &keep, bool &changed)
{
    const auto entries = entriesOf(dirFd);
    if (!entries)
        return failure(u"读取文件夹", folderName);

    QString error;
    for (const QByteArray &entry : *entries) {
        const Aside aside = parseAside(entry);
        if (!aside.kind || aside.id == keep)
            continue;
        changed = true;
        if (aside.kind == 'n') {
            if (!deleted(dirFd, entry) && error.isEmpty())
                error = failure(u"删除", entry);
        } else if (exists(dirFd, aside.name)) {
            // Something took the name meanwhile; neither file is thrown away.
            if (error.isEmpty())
                error =
                    QStringLiteral("%1 已经存在，%2 没有放回原处：请比较两个文件，留下要用的那个")
                        .arg(QFile::decodeName(aside.name), QFile::decodeName(entry));
        } else if (!renamed(dirFd, entry, aside.name) && error.isEmpty()) {
            error = failure(u"改名", entry);
        }
    }
    return error;
}

// One name per folder, however the caller wrote its path.
QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

ChangeJournal::ChangeJournal(const QString &folder) : m_folder(folder) {}

ChangeJournal::~ChangeJournal()
{
    g_inChange = false;
    if (!m_committed)
        (void)rollBack();
    for (const Written &w : m_written)
        ::close(w.fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString ChangeJournal::begin()
{
    readSeams(true);
    g_inChange = true;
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
    if ((st.st_mode & 0222) == 0 ||
        ::faccessat(AT_FDCWD, folderName.constData(), W_OK, AT_EACCESS) != 0)
        return failure(u"写入文件夹", folderName);
    // The caller finishes a cut-off change first (recover()); one that is still there could not
    // be finished.
    if (exists(m_folderFd, kJournal))
        return QStringLiteral("%1 中上次的改动还没有完成").arg(QDir::toNativeSeparators(m_folder));

    unsigned char random[kIdLength / 2];
    if (::getrandom(random, sizeof random, 0) != qsizetype(sizeof random))
        return failure(u"取得随机数", "getrandom");
    m_id = QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
    m_begun = true;
    return {};
}

QString ChangeJournal::write(const QString &name, QByteArrayView data)
{
    const QByteArray own = QFile::encodeName(name);
    const QByteArray aside = asideName('n', m_id, own);
    // The new contents keep the mode the user gave the file they replace.
    struct stat st;
    const bool replaces = ::fstatat(m_folderFd, own.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(st.st_mode);
    const int fd = step() ? ::openat(m_folderFd, aside.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                          : -1;
    if (fd < 0)
        return failure(u"创建", aside);
    m_steps.push_back({'n', own, {}});
    m_written.push_back({fd, aside});
    // Disks without modes (FAT, exFAT) refuse or ignore this; the file is fine either way.
    if (replaces && (st.st_mode & 07777) != 0600)
        (void)::fchmod(fd, st.st_mode & 07777);
    if (!writeAll(fd, data))
        return failure(u"写入", aside);
    // Its way to the disk starts now, beside the rest of the change.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return {};
}

QString ChangeJournal::move(const QString &name, const QString &newName)
{
    const QByteArray own = QFile::encodeName(name);
    if (!renamed(m_folderFd, own, asideName('m', m_id, own)))
        return failure(u"改名", own);
    m_steps.push_back({'m', own, QFile::encodeName(newName)});
    return {};
}

QString ChangeJournal::remove(const QString &name)
{
    const QByteArray own = QFile::encodeName(name);
    if (!renamed(m_folderFd, own, asideName('g', m_id, own)))
        return failure(u"改名", own);
    m_steps.push_back({'g', own, {}});
    return {};
}

QString ChangeJournal::commit()
{
    // The new contents are on the disk before the journal that names them.
    for (const Written &w : m_written) {
        ++g_syncs;
        if (!step() || ::fsync(w.fd) != 0)
            return failure(u"写入", w.name);
    }
    for (const Written &w : m_written)
        ::close(w.fd);
    m_written.clear();

    // Deleting first, then moving, then new contents: a file that moves never lands on a name
    // still in use, and a step never needs one after it.
    QByteArray journal = QByteArray(kJournalHeader) + ' ' + m_id + '\n';
    for (const char kind : {'g', 'm', 'n'})
        for (const Step &s : m_steps)
            if (s.kind == kind)
                journal += encoded(kind, s.name, s.target) + '\n';
    journal += "end " + checksum(journal) + '\n';

    const int fd =
        step() ? ::openat(m_folderFd, kJournal, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
    if (fd < 0)
        return failure(u"创建", kJournal);
    m_journalWritten = true;
    bool written = writeAll(fd, journal);
    m_journalWhole = written;
    if (written) {
        ++g_syncs;
        written = step() && ::fsync(fd) == 0;
    }
    const int writeError = errno;
    ::close(fd);
    if (!written || !step() || !syncFolder(m_folderFd)) {
        errno = written ? errno : writeError;
        return failure(u"写入", kJournal);
    }

    // The change stands from here on: a step that fails now is taken by the next start.
    m_committed = true;
    if (const QString error = rollForward(m_folderFd, Journal{m_id, journal.split('\n').mid(1)});
        !error.isEmpty()) {
        g_unfinished.insert(folderKey(m_folder));
        return error;
    }
    if (step())
        (void)syncFolder(m_folderFd);
    if (!deleted(m_folderFd, kJournal)) {
        // Every step is taken; the journal left behind is found with nothing to do.
        g_unfinished.insert(folderKey(m_folder));
    }
    return {};
}

QString ChangeJournal::rollBack()
{
    if (m_folderFd < 0 || m_committed || !m_begun)
        return {};
    for (const Written &w : m_written)
        ::close(w.fd);
    m_written.clear();
    QString error;
    // A journal that was written may not be followed any more. One written whole that cannot be
    // deleted will be followed by the next recovery: then the change stands, and nothing is put
    // back (half of it put back and the rest carried forward would be neither state).
    if (m_journalWritten && !deleted(m_folderFd, kJournal) && errno != ENOENT) {
        error = failure(u"删除", kJournal);
        if (m_journalWhole) {
            m_committed = true;
            g_unfinished.insert(folderKey(m_folder));
            return error;
        }
    }
    for (auto s = m_steps.rbegin(); s != m_steps.rend(); ++s) {
        const QByteArray aside = asideName(s->kind, m_id, s->name);
        const bool done =
            s->kind == 'n' ? deleted(m_folderFd, aside) : renamed(m_folderFd, aside, s->name);
        if (!done && error.isEmpty())
            error = failure(s->kind == 'n' ? u"删除" : u"改名", aside);
    }
    m_steps.clear();
    m_begun = false;
    if (!error.isEmpty())
        g_unfinished.insert(folderKey(m_folder));
    return error;
}

QString ChangeJournal::recover(const QString &folder)
{
    readSeams(!g_inChange);
    const QByteArray folderName = QFile::encodeName(folder);
    const int dirFd = openFolder(folder);
    if (dirFd < 0)
        return errno == ENOENT || errno == ENOTDIR ? QString() : failure(u"打开文件夹", folderName);

    bool changed = false;
    QString error;
    const Found found = readJournal(dirFd);
    if (found.kind == Found::Unreadable) {
        // It may hold a change that stood: neither undone nor deleted while it cannot be read.
        ::close(dirFd);
        return QStringLiteral(
                   "无法读取 %1（%2）。它记着一次还没有做完的改动，读到它以前不能做别的改动。%3。")
            .arg(QDir::toNativeSeparators(folder + u'/' + QLatin1StringView(kJournal)), found.why,
                 found.whatToDo);
    }
    if (found.kind == Found::Whole) {
        error = rollForward(dirFd, found.journal);
        changed = true;
    }
    if (error.isEmpty())
        error = putBack(dirFd, folderName,
                        found.kind == Found::Whole ? found.journal.id : QByteArray(), changed);
    if (error.isEmpty() && changed && (!step() || !syncFolder(dirFd)))
        error = failure(u"写入文件夹", folderName);
    // Only a journal whose every step is taken, or one read whole whose checksum fails (its
    // change never stood), is deleted.
    if (error.isEmpty() && found.kind != Found::None && !deleted(dirFd, kJournal) &&
        errno != ENOENT)
        error = failure(u"删除", kJournal);
    ::close(dirFd);
    if (error.isEmpty())
        g_unfinished.remove(folderKey(folder));
    return error;
}

QString ChangeJournal::finishLeftOver(const QString &folder)
{
    return g_unfinished.contains(folderKey(folder)) ? recover(folder) : QString();
}

bool ChangeJournal::isCutOff(const QString &folder)
{
    const int dirFd = openFolder(folder);
    if (dirFd < 0)
        return false;
    bool cutOff = exists(dirFd, kJournal);
    if (!cutOff)
        if (const auto entries = entriesOf(dirFd))
            cutOff = std::any_of(entries->begin(), entries->end(), [](const QByteArray &entry) {
                return parseAside(entry).kind != 0;
            });
    ::close(dirFd);
    return cutOff;
}

int ChangeJournal::syncCount()
{
    return g_syncs;
}

} // namespace platform
