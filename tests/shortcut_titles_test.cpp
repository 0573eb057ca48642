// Titles, addresses and suggestions of new and edited shortcuts, the add-links checks, and what
// a drop from another program stands for.
#include "platform/file_pickers.h"
#include "shortcuts/add_links_dialog.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/edit_shortcut.h"
#include "shortcuts/shortcut_drops.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Opening with WriteOnly truncates, so writing the same path again replaces its text. ASSERT_TRUE
// inside a void helper returns only from the helper: a failed open marks the test failed, but the
// caller goes on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Only the last extension goes: "archive.tar.gz" keeps "archive.tar". A dot in a folder name
// ("a.b") does not count. ".profile" gives an empty title because the whole name is one extension.
TEST(ShortcutTitles, FileTitleIsTheNameWithoutItsLastExtension)
{
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
        {"/usr/bin/7z.exe", "7z"},
        {"/home/u/a.b/readme", "readme"},
        {"/home/u/README", "README"},
        {"/home/u/.profile", ""},
        {"/home/u/archive.tar.gz", "archive.tar"},
        {"/home/u/文档/报告.txt", "报告"},
        {"/home/u/missing.desktop", "missing"}, // no readable entry: the plain rule
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

// The rows expect Name[zh_CN] over Name whichever comes first. Name[zh_TW] is not taken, and names
// in a [Desktop Action] group before [Desktop Entry] are ignored. Each row rewrites the same
// entry.desktop, so the "no name" row falls back to its base name "entry".
TEST(ShortcutTitles, DesktopEntryShowsItsOwnName)
{
    QTemporaryDir dir;
    const struct
    {
        const char *content;
        const char *title;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Text Editor\nName[zh_CN]=文本编辑器\nName[de]=Editor\n",
         "文本编辑器"},
        {"[Desktop Entry]\nName[zh_CN]=计算器\nName=Calculator\n", "计算器"},
        {"[Desktop Entry]\nName=Files\nName[zh_TW]=檔案\n", "Files"},
        {"[Desktop Action new]\nName[zh_CN]=新窗口\n[Desktop Entry]\nName=Terminal\n", "Terminal"},
        {"[Desktop Entry]\nType=Link\n", "entry"}, // no name: the file's own
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("entry.desktop"));
        writeFile(path, c.content);
        EXPECT_EQ(fileTitle(path), QString::fromUtf8(c.title)) << c.content;
        // A file shortcut uses the path itself as both address and icon, so a desktop entry
        // supplies its own icon.
        const NewShortcut s = fileShortcut(path);
        EXPECT_EQ(s.address, path);
        EXPECT_EQ(s.icon, path);
    }
}

// The title is the last path part, and the address ends in exactly one slash whether or not the
// input had one. The root stays "/" for both, and the icon always equals the address.
TEST(ShortcutTitles, FolderTitleAndAddress)
{
    const struct
    {
        const char *path;
        const char *title;
        const char *address;
    } cases[] = {
        {"/home/u/Games", "Games", "/home/u/Games/"},
        {"/home/u/Games/", "Games", "/home/u/Games/"},
        {"/", "/", "/"},
        {"/media/u/U盘", "U盘", "/media/u/U盘/"},
        {"/mnt/data", "data", "/mnt/data/"},
    };
    for (const auto &c : cases) {
        const NewShortcut s = folderShortcut(QString::fromUtf8(c.path));
        EXPECT_EQ(s.title, QString::fromUtf8(c.title)) << c.path;
        EXPECT_EQ(s.address, QString::fromUtf8(c.address)) << c.path;
        EXPECT_EQ(s.icon, s.address);
    }
}

// Going by the rows, the title comes first and at most two names appear. A case difference counts
// as distinct ("Foo", "foo"), and an empty file name part adds nothing. Web addresses, a bare host
// and an Explorer.exe command give an empty list, not even the title.
TEST(ShortcutTitles, Suggestions)
{
    const struct
    {
        const char *title;
        const char *address;
        QStringList suggestions;
    } cases[] = {
        {"Foo", "C:\\Program Files\\Foo\\foo.exe", {"Foo", "foo"}},
        {"Bar", "C:\\Program Files\\Foo\\foo.exe", {"Bar", "Foo"}},
        {"x", "C:\\foo.exe", {"x", "C:"}},
        {"x", "C:\\Games\\", {"x", "Games"}},
        {"Foo", "/opt/Foo/foo.sh", {"Foo", "foo"}},
        {"编辑器", "/usr/share/applications/org.gnome.gedit.desktop", {"编辑器", "applications"}},
        {"bin", "/usr/bin/python3", {"bin", "python3"}},
        {"Games", "/home/u/Games/", {"Games"}}, // the file name part is empty
        {"x", "/foo.sh", {"x"}},
        {"百度", "https://www.baidu.com/", {}},
        {"x", "www.example.com", {}},
        {"我的电脑", "Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", {}},
    };
    for (const auto &c : cases) {
        QStringList want;
        for (const QString &s : c.suggestions)
            want << s;
        EXPECT_EQ(titleSuggestions(QString::fromUtf8(c.title), QString::fromUtf8(c.address)), want) << c.address;
    }
}

// The title is checked before the address, so both empty reports NoTitle. "localhost" is refused
// as malformed while "a.b" passes. None maps to an empty message.
TEST(AddLinks, EntryChecksInOrder)
{
    const struct
    {
        const char *title;
        const char *address;
        LinkEntryProblem problem;
        const char *message;
    } cases[] = {
        {"", "", LinkEntryProblem::NoTitle, "标题不能为空"},
        {"", "example.com", LinkEntryProblem::NoTitle, "标题不能为空"},
        {"t", "", LinkEntryProblem::NoAddress, "地址不能为空"},
        {"t", "localhost", LinkEntryProblem::BadAddress, "地址格式错误"},
        {"t", "example.com", LinkEntryProblem::None, ""},
        {"t", "a.b", LinkEntryProblem::None, ""},
    };
    for (const auto &c : cases) {
        const LinkEntryProblem p = checkLinkEntry(QString::fromUtf8(c.title), QString::fromUtf8(c.address));
        EXPECT_EQ(p, c.problem) << c.title << "|" << c.address;
        EXPECT_EQ(linkEntryMessage(p), QString::fromUtf8(c.message));
    }
    // Centred under the box, ten pixels down; halves are cut off.
    EXPECT_EQ(balloonPoint({100, 200}, {46, 40, 314, 20}), QPoint(100 + 46 + 157, 200 + 40 + 20 + 10));
    // Worked case: width 255 halves to 127 with the .5 dropped, so x is 0+46+127. y is 0+11+20+10
    // = 41.
    EXPECT_EQ(balloonPoint({0, 0}, {46, 11, 255, 20}), QPoint(46 + 127, 41));
}

// Seven URLs give five shortcuts, in drop order: the mailto link and the file that does not exist
// are left out. The https page takes its title from the text/x-moz-url data. The http one has
// none, so its host becomes the title. Both web shortcuts get the "#url" icon.
TEST(Drops, WhatADropStandsFor)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(file, "x");
    const QString folder = dir.filePath(QStringLiteral("相册"));
    QDir().mkpath(folder);
    const QString entry = dir.filePath(QStringLiteral("calc.desktop"));
    writeFile(entry, "[Desktop Entry]\nName=Calculator\nName[zh_CN]=计算器\n");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder), QUrl::fromLocalFile(entry),
                  QUrl(QStringLiteral("https://example.com/page")), QUrl(QStringLiteral("mailto:a@b.c")),
                  QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))),
                  QUrl(QStringLiteral("http://www.kernel.org/"))});
    // Firefox: UTF-16 lines of address and title.
    const QString moz = QStringLiteral("https://example.com/page\n示例页面");
    // These are the QString's raw UTF-16 code units in host byte order, two bytes each, with no
    // terminator.
    data.setData(QStringLiteral("text/x-moz-url"),
                 QByteArray(reinterpret_cast<const char *>(moz.utf16()), moz.size() * 2));

    const QList<NewShortcut> got = droppedShortcuts(data);
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[0].title, QStringLiteral("notes"));
    EXPECT_EQ(got[0].address, file);
    EXPECT_EQ(got[1].title, QStringLiteral("相册"));
    // A dropped folder gets the same trailing-slash address as folderShortcut gives.
    EXPECT_EQ(got[1].address, folder + u'/');
    EXPECT_EQ(got[2].title, QStringLiteral("计算器"));
    EXPECT_EQ(got[3].title, QStringLiteral("示例页面"));
    EXPECT_EQ(got[3].address, QStringLiteral("https://example.com/page"));
    EXPECT_EQ(got[3].icon, QStringLiteral("#url"));
    EXPECT_EQ(got[4].title, QStringLiteral("www.kernel.org")); // no title in the drag: the host
    EXPECT_EQ(got[4].icon, QStringLiteral("#url"));
}

// Here the _NETSCAPE_URL data is UTF-8, with the title on the line after the address. A drop that
// carries only a mailto link and a missing file, or only plain text that looks like an address,
// yields no shortcut.
TEST(Drops, NetscapeTitlesAndNothingUsable)
{
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://www.debian.org/"))});
    link.setData(QStringLiteral("_NETSCAPE_URL"), QStringLiteral("https://www.debian.org/\nDebian 主页").toUtf8());
    const QList<NewShortcut> got = droppedShortcuts(link);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].title, QStringLiteral("Debian 主页"));

    QMimeData other;
    other.setUrls({QUrl(QStringLiteral("mailto:a@b.c")), QUrl(QStringLiteral("file:///no/such/file"))});
    EXPECT_TRUE(droppedShortcuts(other).isEmpty());
    QMimeData text;
    text.setText(QStringLiteral("https://example.com"));
    EXPECT_TRUE(droppedShortcuts(text).isEmpty());
}

// The pickers open where the last one of their kind ended: the folder kept from an earlier run
// is asked for once per kind, when the first picker of the kind opens; a folder that is gone
// gives home; each new folder is handed on to be kept under its kind, and another kind keeps
// its own.
TEST(Pickers, StartInTheLastFolderOfTheKindElseHome)
{
    using platform::PickerKind;
    // Every picker is overridden to return nothing, so only the base class's folder memory is
    // exercised. The using line makes the base's remember callable from the test.
    struct Pickers final : platform::FilePickers
    {
        QStringList openFiles(QWidget *, const QString &, const QString &, PickerKind) override
        {
            return {};
        }
        QString openFile(QWidget *, const QString &, const QString &, PickerKind) override
        {
            return {};
        }
        QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
        QString chooseFolder(QWidget *, const QString &) override { return {}; }
        std::optional<QColor> chooseColour(QWidget *, const QColor &) override { return {}; }
        using FilePickers::remember;
    };
    QTemporaryDir dir;
    QList<PickerKind> asked;
    QStringList kept;
    Pickers pickers;
    // The first callback loads a kind's stored folder, returning a missing folder for Backups so
    // the home fallback is tested. The second records each save as "<int(kind)> <folder>".
    pickers.setFolderStore(
        [&](PickerKind kind) {
            asked << kind;
            return kind == PickerKind::Backups ? QStringLiteral("/no/such/folder") : dir.path();
        },
        [&](PickerKind kind, const QString &f) { kept << QString::number(int(kind)) + u' ' + f; });
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(pickers.startFolder(PickerKind::Shortcuts), dir.path());
    // A second start of the same kind is not asked again: asked holds Shortcuts once.
    EXPECT_EQ(pickers.startFolder(PickerKind::Shortcuts), dir.path());
    EXPECT_EQ(pickers.startFolder(PickerKind::Backups), QDir::homePath());
    EXPECT_EQ(asked, (QList<PickerKind>{PickerKind::Shortcuts, PickerKind::Backups}));
    pickers.remember(PickerKind::Shortcuts, QStringLiteral("/usr"));
    // Remembering the same folder twice is handed on once: kept has a single "0 /usr".
    pickers.remember(PickerKind::Shortcuts, QStringLiteral("/usr"));
    pickers.remember(PickerKind::Backups, QStringLiteral("/tmp"));
    EXPECT_EQ(pickers.startFolder(PickerKind::Shortcuts), QStringLiteral("/usr"));
    EXPECT_EQ(pickers.startFolder(PickerKind::Backups), QStringLiteral("/tmp"));
    // The pictures' folder is its own: still the one kept, asked now.
    EXPECT_EQ(pickers.startFolder(PickerKind::Pictures), dir.path());
    // Shortcuts and Backups convert to 0 and 2 as ints, which gives the prefixes here.
    EXPECT_EQ(kept, (QStringList{QStringLiteral("0 /usr"), QStringLiteral("2 /tmp")}));
}

TEST(Pickers, FiltersInQtsForm)
{
    // "*.*" is every file, those without a dot too.
    // A description that carries its patterns loses them, so they are not shown twice.
    EXPECT_EQ(platform::qtFileFilter(QStringLiteral("所有文件(*.*)|*.*")), QStringLiteral("所有文件 (*)"));
    // Pairs are joined with ";;". Semicolon-separated patterns become space-separated inside the
    // brackets.
    EXPECT_EQ(platform::qtFileFilter(QStringLiteral("图片|*.png;*.ico|所有文件|*.*")),
              QStringLiteral("图片 (*.png *.ico);;所有文件 (*)"));
}
