/*
 * Tests LinuxShell and the platform helpers around it by starting a recorder script and reading
 * what it wrote: its working folder, its arguments, the window-system and bus variables, and a run
 * count. The recorder writes the 'done' marker last, so once that marker exists the rest is ready.
 * ShellLinuxTest gives each test a temporary folder with a 'bin dir' that holds the recorder.
 * ShellActionTest adds sample files and points HOME and the XDG folders into that folder, so
 * shellActionFor and explorerAction can be checked without starting anything; the schemes asked
 * about are collected in m_asked. Paths in bytes that are no UTF-8 go through pathText and the
 * byte-named file helpers.
 */
#include "byte_names.h"
#include "platform/path_text.h"
#include "platform/session.h"
#include "platform/shell_linux.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

// Lets GoogleTest show texts and actions readably when a comparison fails.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace platform {
// Defined in namespace platform so that argument-dependent lookup finds it for ShellAction; the
// kind is printed as its number.
void PrintTo(const ShellAction &action, std::ostream *os)
{
    *os << "{kind " << int(action.kind) << ", \"" << action.target.toStdString() << "\"}";
}
} // namespace platform

using platform::LinuxShell;
using platform::ShellAction;
using platform::ShowMode;
using Kind = ShellAction::Kind;

namespace {

// Writes down how it was started, into files beside itself; "done" comes last.
const QByteArray kRecorder = R"(#!/bin/sh
dir=$(dirname "$0")
pwd -P > "$dir/pwd"
printf '%s\n' "${QT_QPA_PLATFORM-unset}" > "$dir/env"
printf '%s\n' "${DBUS_SESSION_BUS_ADDRESS-unset}" > "$dir/bus"
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$dir/args"
echo ran >> "$dir/runs"
: > "$dir/done"
)";

// Gives owner-only permissions, plus execute when asked. A failed ASSERT here returns only from
// this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    ASSERT_TRUE(f.setPermissions(permissions));
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // An absent or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool waitForFile(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms for up to 10 s.
    while (!QFileInfo::exists(path)) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Sets an environment variable for the lifetime of the guard.
class EnvironmentGuard
{
public:
    // Records whether the variable was set at all. qgetenv returns empty both when it is unset and
    // when it is set to empty, and the destructor has to tell those apart.
    EnvironmentGuard(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Kept as a pointer, so the name has to outlive the guard; the string literals passed in do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class ShellLinuxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_bin));
        writeFile(m_script, kRecorder, true);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString binFile(const char *name) const { return m_bin + u'/' + QString::fromUtf8(name); }

    // Runs commandLine and waits for the recorder; empty when it never ran.
    bool runRecorder(const QString &commandLine)
    {
        // A 'done' file left from an earlier run would end the wait at once.
        QFile::remove(binFile("done"));
        // The wait runs only when a start was reported, so a refused line fails without sitting
        // through the 10 s timeout.
        return m_shell.runCommandLine(commandLine, ShowMode::Normal) &&
               waitForFile(binFile("done"));
    }

    // The arguments the recorder received.
    QStringList recordedArguments() const
    {
        // The args file starts with the count and then has one line per argument. Taking exactly
        // that many lines keeps empty arguments and drops the empty piece after the final newline:
        // for arguments 'a b' and '' the file is '2\na b\n\n', which splits into ['2','a
        // b','',''], and mid(1, 2) gives ['a b',''].
        const QStringList lines = QString::fromUtf8(contents(binFile("args"))).split(u'\n');
        return lines.mid(1, lines.value(0).toInt());
    }

    // Double quotes, which even the fallback splitter without GLib understands.
    QString quotedScript() const { return u'"' + m_script + u'"'; }

    QTemporaryDir m_dir;
    // The space in the folder's name exercises quoting of the program's own path.
    const QString m_bin = m_dir.filePath(QStringLiteral("bin dir"));
    const QString m_script = m_bin + QStringLiteral("/recorder.sh");
    LinuxShell m_shell;
};

struct Split
{
    const char *arguments;
    QStringList words;
    // Marks cases that need single quotes or backslashes, which only the GLib splitter
    // understands; builds without GLib skip them.
    bool needsPosixQuoting;
};

TEST_F(ShellLinuxTest, ArgumentsArriveAsWrittenWithoutAShell)
{
    // Shell operators and substitutions arrive as separate plain words, and quoted text as single
    // words, which shows that no shell took part.
    const Split cases[] = {
        {R"(a;b $(touch pwned) `touch pwned` && | > out ; rm -f x)",
         {"a;b", "$(touch", "pwned)", "`touch", "pwned`", "&&", "|", ">", "out", ";", "rm", "-f",
          "x"},
         false},
        {"", {}, false},
        {R"('two words' 'a"b' '$HOME' 'back\slash' '$(touch pwned)')",
         {"two words", "a\"b", "$HOME", "back\\slash", "$(touch pwned)"},
         true},
        {R"("two words" "a'b" "x\"y" "back\\slash" "$HOME" "`touch pwned`")",
         {"two words", "a'b", "x\"y", "back\\slash", "$HOME", "`touch pwned`"},
         true},
        {R"(a\ b c\\d \' \" \;)", {"a b", "c\\d", "'", "\"", ";"}, true},
        {R"(x'y'"z" 'it'\''s' "" 中文 '文 件')", {"xyz", "it's", "", "中文", "文 件"}, true},
    };
#ifndef KANDRELO_HAVE_GIO
    std::cout << "Built without GLib: only double quotes are understood\n";
#endif
    for (const Split &c : cases) {
        SCOPED_TRACE(c.arguments);
#ifndef KANDRELO_HAVE_GIO
        if (c.needsPosixQuoting)
            continue;
#endif
        // The script path is double quoted because its folder name holds a space.
        ASSERT_TRUE(runRecorder(quotedScript() + u' ' + QString::fromUtf8(c.arguments)));
        EXPECT_EQ(recordedArguments(), c.words);
    }
    // The program's own folder is its working folder.
    EXPECT_EQ(contents(binFile("pwd")).trimmed(), QFile::encodeName(QDir(m_bin).canonicalPath()));
    // No command substitution or redirection wrote a file anywhere it could have.
    for (const QString &dir : {m_bin, m_dir.path(), QDir::currentPath(), QDir::homePath()}) {
        EXPECT_FALSE(QFileInfo::exists(dir + "/pwned")) << dir.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir + "/out")) << dir.toStdString();
    }
}

TEST_F(ShellLinuxTest, SplitsWithPosixQuoting)
{
#ifndef KANDRELO_HAVE_GIO
    GTEST_SKIP() << "built without GLib";
#endif
    // Runs of spaces and tabs separate words, while single quotes, double quotes and backslashes
    // join them.
    EXPECT_EQ(platform::splitCommandLine(QStringLiteral("prog  'a b'\t\"c d\"  e\\ f")),
              (QStringList{"prog", "a b", "c d", "e f"}));
    // Unfinished quoting, a trailing backslash and a line without any word give no result instead
    // of a guess.
    EXPECT_EQ(platform::splitCommandLine(QStringLiteral("'unbalanced")), std::nullopt);
    EXPECT_EQ(platform::splitCommandLine(QStringLiteral("\"unbalanced")), std::nullopt);
    EXPECT_EQ(platform::splitCommandLine(QStringLiteral("trailing\\")), std::nullopt);
    EXPECT_EQ(platform::splitCommandLine(QStringLiteral("   ")), std::nullopt);
}

TEST_F(ShellLinuxTest, ReportsAProgramThatCannotStart)
{
    writeFile(binFile("doc.txt"), "text\n", false);
    // Each line is a different failure: an absent path, an unknown name, a file without the
    // execute bit, a folder, unbalanced quotes after a valid program, and an empty or blank line.
    const QString lines[] = {
        QStringLiteral("/no/such/program"),
        QStringLiteral("kandrelo-no-such-program-4711 --help"),
        u'\'' + binFile("doc.txt") + u'\'', // not executable
        u'\'' + m_bin + u'\'',              // a folder
#ifdef KANDRELO_HAVE_GIO
        quotedScript() + " 'unbalanced",
#endif
        QString(),
        QStringLiteral("   "),
    };
    for (const QString &line : lines)
        EXPECT_FALSE(m_shell.runCommandLine(line, ShowMode::Hidden)) << line.toStdString();
    // The recorder never logged a run, so even the line that names it with unbalanced quotes was
    // refused before starting.
    EXPECT_FALSE(QFileInfo::exists(binFile("runs")));
}

TEST_F(ShellLinuxTest, FindsProgramsOnTheSearchPath)
{
    // Only the bin dir and the system folders are searched, so 'recorder.sh' is found by name
    // alone.
    EnvironmentGuard searchPath("PATH", QFile::encodeName(m_bin) + ":/usr/bin:/bin");
    ASSERT_TRUE(runRecorder(QStringLiteral("recorder.sh one")));
    EXPECT_EQ(recordedArguments(), QStringList{"one"});
}

TEST_F(ShellLinuxTest, ShellExecuteStartsAProgramOnceInItsFolder)
{
    m_shell.shellExecute(m_script);
    ASSERT_TRUE(waitForFile(binFile("done")));
    EXPECT_EQ(recordedArguments(), QStringList());
    EXPECT_EQ(contents(binFile("pwd")).trimmed(), QFile::encodeName(QDir(m_bin).canonicalPath()));
    QThread::msleep(300); // a second start would have written by now
    // The runs file gets one line per start, so exactly one start happened.
    EXPECT_EQ(contents(binFile("runs")), "ran\n");
}

TEST_F(ShellLinuxTest, ChildrenGetTheUsersWindowSystemNotOurs)
{
    // A window system the user set is passed on to children unchanged.
    EnvironmentGuard users("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(runRecorder(quotedScript()));
    EXPECT_EQ(contents(binFile("env")), "offscreen\n");

    // With the user's choice gone and a display set, chooseWindowSystem sets xcb for this process
    // and records it in ownEnvironment as the process's own value.
    qunsetenv("QT_QPA_PLATFORM");
    EnvironmentGuard display("DISPLAY", ":0");
    platform::chooseWindowSystem();
    ASSERT_TRUE(platform::ownEnvironment().contains("QT_QPA_PLATFORM"));
    ASSERT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
    ASSERT_TRUE(runRecorder(quotedScript()));
    // The value this process set for itself is removed from a child's environment, for command
    // lines and shellExecute alike.
    EXPECT_EQ(contents(binFile("env")), "unset\n");
    QFile::remove(binFile("done"));
    m_shell.shellExecute(m_script);
    ASSERT_TRUE(waitForFile(binFile("done")));
    EXPECT_EQ(contents(binFile("env")), "unset\n");
}

// Where no session bus is known and none can be started, the bus library is told so, and
// programs started from here get the environment as it was.
TEST_F(ShellLinuxTest, AnAbsentSessionBusIsMarkedForThisProcessOnly)
{
    if (QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable())
        GTEST_SKIP() << "dbus-launch is installed here: the bus library can start a session bus";
    // DBUS_SESSION_BUS_ADDRESS is restored by hand at the end, since no guard covers it and the
    // test sets and unsets it several times.
    const bool had = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray users = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("runtime"))));
    EnvironmentGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("runtime"))));
    EnvironmentGuard searchPath("PATH", QFile::encodeName(m_bin) + ":/usr/bin:/bin");

    // A bus the user named, the runtime folder's bus, and a dbus-launch that could start one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere/bus");
    // A named address is kept and nothing is marked, even when the address leads nowhere.
    EXPECT_FALSE(platform::markSessionBusAbsent());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nowhere/bus");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    writeFile(path(QStringLiteral("runtime/bus")), "", false);
    // An entry named 'bus' in the runtime folder also stops the marking.
    EXPECT_FALSE(platform::markSessionBusAbsent());
    QFile::remove(path(QStringLiteral("runtime/bus")));
    writeFile(binFile("dbus-launch"), "#!/bin/sh\n", true);
    // So does a dbus-launch on the search path, here only a stub script.
    EXPECT_FALSE(platform::markSessionBusAbsent());
    QFile::remove(binFile("dbus-launch"));
    // None of the refused calls left a value behind, either in the environment or in
    // ownEnvironment.
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_FALSE(platform::ownEnvironment().contains("DBUS_SESSION_BUS_ADDRESS"));

    // Only now, with none of the three present, is the bus marked absent as 'disabled:' and
    // recorded as this process's own value.
    ASSERT_TRUE(platform::markSessionBusAbsent());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    EXPECT_TRUE(platform::ownEnvironment().contains("DBUS_SESSION_BUS_ADDRESS"));
    ASSERT_TRUE(runRecorder(quotedScript()));
    // Children see the variable unset, as it was before the marking.
    EXPECT_EQ(contents(binFile("bus")), "unset\n");
    QFile::remove(binFile("done"));
    m_shell.shellExecute(m_script);
    ASSERT_TRUE(waitForFile(binFile("done")));
    EXPECT_EQ(contents(binFile("bus")), "unset\n");

    if (had)
        qputenv("DBUS_SESSION_BUS_ADDRESS", users);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(ShellLinuxTest, ListsRunningProgramsByExecutableAndStartedName)
{
    // The test binary is expected to run under this name.
    const QByteArray self = "shell_linux_test";
    EXPECT_TRUE(m_shell.runningExecutableNames().contains(self));

    // A program started through a link runs under both names.
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    const QString link = path(QStringLiteral("kandrelo-睡眠-4711"));
    // The symbolic link makes the started name differ from the executable's name, and its Chinese
    // characters test non-ASCII names.
    ASSERT_TRUE(QFile::link(sleep, link));
    QProcess child;
    child.start(link, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    // A busy machine may take a moment to show the new process in /proc.
    QList<QByteArray> names;
    QDeadlineTimer patience(5000);
    do {
        names = m_shell.runningExecutableNames();
    } while (!names.contains(QByteArray("kandrelo-睡眠-4711")) && !patience.hasExpired() && (QThread::msleep(20), true));
    child.kill();
    child.waitForFinished();
    // Both the file name of the link's canonical target and the link's own name are listed.
    EXPECT_TRUE(names.contains(QFileInfo(sleep).canonicalFilePath().section(u'/', -1).toUtf8()));
    EXPECT_TRUE(names.contains(QByteArray("kandrelo-睡眠-4711")));
    // Names are compared exactly, including letter case.
    EXPECT_FALSE(names.contains(QByteArray("KANDRELO-睡眠-4711")));
    // Read after the child was killed and reaped, so its name has to be gone from the list.
    EXPECT_FALSE(m_shell.runningExecutableNames().contains(QByteArray("kandrelo-睡眠-4711")));
}

// What shell open and shell execute would do, decided without starting anything.
class ShellActionTest : public ShellLinuxTest
{
protected:
    void SetUp() override
    {
        ShellLinuxTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        const QString truePath = QStandardPaths::findExecutable(QStringLiteral("true"));
        // A copy of true serves as a real executable program.
        ASSERT_TRUE(QFile::copy(truePath, path(QStringLiteral("prog"))));
        writeFile(path(QStringLiteral("noexec.sh")), "#!/bin/sh\n", false);
        // A text file with the execute bit, as every file on a FAT stick shows.
        writeFile(path(QStringLiteral("fat.txt")), "text on a FAT stick\n", true);
        writeFile(path(QStringLiteral("app.desktop")),
                  "[Desktop Entry]\nType=Application\nExec=true\n", false);
        writeFile(path(QStringLiteral("名 字.txt")), "文\n", false);
    }

    ShellAction actionFor(const QString &address, bool understood = true)
    {
        // Records each scheme shellActionFor asks about and answers with the understood flag.
        return platform::shellActionFor(address, [&](const QString &scheme) {
            m_asked << scheme;
            return understood;
        });
    }

    // HOME and the XDG config and data folders point into the temporary folder, so '~', Documents
    // and the trash resolve there; each guard restores its variable afterwards.
    EnvironmentGuard m_home{"HOME", QFile::encodeName(m_dir.path())};
    EnvironmentGuard m_config{"XDG_CONFIG_HOME",
                              QFile::encodeName(m_dir.filePath(QStringLiteral("config")))};
    EnvironmentGuard m_data{"XDG_DATA_HOME",
                            QFile::encodeName(m_dir.filePath(QStringLiteral("data")))};
    QStringList m_asked;
};

TEST_F(ShellActionTest, OpensByType)
{
    const QString dir = m_dir.path();
    const QString folder = path(QStringLiteral("folder"));
    // The folder as a fully percent-encoded file URL, which prefixes the OpenUri targets below.
    const QString fileUrl = QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded);
    const struct
    {
        QString address;
        ShellAction action;
    } cases[] = {
        {folder, {Kind::OpenFolder, folder}},
        {folder + u'/', {Kind::OpenFolder, folder}},
        {QStringLiteral("~"), {Kind::OpenFolder, dir}},
        {QStringLiteral("~/folder"), {Kind::OpenFolder, folder}},
        {fileUrl + "/folder", {Kind::OpenFolder, folder}},
        {path(QStringLiteral("prog")), {Kind::StartProgram, path(QStringLiteral("prog"))}},
        {m_script, {Kind::StartProgram, m_script}},
        {QStringLiteral("~/bin dir/recorder.sh"), {Kind::StartProgram, m_script}},
        {fileUrl + "/bin%20dir/recorder.sh", {Kind::StartProgram, m_script}},
        {path(QStringLiteral("app.desktop")),
         {Kind::LaunchEntry, path(QStringLiteral("app.desktop"))}},
        // Not executable, or executable but no program: the default application opens it.
        {path(QStringLiteral("noexec.sh")), {Kind::OpenUri, fileUrl + "/noexec.sh"}},
        {path(QStringLiteral("fat.txt")), {Kind::OpenUri, fileUrl + "/fat.txt"}},
        {path(QStringLiteral("名 字.txt")),
         {Kind::OpenUri, fileUrl + "/%E5%90%8D%20%E5%AD%97.txt"}},
        {QStringLiteral("www.baidu.com"), {Kind::OpenUri, QStringLiteral("http://www.baidu.com")}},
        {QStringLiteral(" https://x.y/z?q=1 "),
         {Kind::OpenUri, QStringLiteral("https://x.y/z?q=1")}},
        {QStringLiteral("mailto:a@b.cn"), {Kind::OpenUri, QStringLiteral("mailto:a@b.cn")}},
        {QStringLiteral("computer:///"), {Kind::OpenUri, QStringLiteral("computer:///")}},
        // Nothing there: no program is guessed, no web address made up.
        {QStringLiteral("/no/such/file"), {}},
        {QStringLiteral("C:\\Windows\\notepad.exe"), {}},
        {QStringLiteral("no.such.site"), {}},
        {QStringLiteral("file:///no/such/file"), {}},
        {QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(actionFor(c.address), c.action);
    }
    // None of these addresses needed to ask whether a scheme is understood.
    EXPECT_EQ(m_asked, QStringList());
}

// Names in bytes that are no UTF-8 are judged by those bytes and keep their URI form as the
// target; the same names decoded with replacement marks name nothing.
TEST_F(ShellActionTest, OpensByteNamesByType)
{
    const QByteArray dir = QFile::encodeName(m_dir.path());
    // Turns raw bytes into the program's text form for a path that is no UTF-8.
    const auto text = [&](const QByteArray &name) { return platform::pathText(dir + '/' + name); };
    ASSERT_EQ(::mkdir(dir + "/dir\xe9", 0755), 0);
    ASSERT_TRUE(makeByteNamedFile(dir + "/caf\xe9.txt", "text\n"));
    ASSERT_TRUE(makeByteNamedFile(dir + "/run\xff.sh", kRecorder, 0755));
    ASSERT_TRUE(makeByteNamedFile(dir + "/fat\xff.txt", "text\n", 0755));
    ASSERT_TRUE(makeByteNamedFile(dir + "/app\xe9.desktop", "[Desktop Entry]\nType=Application\nExec=true\n"));
    const struct
    {
        QByteArray name;
        Kind kind;
    } cases[] = {
        {"dir\xe9", Kind::OpenFolder},       {"dir\xe9/", Kind::OpenFolder},
        {"caf\xe9.txt", Kind::OpenUri},      {"fat\xff.txt", Kind::OpenUri},
        {"run\xff.sh", Kind::StartProgram},  {"app\xe9.desktop", Kind::LaunchEntry},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString address = text(c.name);
        // The text form has to be recognised as standing for bytes, or the case would only test an
        // ordinary name.
        ASSERT_TRUE(platform::isBytePath(address));
        EXPECT_EQ(actionFor(address), (ShellAction{c.kind, address}));
        // The displayed form, with replacement marks, names no file, so it gives the empty action.
        EXPECT_EQ(actionFor(platform::shownPath(address)), ShellAction{});
    }
    EXPECT_EQ(actionFor(text("gone\xe9")), ShellAction{});
    clearByteNamedFiles(dir);
}

// An untrusted launcher named in bytes is asked about, and trusted, by those bytes.
TEST_F(ShellActionTest, TrustsALauncherNamedInBytes)
{
    const QByteArray entry = QFile::encodeName(m_dir.path()) + "/app\xe9.desktop";
    ASSERT_TRUE(makeByteNamedFile(entry, "[Desktop Entry]\nType=Application\nExec=true --x\n"));
    const QString address = platform::pathText(entry);
    // Without the execute bit the launcher is untrusted, and the answer is its Exec line for the
    // user to judge.
    EXPECT_EQ(m_shell.untrustedLauncher(address), std::optional(QStringLiteral("true --x")));
    m_shell.trustLauncher(address);
    // Trusting sets the execute bit on the byte-named file itself.
    EXPECT_EQ(::access(entry.constData(), X_OK), 0);
    EXPECT_EQ(m_shell.untrustedLauncher(address), std::nullopt);
    clearByteNamedFiles(QFile::encodeName(m_dir.path()));
}

// A launcher another user owns can change under us at any time: asked about even when it is
// executable or marked trusted, and the mark changes nothing. The user's own and root's (the
// system's, which only root can change) are trusted by their mark.
TEST_F(ShellActionTest, AsksAboutALauncherAnotherUserOwns)
{
    // Changing a file's owner needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // Used only as an owner that is neither the user nor root.
    const uid_t nobody = 65534;
    // The user's own and root's launchers are asked about only when they lack the execute bit.
    // Another user's launcher is asked about in both modes.
    const struct
    {
        const char *name;
        uid_t owner;
        mode_t mode;
        bool asks;
    } cases[] = {
        {"ours.desktop", ::getuid(), 0755, false},
        {"ours-plain.desktop", ::getuid(), 0644, true},
        {"root.desktop", 0, 0755, false},
        {"nobody.desktop", nobody, 0755, true},
        {"nobody-plain.desktop", nobody, 0644, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = QFile::encodeName(m_dir.path()) + '/' + c.name;
        ASSERT_TRUE(
            makeByteNamedFile(file, "[Desktop Entry]\nType=Application\nExec=true --x\n", c.mode));
        ASSERT_EQ(::chown(file.constData(), c.owner, gid_t(-1)), 0);
        const QString address = platform::pathText(file);
        EXPECT_EQ(m_shell.untrustedLauncher(address).has_value(), c.asks);
        if (c.owner == nobody) {
            // Trusting another user's launcher leaves the answer unchanged.
            m_shell.trustLauncher(address); // the user said yes once
            EXPECT_EQ(m_shell.untrustedLauncher(address),
                      std::optional(QStringLiteral("true --x")));
        }
    }
    clearByteNamedFiles(QFile::encodeName(m_dir.path()));
}

TEST_F(ShellLinuxTest, StartsAProgramNamedInBytesInItsFolder)
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/bin\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_TRUE(makeByteNamedFile(folder + "/rec\xff.sh", kRecorder, 0755));
    // The path exists only as bytes, so starting it checks that shellExecute reaches the file by
    // those bytes.
    const platform::StartOutcome outcome = m_shell.shellExecute(platform::pathText(folder + "/rec\xff.sh"));
    EXPECT_TRUE(outcome.started());
    const QString done = platform::pathText(folder + "/done");
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 s with pathEntry, which takes the byte form.
    while (platform::pathEntry(done) == platform::PathEntry::None && clock.elapsed() < 10000)
        QThread::msleep(10);
    QByteArray pwd;
    // The pwd file is opened by its raw bytes through ::open, since its folder name is no UTF-8.
    // QFile then takes over the descriptor and closes it.
    if (QFile f; f.open(::open(folder + "/pwd", O_RDONLY | O_CLOEXEC), QIODevice::ReadOnly, QFile::AutoCloseHandle))
        pwd = f.readAll().trimmed();
    // The working folder is the program's own folder, spelled in its original bytes.
    EXPECT_EQ(pwd, QFile::encodeName(QDir(m_dir.path()).canonicalPath()) + "/bin\xe9");
    clearByteNamedFiles(QFile::encodeName(m_dir.path()));
}

TEST_F(ShellActionTest, ExplorerPlaces)
{
    const QString computer =
        QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    const QString documents =
        QStringLiteral("Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}");
    const QString trash =
        QStringLiteral("Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}");
    const QString folder = path(QStringLiteral("folder"));
    const QString trashFiles = path(QStringLiteral("data/Trash/files"));
    const ShellAction computerUri{Kind::OpenUri, QStringLiteral("computer:///")};
    const ShellAction root{Kind::OpenFolder, QStringLiteral("/")};

    // Each case is judged both by explorerAction directly and through shellActionFor, and the two
    // have to agree; understood answers whether the desktop handles the scheme asked about. Letter
    // case does not matter, and a bare Explorer.exe opens the computer. An unknown place that is
    // not understood opens the root folder, and a trash that is not understood, with no trash
    // folder yet, gives the empty action. Documents without a Documents folder opens home, and
    // '/e,' or a quoted path opens that folder.
    const struct
    {
        QString text;
        bool understood;
        ShellAction action;
    } cases[] = {
        {computer, true, computerUri},
        {computer, false, root},
        {QStringLiteral("explorer.exe /n,::{20d04fe0-3aea-1069-a2d8-08002b30309d}"), true,
         computerUri},
        {QStringLiteral("Explorer.exe"), true, computerUri},
        {QStringLiteral("Explorer.exe /n,::{00000000-0000-0000-0000-000000000000}"), false, root},
        {trash, true, {Kind::OpenUri, QStringLiteral("trash:///")}},
        {trash, false, {}},                                            // no trash folder yet
        {documents.toLower(), true, {Kind::OpenFolder, m_dir.path()}}, // no Documents: home
        {QStringLiteral("EXPLORER.EXE /e,") + folder, true, {Kind::OpenFolder, folder}},
        {QStringLiteral("Explorer.exe \"") + folder + u'"', true, {Kind::OpenFolder, folder}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        for (const auto &action :
             {platform::explorerAction(c.text, [&](const QString &) { return c.understood; }),
              std::optional(actionFor(c.text, c.understood))}) {
            ASSERT_TRUE(action.has_value());
            EXPECT_EQ(*action, c.action);
        }
    }
    // Only calls through actionFor record their questions; both computer and trash were asked
    // about.
    EXPECT_TRUE(m_asked.contains(u"computer") && m_asked.contains(u"trash"));

    ASSERT_TRUE(QDir().mkpath(trashFiles));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Documents"))));
    // Once the trash's files folder and Documents exist, they open as folders.
    EXPECT_EQ(actionFor(trash, false), (ShellAction{Kind::OpenFolder, trashFiles}));
    EXPECT_EQ(actionFor(documents),
              (ShellAction{Kind::OpenFolder, path(QStringLiteral("Documents"))}));
    // Texts that only contain the name, or that name another program, are not Explorer texts at
    // all, so the result is nullopt rather than an empty action.
    for (const char *other :
         {"notepad.exe", "Explorer.exe.txt", "Explorer.exe,x", "my Explorer.exe"})
        EXPECT_EQ(platform::explorerAction(QString::fromUtf8(other),
                                           [](const QString &) { return true; }),
                  std::nullopt)
            << other;
}

} // namespace

// Launcher files that cannot start anything say why, before anything is run; a pipe named
// like a launcher is never opened; a launcher without the executable bit shows what it runs,
// so that the user can be asked, until it is trusted.
TEST_F(ShellActionTest, LaunchersThatCannotStartSayWhy)
{
    // Writes a file into the temporary folder and returns its path.
    const auto entry = [&](const char *name, const QByteArray &text, bool executable) {
        const QString file = path(QString::fromUtf8(name));
        writeFile(file, text, executable);
        return file;
    };
    const QString noGroup = entry("nogroup.desktop", "Type=Application\nExec=true\n", true);
    const QString missing =
        entry("missing.desktop", "[Desktop Entry]\nType=Application\nExec=no-such-program-here --x\n", true);
    const QString tryExec = entry("try.desktop",
                                  "[Desktop Entry]\nType=Application\nTryExec=/no/such/prog\nExec=true\n", true);
    const QString noExec = entry("noexec.desktop", "[Desktop Entry]\nType=Application\nName=x\n", true);
    const QString pipe = path(QStringLiteral("pipe.desktop"));
    // A FIFO, which would block a reader until some writer opened it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    using platform::StartProblem;
    // A file without a group header or without Exec is no launcher. An Exec or TryExec program
    // that cannot be found is reported by name. A pipe is no regular file, and an absent path
    // gives no detail.
    const struct
    {
        QString address;
        StartProblem problem;
        QString detail;
    } cases[] = {
        {noGroup, StartProblem::NotLauncher, noGroup},
        {noExec, StartProblem::NotLauncher, noExec},
        {missing, StartProblem::ProgramMissing, QStringLiteral("no-such-program-here")},
        {tryExec, StartProblem::ProgramMissing, QStringLiteral("/no/such/prog")},
        {pipe, StartProblem::NotRegularFile, pipe},
        {path(QStringLiteral("gone.desktop")), StartProblem::Missing, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QElapsedTimer clock;
        clock.start();
        const platform::StartOutcome outcome = m_shell.shellExecute(c.address);
        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_EQ(outcome.detail, c.detail);
        // Staying under 2 s shows that each case was judged without blocking on the pipe or
        // waiting for a start.
        EXPECT_LT(clock.elapsed(), 2000);
    }

    const QString untrusted = entry("sh.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'true'\n", false);
    EXPECT_EQ(m_shell.untrustedLauncher(untrusted), std::optional(QStringLiteral("sh -c 'true'")));
    // An executable launcher is not asked about even when its program is missing, and a file that
    // is no launcher or a pipe gives nothing to ask.
    EXPECT_EQ(m_shell.untrustedLauncher(missing), std::nullopt); // executable
    EXPECT_EQ(m_shell.untrustedLauncher(path(QStringLiteral("fat.txt"))), std::nullopt);
    EXPECT_EQ(m_shell.untrustedLauncher(pipe), std::nullopt);
    m_shell.trustLauncher(untrusted);
    // Trusting sets the execute bit, after which the launcher is no longer asked about.
    EXPECT_TRUE(QFileInfo(untrusted).isExecutable());
    EXPECT_EQ(m_shell.untrustedLauncher(untrusted), std::nullopt);
}
