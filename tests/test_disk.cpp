/*
 * Gives a test a folder at path() and, for kinds other than native, mounts a filesystem there:
 * tmpfs, a 64 MiB loop image formatted and mounted by FUSE tools, or a FUSE disk served by a
 * Python script that can be told to hang and answer. Whatever cannot be set up leaves its reason
 * in m_skip instead of failing. Each mount that succeeds is recorded, and the destructor stops the
 * server, unmounts in reverse order and then detaches the loop device.
 */
#include "test_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {
// Runs a tool; empty when it succeeded, otherwise what it said.
QString run(const QString &program, const QStringList &arguments, QString *out = nullptr)
{
    // Merging stdout and stderr lets a failure message carry the tool's own complaint. out is
    // filled only on success, and a run that does not end within 60 s counts as failed.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed();
    if (out)
        *out = QString::fromLocal8Bit(p.readAll()).trimmed();
    return {};
}

struct Tools
{
    const char *mkfs;
    QStringList mkfsArguments;
    const char *mount;
    QStringList mountOptions;
};

// Native, Tmpfs and Hanging map to an empty Tools; the constructor returns before it would use it
// for those kinds.
Tools toolsOf(TestDisk::Kind kind)
{
    switch (kind) {
    case TestDisk::ExFat:
        return {"mkfs.exfat", {}, "mount.exfat-fuse", {}};
    case TestDisk::Ntfs:
        return {"mkntfs", {QStringLiteral("-F"), QStringLiteral("-Q"), QStringLiteral("-q")}, "ntfs-3g", {}};
    case TestDisk::Fat32:
        return {"mkfs.vfat", {QStringLiteral("-F"), QStringLiteral("32")}, "fusefat",
                {QStringLiteral("-o"), QStringLiteral("rw+")}};
    default:
        return {};
    }
}
} // namespace

const char *TestDisk::name(Kind kind)
{
    // Indexed directly by kind, so the order of these names must follow the values of Kind.
    static const char *const names[] = {"native", "tmpfs", "exfat", "ntfs", "fat32", "hanging"};
    return names[kind];
}

TestDisk::TestDisk(Kind kind)
{
    if (!m_dir.isValid()) {
        m_skip = QStringLiteral("no temporary folder");
        return;
    }
    // The mount point exists for every kind, so native tests get a plain folder at the same path.
    QDir().mkpath(path());
    if (kind == Native)
        return;
    if (::geteuid() != 0) {
        m_skip = QStringLiteral("mounting a %1 disk needs root").arg(QLatin1StringView(name(kind)));
        return;
    }
    if (kind == Tmpfs) {
        m_skip = mountTmpfsAt(path());
        return;
    }
    if (kind == Hanging) {
        m_skip = mountHanging();
        return;
    }
    const Tools tools = toolsOf(kind);
    // findExecutable searches only the folders listed here, not PATH, so tools in sbin folders are
    // found even when they are not on it.
    for (const char *tool : {tools.mkfs, tools.mount, "losetup"}) {
        if (QStandardPaths::findExecutable(QLatin1StringView(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                      QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
                .isEmpty()) {
            m_skip = QStringLiteral("%1 is not installed").arg(QLatin1StringView(tool));
            return;
        }
    }
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
        m_skip = QStringLiteral("no /dev/fuse");
        return;
    }
    const QString image = m_dir.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(64 << 20)) {
        m_skip = QStringLiteral("cannot make the disk image");
        return;
    }
    file.close();
    if (QString e = run(QLatin1StringView(tools.mkfs), tools.mkfsArguments + QStringList{image}); !e.isEmpty()) {
        m_skip = e;
        return;
    }
    // With --show, losetup prints the device it attached; that name is kept in m_loop so the
    // destructor can detach it.
    if (QString e = run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &m_loop);
        !e.isEmpty()) {
        m_skip = QStringLiteral("no free loop device: ") + e;
        return;
    }
    if (QString e = run(QLatin1StringView(tools.mount), tools.mountOptions + QStringList{m_loop, path()}); !e.isEmpty()) {
        m_skip = e;
        return;
    }
    // Recorded only once the mount succeeded, so the destructor never unmounts something that was
    // never mounted.
    m_mounts.append(path());
}

// Starts the hanging-disk script on source() and path(). It counts as mounted once the script
// prints "ready", and output is read in 10-second waits until that line appears or output stops.
// On failure the server is killed and reset, so m_server stays null.
QString TestDisk::mountHanging()
{
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse");
    // Debian's own Python, which sees python3-fusepy.
    const QString python = QStringLiteral("/usr/bin/python3");
    // run returns text only on failure, so a failed import means the module is missing.
    if (run(python, {QStringLiteral("-c"), QStringLiteral("import fusepy")}).size() > 0)
        return QStringLiteral("python3-fusepy is not installed");
    QDir().mkpath(source());
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->start(python, {QStringLiteral(KANDRELO_HANGING_DISK), source(), path()});
    QByteArray said;
    while (!said.contains("ready\n") && m_server->waitForReadyRead(10000))
        said += m_server->readAll();
    if (!said.contains("ready\n")) {
        said += m_server->readAll();
        m_server->kill();
        m_server->waitForFinished();
        m_server.reset();
        return QStringLiteral("the hanging disk did not mount: ") + QString::fromLocal8Bit(said).trimmed();
    }
    return {};
}

QString TestDisk::source() const
{
    return m_dir.filePath(QStringLiteral("source"));
}

// Only valid after mountHanging succeeded, since m_server is used without a check. Waiting until
// the bytes are written means the command has left this process before the test goes on.
void TestDisk::hang()
{
    m_server->write("hang\n");
    m_server->waitForBytesWritten();
}

void TestDisk::answer()
{
    m_server->write("answer\n");
    m_server->waitForBytesWritten();
}

TestDisk::~TestDisk()
{
    // The server exists only for the hanging kind.
    if (m_server) {
        // The end of its input answers whatever waits and unmounts the disk (lazily: a thread
        // of ours that was left waiting may still hold a file there for a moment).
        m_server->write("answer\n");
        m_server->closeWriteChannel();
        // If the script does not exit within 10 s, a lazy unmount detaches the disk before the
        // server is killed.
        if (!m_server->waitForFinished(10000)) {
            (void)run(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
            m_server->kill();
            m_server->waitForFinished();
        }
    }
    // Taking from the end unmounts in reverse order. Each mount gets up to 50 tries 100 ms apart,
    // about 5 s in all.
    while (!m_mounts.isEmpty()) {
        const QString at = m_mounts.takeLast();
        // A FUSE daemon may still hold the mount for a moment after the last file closed.
        for (int i = 0; i < 50 && !run(QStringLiteral("umount"), {at}).isEmpty(); ++i)
            ::usleep(100 * 1000);
    }
    // Detached last, after the filesystem on the loop device has been unmounted.
    if (!m_loop.isEmpty())
        (void)run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
}

QString TestDisk::path() const
{
    return m_dir.filePath(QStringLiteral("mnt"));
}

// Caps the tmpfs at 32 MiB and records it for the destructor.
QString TestDisk::mountTmpfsAt(const QString &at)
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting tmpfs needs root");
    if (QString e = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                  QStringLiteral("size=32m"), QStringLiteral("tmpfs"), at});
        !e.isEmpty())
        return e;
    m_mounts.append(at);
    return {};
}
