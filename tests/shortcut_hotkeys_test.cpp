#include "shortcuts/shortcut_hotkeys.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString parsed(const QString &text)
{
    const std::optional<QKeyCombination> key = parseHotkey(text);
    return key ? hotkeyText(*key) : QStringLiteral("-");
}

QStringList shortcut(const QString &title, const QString &hotkey)
{
    return {title, QStringLiteral("/bin/true"), QString(), QStringLiteral("0"), QString(), hotkey};
}

void write(const QString &path, const FieldList &fields, const QList<QStringList> &records)
{
    RecordFileService files;
    ASSERT_TRUE(files.create(path, fields));
    ASSERT_TRUE(files.open(path).ok());
    files.makeCurrent(path);
    for (const QStringList &r : records)
        files.append(r);
    ASSERT_TRUE(files.flush().ok());
}

} // namespace

TEST(ParseHotkey, ReadsWhatPeopleWriteAndRefusesPlainKeys)
{
    const struct
    {
        const char *text;
        const char *key; // "-": no hotkey
    } cases[] = {
        {"Ctrl+Alt+N", "Ctrl+Alt+N"},
        {"ctrl+alt+n", "Ctrl+Alt+N"},
        {"  Ctrl + Shift + F5 ", "Ctrl+Shift+F5"},
        {"Ctrl＋Alt＋Space", "Ctrl+Alt+Space"},
        {"Ctrl　＋　Alt　+ K", "Ctrl+Alt+K"}, // full-width spaces as a Chinese keyboard types them
        {"Ctrl + +", "Ctrl++"},
        {"Meta+E", "Meta+E"},
        {"Alt+F4", "Alt+F4"},
        {"Ctrl+Alt+Del", "Ctrl+Alt+Del"},
        {"Ctrl+Shift+!", "Ctrl+Shift+!"},
        {"", "-"},
        {"N", "-"},           // a plain key would be taken from every program
        {"Shift+F5", "-"},    // so would a shifted one
        {"F5", "-"},
        {"Ctrl+Alt", "-"},    // modifiers only
        {"Ctrl+A, Ctrl+B", "-"}, // two keys one after the other
        {"Ctrl+Alt+Nope", "-"},
        {"每天 9:00", "-"},
        {"[最大]", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsed(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

// Key names in the language of Qt's loaded translation are read as well.
TEST(ParseHotkey, ReadsChineseKeyNamesWhereQtKnowsThem)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QTranslator qt;
    if (!qt.load(QLocale(QStringLiteral("zh_CN")), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Chinese texts are not installed";
    QCoreApplication::installTranslator(&qt);
    EXPECT_EQ(parsed(QStringLiteral("Ctrl+Alt+空格")), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(parsed(QStringLiteral("Ctrl+Alt+N")), QStringLiteral("Ctrl+Alt+N"));
    QCoreApplication::removeTranslator(&qt);
}

// Two categories: the first shortcut with a key keeps it; the show/hide key is nobody's; blank
// texts are nobody's business; everything else is an issue, once.
TEST(PlanShortcutHotkeys, KeepsTheFirstOfEachKeyAndListsTheRest)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.path());
    QDir().mkpath(paths.dataDir());
    write(paths.categoryFile(), schema::categoryFields(), {{"办公", "&a", "1"}, {"工具", "&b", "1"}});
    write(paths.sectionFile(1), schema::sectionFields(), {{"文档"}, {"程序"}});
    write(paths.sectionFile(2), schema::sectionFields(), {{"系统"}});
    write(paths.shortcutFile(1, 1), schema::shortcutFields(),
          {shortcut("记事本", "Ctrl+Alt+N"), shortcut("无", ""), shortcut("计划", "每天 9:00")});
    // Section 2 of category 1 has no file.
    write(paths.shortcutFile(2, 1), schema::shortcutFields(),
          {shortcut("终端", "ctrl + alt + t"), shortcut("第二个记事本", "Ctrl+Alt+N"),
           shortcut("显示", "Ctrl+Alt+Space")});

    RecordFileService files;
    const HotkeyPlan plan = planShortcutHotkeys(files, paths, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space));
    ASSERT_EQ(plan.keys.size(), 2);
    EXPECT_EQ(plan.keys[0].title, QStringLiteral("记事本"));
    EXPECT_EQ(plan.keys[0].place, (ShortcutPlace{1, 1, 1}));
    EXPECT_EQ(plan.keys[1].title, QStringLiteral("终端"));
    EXPECT_EQ(plan.keys[1].text, QStringLiteral("ctrl + alt + t")); // the user's text, as written
    EXPECT_EQ(plan.keys[1].key, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_T));

    ASSERT_EQ(plan.issues.size(), 3);
    EXPECT_EQ(plan.issues[0].kind, HotkeyIssue::NotAKey);
    EXPECT_EQ(plan.issues[0].place, (ShortcutPlace{1, 1, 3}));
    EXPECT_EQ(plan.issues[1].kind, HotkeyIssue::Duplicate);
    EXPECT_EQ(plan.issues[1].otherTitle, QStringLiteral("记事本"));
    EXPECT_EQ(plan.issues[2].kind, HotkeyIssue::Duplicate);
    EXPECT_EQ(plan.issues[2].otherTitle, QStringLiteral("显示/隐藏 Kandrelo"));

    // Saving the first notepad concerns the duplicate too; saving the terminal concerns nothing.
    EXPECT_EQ(issuesOf(plan.issues, {1, 1, 1}).size(), 1);
    EXPECT_TRUE(issuesOf(plan.issues, {2, 1, 1}).isEmpty());
    EXPECT_EQ(hotkeyNotice({}), QString());
    EXPECT_EQ(hotkeyNotice(plan.issues),
              QStringLiteral("以下快捷方式的热键没有启用：\n"
                             "「计划」 每天 9:00：不是可用的热键（需含 Ctrl、Alt 或 Win 键，如 Ctrl+Alt+N）\n"
                             "「第二个记事本」 Ctrl+Alt+N：与「记事本」的热键重复\n"
                             "「显示」 Ctrl+Alt+Space：与「显示/隐藏 Kandrelo」的热键重复"));
}
