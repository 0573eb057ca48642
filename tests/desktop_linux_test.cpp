/*
 * Tests for the Linux desktop-link helpers: the link file name, Exec-argument quoting, the
 * generated desktop entry text and LinuxDesktop's link creation and item showing. Each DesktopLink
 * case is given as title, target, working folder and icon. Most cases build an entry with
 * platform::desktopEntry and read keys back with entryValue. kKnowsPlaces is passed as the scheme
 * check throughout. Two tests change environment variables (XDG_DATA_HOME,
 * DBUS_SESSION_BUS_ADDRESS) to steer where icons are looked up and whether a session bus can be
 * reached.
 */
#include "byte_names.h"
#include "platform/desktop_linux.h"
#include "platform/path_text.h"
#include "recording_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// googletest uses this overload when it prints a QString, so failure messages show the text as
// quoted UTF-8.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using platform::DesktopLink;
using platform::LinuxDesktop;

namespace {

const platform::SchemeCheck kKnowsPlaces = [](const QString &scheme) {
    return scheme == u"computer" || scheme == u"trash";
};

// The value of a key of the [Desktop Entry] group, as the written text has it.
QString entryValue(const QByteArray &entry, const QString &key)
{
    for (const QString &line : QString::fromUtf8(entry).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QStringLiteral("<none>");
}

} // namespace

// Separators, backslashes and control characters become underscores, and so do leading dots.
// "../../x" becomes "___.._x": the leading "..", and both slashes, are replaced, while the inner
// ".." stays. An empty or blank title gets a fixed default name.
TEST(DesktopLinkName, KeepsTheLinkInsideItsFolder)
{
    const struct
    {
        QString title, name;
    } cases[] = {
        {"记事本", "记事本"},
        {"../../x", "___.._x"},
        {"a/b\\c", "a_b_c"},
        {".hidden", "_hidden"},
        {"..", "__"},
        {"tab\there\nline", "tab_here_line"},
        {"", "快捷方式"},
        {"   ", "快捷方式"},
        {"v1.0 版", "v1.0 版"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::linkFileName(c.title), c.name) << c.title.toStdString();
    // Long titles are cut to 200 bytes without splitting a character.
    const QString cut = platform::linkFileName(QString(150, QChar(u'汉')));
    EXPECT_LE(cut.toUtf8().size(), 200);
    EXPECT_EQ(cut, QString(66, QChar(u'汉')));
}

TEST(DesktopLinkExec, QuotesReservedCharacters)
{
    const struct
    {
        QString argument, quoted;
    } cases[] = {
        {"/usr/bin/gedit", "/usr/bin/gedit"},
        {"/home/u/My Files", "\"/home/u/My Files\""},
        {"a\"b", "\"a\\\"b\""},
        {"$HOME", "\"\\$HOME\""},
        {"`id`", "\"\\`id\\`\""},
        {"a\\b", "\"a\\\\b\""},
        {"100%", "100%%"},
        {"x;rm -rf ~", "\"x;rm -rf ~\""},
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::quoteExecArgument(c.argument), c.quoted) << c.argument.toStdString();
}

TEST(DesktopLinkEntry, KindOfTargetChoosesTheEntry)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("my folder");
    QDir().mkpath(folder);
    // The $ in the name forces quoting and escaping in the Exec line.
    const QString document = dir.filePath("note $1.txt");
    QFile(document).open(QIODevice::WriteOnly);

    const struct
    {
        QString target, type, key, value;
    } cases[] = {
        {"/bin/sh", "Application", "Exec", "/bin/sh"},
        {folder, "Application", "Exec", "xdg-open \"" + folder + "\""},
        {document, "Application", "Exec", "xdg-open \"" + dir.path() + "/note \\\\$1.txt\""},
        {"www.example.com", "Link", "URL", "http://www.example.com"},
        {"https://example.com/a?b=%20", "Link", "URL", "https://example.com/a?b=%20"},
        {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "Link", "URL", "computer:///"},
        {"::{645FF040-5081-101B-9F08-00AA002F954E}", "Link", "URL", "trash:///"},
        {"xterm -e 'top -d 1'", "Application", "Exec", "xterm -e \"top -d 1\""},
        {"sh -c 'echo $HOME > x'", "Application", "Exec", "sh -c \"echo \\\\$HOME > x\""},
    };
    for (const auto &c : cases) {
        const QByteArray entry = platform::desktopEntry({"标题\n2", c.target, "/tmp", {}}, kKnowsPlaces);
        SCOPED_TRACE(entry.toStdString());
        EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
        EXPECT_EQ(entryValue(entry, "Type"), c.type);
        EXPECT_EQ(entryValue(entry, c.key), c.value);
        EXPECT_EQ(entryValue(entry, "Name"), "标题\\n2");
    }
    const QByteArray documents =
        platform::desktopEntry({"文档", "::{450D8FBA-AD25-11D0-98A8-0800361B1103}", {}, {}}, kKnowsPlaces);
    EXPECT_EQ(entryValue(documents, "Type"), "Application");
    EXPECT_TRUE(entryValue(documents, "Exec").startsWith("xdg-open "));
    // The shortcut's own icon wins; a working folder that is no folder is left out.
    const QByteArray own = platform::desktopEntry({"t", "/bin/sh", "notepad.exe", "/tub/x.ico"}, kKnowsPlaces);
    EXPECT_EQ(entryValue(own, "Icon"), "/tub/x.ico");
    EXPECT_EQ(entryValue(own, "Path"), "<none>");
    // An existing folder is kept as the Path value.
    EXPECT_EQ(entryValue(platform::desktopEntry({"t", "/bin/sh", "/bin", {}}, kKnowsPlaces), "Path"), "/bin");
}

// A document named in bytes that are no UTF-8 opens by its URI: an entry's text holds no
// such bytes, and xdg-open takes the URI byte-exact ("%" doubled for the Exec line).
TEST(DesktopLinkEntry, ANameInBytesOpensByItsUri)
{
    QTemporaryDir dir;
    // The file name ends in a byte that is not valid UTF-8, made through makeByteNamedFile.
    const QByteArray document = QFile::encodeName(dir.path()) + "/caf\xe9.txt";
    ASSERT_TRUE(makeByteNamedFile(document, "text\n"));
    const QString target = platform::pathText(document);
    const QByteArray entry = platform::desktopEntry({"caf", target, {}, {}}, kKnowsPlaces);
    QString expected = QStringLiteral("xdg-open ") + target;
    // The expected line is the unquoted pathText form of the target with each % doubled.
    EXPECT_EQ(entryValue(entry, "Exec"), expected.replace(u'%', QStringLiteral("%%")));
    // A program so named cannot be written into an entry at all: no link is made.
    const QByteArray program = QFile::encodeName(dir.path()) + "/run\xe9.sh";
    ASSERT_TRUE(makeByteNamedFile(program, "#!/bin/sh\n", 0755));
    // An empty QByteArray is how desktopEntry reports that no entry can be made.
    EXPECT_EQ(platform::desktopEntry({"run", platform::pathText(program), {}, {}}, kKnowsPlaces), QByteArray());
    // The byte-named files are removed here explicitly before the temporary folder goes away.
    clearByteNamedFiles(QFile::encodeName(dir.path()));
}

// A desktop draws a picture file or a theme name, never the program file a shortcut's icon
// field names; an untitled link is named after what it opens.
TEST(LinuxDesktop, EntriesNameADrawableIconAndNeverAnEmptyName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString apps = dir.filePath("data/applications");
    ASSERT_TRUE(QDir().mkpath(apps));
    QFile entry(apps + "/kandrelo-probe.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // This entry's Exec names the program created below, so an icon field naming that program
    // resolves to probe-icon.
    entry.write("[Desktop Entry]\nType=Application\nName=Probe\nIcon=probe-icon\nExec=kandrelo-probe\n");
    entry.close();
    const QString program = dir.filePath("bin/kandrelo-probe");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
    QFile binary(program);
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write("#!/bin/sh\n");
    binary.close();
    binary.setPermissions(binary.permissions() | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());

    struct Case
    {
        platform::DesktopLink link;
        QString icon;
        QString name;
    };
    // Untitled links are named after the program file, the URL's host or, for the trash, the fixed
    // default name.
    const Case cases[] = {
        {{"探针", program, {}, program}, "probe-icon", "探针"},           // the program file as icon
        {{"", program, {}, {}}, "probe-icon", "kandrelo-probe"},          // no title
        {{"  ", "/bin/sh", {}, "/bin/sh"}, "application-x-executable", "sh"},
        {{"", "https://example.com/", {}, {}}, "text-html", "example.com"},
        {{"", "::{645FF040-5081-101B-9F08-00AA002F954E}", {}, {}}, "user-trash", "快捷方式"},
        {{"图", "/bin/sh", {}, dir.filePath("x.png")}, dir.filePath("x.png"), "图"},
    };
    for (const Case &c : cases) {
        const QByteArray text = platform::desktopEntry(c.link, kKnowsPlaces);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(entryValue(text, "Icon"), c.icon);
        EXPECT_EQ(entryValue(text, "Name"), c.name);
    }
    qunsetenv("XDG_DATA_HOME");
}

TEST(LinuxDesktop, LinksLandInTheDesktopFolderAndNeverReplaceOne)
{
    QTemporaryDir dir;
    const QString desktop = dir.filePath("Desktop");
    RecordingShell shell;
    LinuxDesktop links(shell, desktop);

    // The Desktop folder does not exist yet: creating the first link makes it.
    const QString first = links.createDesktopLink({"../../x", "/bin/sh", "/bin", {}});
    EXPECT_EQ(first, desktop + "/___.._x.desktop");
    const QString second = links.createDesktopLink({"../../x", "www.example.com", {}, {}});
    // Same title: the name gets " (2)" rather than overwriting the first file.
    EXPECT_EQ(second, desktop + "/___.._x (2).desktop");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()); // nothing outside
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files).size(), 2);

    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(entryValue(file.readAll(), "Exec"), "/bin/sh"); // the first is still the program
    // The entry is made owner-executable.
    EXPECT_TRUE(QFileInfo(first).permissions() & QFileDevice::ExeOwner);

    // A name taken by a dangling link or a folder is passed over as well.
    QFile::link(dir.filePath("nowhere"), desktop + "/y.desktop");
    QDir().mkpath(desktop + "/y (2).desktop");
    EXPECT_EQ(links.createDesktopLink({"y", "/bin/sh", {}, {}}), desktop + "/y (3).desktop");
    // Nothing was written through the symlink to its target.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
}

TEST(LinuxDesktop, WithoutASessionBusTheFolderOpens)
{
    // The bus address points at no socket, so no file manager can be reached over D-Bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    int argc = 1;
    char name[] = "desktop_linux_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    RecordingShell shell;
    LinuxDesktop desktop(shell);
    desktop.showItem("/usr/bin/env");
    bool ownProperties = false;
    desktop.showItemProperties("/usr/bin/env", [&] { ownProperties = true; });
    desktop.showItem(platform::pathText("/tmp/dir\xe9/caf\xe9.txt"));
    // Without a file manager, showItem opens the containing folder through the shell. The
    // byte-named folder keeps its bytes.
    EXPECT_EQ(shell.opened, (QStringList{"/usr/bin", platform::pathText("/tmp/dir\xe9")}));
    EXPECT_TRUE(ownProperties); // no file manager to show them: the program's own
}
