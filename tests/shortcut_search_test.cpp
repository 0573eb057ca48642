#include "shortcuts/quick_locate.h"
#include "platform/path_text.h"
#include "shortcuts/shortcut_search.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace {

QStringList shortcut(const QString &title, const QString &address)
{
    return {title, address, QStringLiteral("#icon"), QStringLiteral("0")};
}

// Two categories shown on the bar and a third that is not: 办公 (文档, 程序), 工具 (系统, 空),
// 隐藏 (杂项). Section 空 has no shortcut file.
class ShortcutSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_paths.dataDir());
        write(m_paths.categoryFile(), schema::categoryFields(),
              {{"办公", "&a", "1"}, {"工具", "&b", "1"}, {"隐藏", "&c", "1"}});
        write(m_paths.sectionFile(1), schema::sectionFields(), {{"文档"}, {"程序"}});
        write(m_paths.sectionFile(2), schema::sectionFields(), {{"系统"}, {"空"}});
        write(m_paths.sectionFile(3), schema::sectionFields(), {{"杂项"}});
        write(m_paths.shortcutFile(1, 1), schema::shortcutFields(),
              {shortcut("记事本", "/usr/bin/notepad.exe"), shortcut("画图", "mspaint.exe")});
        write(m_paths.shortcutFile(1, 2), schema::shortcutFields(),
              {shortcut("计算器", "calc.EXE"), shortcut("写字板", "write.exe")});
        write(m_paths.shortcutFile(2, 1), schema::shortcutFields(),
              {shortcut("命令行", "cmd.exe"), shortcut("Exe工具", "/opt/tool"),
               shortcut("", "/opt/untitled")});
        write(m_paths.shortcutFile(3, 1), schema::shortcutFields(),
              {shortcut("隐藏的", "hidden.exe")});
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

    // "title @ location" of each hit, in order.
    QStringList search(SearchScope scope, const QString &keyword, bool fuzzy, int category = 1,
                       int section = 1)
    {
        const QList<SearchHit> hits =
            searchShortcuts(m_files, m_paths, {keyword, fuzzy, scope, category, section, 2, 2});
        QStringList out;
        for (const SearchHit &h : hits)
            out.append(h.title + " @ " + h.location);
        return out;
    }

    // The titles among those asked about that searchFile finds in file, in order.
    QStringList titlesFound(const QString &file, const char *keyword, bool fuzzy, const QStringList &asked)
    {
        QList<SearchHit> hits;
        searchFile(m_files, file, QString::fromUtf8(keyword), fuzzy, QString(), hits);
        QStringList titles;
        for (const SearchHit &h : hits)
            if (asked.contains(h.title))
                titles.append(h.title);
        return titles;
    }

    QTemporaryDir m_dir;
    DataPaths m_paths{m_dir.path()};
    RecordFileService m_files;
};

TEST_F(ShortcutSearchTest, FindsHitsInOrderWithTheirOwnLocations)
{
    const struct
    {
        SearchScope scope;
        QString keyword;
        bool fuzzy;
        int category, section;
        QStringList expected;
    } cases[] = {
        {SearchScope::Section,
         "exe",
         true,
         1,
         1,
         {"记事本 @ 位置: 办公 - 文档", "画图 @ 位置: 办公 - 文档"}},
        {SearchScope::Section, "exe", true, 1, 2, {"写字板 @ 位置: 办公 - 程序"}},
        {SearchScope::Category,
         "exe",
         true,
         1,
         1,
         {"记事本 @ 位置: 办公 - 文档", "画图 @ 位置: 办公 - 文档", "写字板 @ 位置: 办公 - 程序"}},
        // Every category on the bar, in category, section and record order; not the hidden one.
        {SearchScope::All,
         "exe",
         true,
         2,
         1,
         {"记事本 @ 位置: 办公 - 文档", "画图 @ 位置: 办公 - 文档", "写字板 @ 位置: 办公 - 程序",
          "命令行 @ 位置: 工具 - 系统"}},
        // Titles are searched as well as addresses; letters keep their case.
        {SearchScope::All, "Exe", true, 1, 1, {"Exe工具 @ 位置: 工具 - 系统"}},
        {SearchScope::All, "EXE", true, 1, 1, {"计算器 @ 位置: 办公 - 程序"}},
        {SearchScope::All, "记", true, 1, 1, {"记事本 @ 位置: 办公 - 文档"}},
        // Exact: the whole title or the whole address.
        {SearchScope::All, "write.exe", false, 1, 1, {"写字板 @ 位置: 办公 - 程序"}},
        {SearchScope::All, "画图", false, 1, 1, {"画图 @ 位置: 办公 - 文档"}},
        {SearchScope::All, "Write.exe", false, 1, 1, {}},
        {SearchScope::All, "write", false, 1, 1, {}},
        // The keyword is used as typed.
        {SearchScope::All, " cmd", true, 1, 1, {}},
        // Exact and empty: the shortcuts with an empty title or address.
        {SearchScope::All, "", false, 1, 1, {" @ 位置: 工具 - 系统"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(search(c.scope, c.keyword, c.fuzzy, c.category, c.section), c.expected)
            << c.keyword.toStdString() << " scope " << int(c.scope);
    }
}

TEST_F(ShortcutSearchTest, AnEmptyFuzzyKeywordListsTheWholeScope)
{
    EXPECT_EQ(search(SearchScope::Section, "", true).size(), 2);
    EXPECT_EQ(search(SearchScope::Category, "", true).size(), 4);
    EXPECT_EQ(search(SearchScope::All, "", true).size(), 7);
}

TEST_F(ShortcutSearchTest, AHitCarriesItsAddressAndIcon)
{
    const QList<SearchHit> hits =
        searchShortcuts(m_files, m_paths, {"画图", false, SearchScope::Section, 1, 1, 2, 2});
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].address, "mspaint.exe");
    EXPECT_EQ(hits[0].iconAddress, "#icon");
}

TEST_F(ShortcutSearchTest, AMissingShortcutFileGivesNoHitsAndIsNotCreated)
{
    EXPECT_EQ(search(SearchScope::Section, "", true, 2, 2), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_paths.shortcutFile(2, 2)));
    EXPECT_EQ(search(SearchScope::Category, "", true, 2, 1).size(), 3);
}

TEST_F(ShortcutSearchTest, AKeywordMatchesWholeCharactersOfTheStoredTexts)
{
    // In GBK 啊阿 is B0 A1 B0 A2, and the bytes A1 B0 across the two are “; 𠀀 takes four bytes,
    // 95 32 82 36, two of them the digits 2 and 6. Texts written after loading are matched too.
    const QString file = m_paths.shortcutFile(2, 1);
    ASSERT_TRUE(m_files.open(file).ok());
    m_files.makeCurrent(file);
    m_files.append(shortcut("啊阿", "x𠀀y"));
    m_files.append(shortcut("Ab", "/opt/啊阿"));
    const struct
    {
        const char *keyword;
        bool fuzzy;
        QStringList titles;
    } cases[] = {
        {"“", true, {}},
        {"阿", true, {"啊阿", "Ab"}},
        {"2", true, {}},
        {"𠀀", true, {"啊阿"}},
        {"y", true, {"啊阿"}},
        {"ab", true, {}},
        {"啊阿", false, {"啊阿"}},
        {"阿", false, {}},
        {"/opt/啊阿", false, {"Ab"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titlesFound(file, c.keyword, c.fuzzy, {"啊阿", "Ab"}), c.titles) << c.keyword;
}

// A path named in bytes that are no UTF-8 is stored as a file:// URI; it is found as it shows.
TEST_F(ShortcutSearchTest, AnAddressInBytesIsFoundAsItShows)
{
    const QString file = m_paths.shortcutFile(2, 1);
    ASSERT_TRUE(m_files.open(file).ok());
    m_files.makeCurrent(file);
    m_files.append(shortcut("B", platform::pathText("/opt/\xe6\x96\x87\xe4\xbb\xb6\xff.txt")));
    m_files.append(shortcut("U", "file:///opt/%E6%96%87%E4%BB%B6.txt")); // typed: UTF-8, kept as text
    const struct
    {
        const char *keyword;
        bool fuzzy;
        QStringList titles;
    } cases[] = {
        {"文件", true, {"B"}},
        {"/opt/文件\uFFFD.txt", false, {"B"}},
        {"/opt/文件", false, {}},
        {"%E6", true, {"B", "U"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titlesFound(file, c.keyword, c.fuzzy, {"B", "U"}), c.titles) << c.keyword;
}

class QuickLocateTest : public ShortcutSearchTest
{
protected:
    void SetUp() override
    {
        ShortcutSearchTest::SetUp();
        write(m_paths.shortcutFile(1, 1), schema::shortcutFields(),
              {shortcut("记事本", "notepad"), shortcut("计算器", "记"), shortcut("日记", "diary"),
               shortcut("Note", "note")});
        ASSERT_TRUE(m_files.open(m_paths.shortcutFile(1, 1)).ok());
    }
    QuickLocate m_locate;
};

TEST_F(QuickLocateTest, FindsTitlesOnly)
{
    const struct
    {
        QString text;
        QList<int> matches;
        QString status;
    } cases[] = {
        {"记", {1, 3}, "找到的总数是:2个 目前选中的是第1个"},
        {"Note", {4}, "找到的总数是:1个 目前选中的是第1个"},
        {"note", {}, "找到的总数是:0个 目前选中的是第0个"},
        {"diary", {}, "找到的总数是:0个 目前选中的是第0个"},
        {"", {}, "找到的总数是:0个 目前选中的是第0个"},
    };
    for (const auto &c : cases) {
        const int marked = m_locate.find(m_files, m_paths.shortcutFile(1, 1), c.text);
        // Compared as vectors: Qt 6.4 compares two empty QList<int> with memcmp on null data.
        const QList<int> found = m_locate.matches();
        EXPECT_EQ(std::vector<int>(found.begin(), found.end()), std::vector<int>(c.matches.begin(), c.matches.end()))
            << c.text.toStdString();
        EXPECT_EQ(marked, c.matches.value(0)) << c.text.toStdString();
        EXPECT_EQ(m_locate.status(), c.status) << c.text.toStdString();
    }
}

TEST_F(QuickLocateTest, PinyinAddsHitsAndTakesNoneAway)
{
    const struct
    {
        QString text;
        QList<int> matches;
    } cases[] = {
        {"记", {1, 3}}, // as without pinyin
        {"jsb", {1}},
        {"ji", {1, 2, 3}}, // 记事本, 计算器, 日记
        {"N", {4}},
        {"n", {}}, // the title's own letters keep their case
    };
    const PinyinMatcher pinyin;
    for (const auto &c : cases) {
        m_locate.find(m_files, m_paths.shortcutFile(1, 1), c.text, &pinyin);
        const QList<int> found = m_locate.matches();
        EXPECT_EQ(std::vector<int>(found.begin(), found.end()), std::vector<int>(c.matches.begin(), c.matches.end()))
            << c.text.toStdString();
    }
    EXPECT_EQ(m_locate.find(m_files, m_paths.shortcutFile(1, 1), "jsb", nullptr), 0);
}

TEST_F(QuickLocateTest, MostUsedFirstStepsThroughTheHitsByTheirCounts)
{
    const PinyinMatcher pinyin;
    // By address: 记事本 notepad, 计算器 记, 日记 diary, Note note. Equal counts keep record order.
    const QHash<QString, double> counts{{"diary", 3}, {"记", 3}, {"notepad", 0.5}, {"note", 7}};
    EXPECT_EQ(m_locate.find(m_files, m_paths.shortcutFile(1, 1), "ji", &pinyin, &counts), 2);
    EXPECT_EQ(m_locate.matches(), QList<int>({2, 3, 1}));
    EXPECT_EQ(m_locate.next(), QuickLocate::Step::Moved);
    EXPECT_EQ(m_locate.marked(), 3);
    EXPECT_EQ(m_locate.status(), "找到的总数是:3个 目前选中的是第2个");
    // Nothing counted: record order.
    const QHash<QString, double> none;
    m_locate.find(m_files, m_paths.shortcutFile(1, 1), "ji", &pinyin, &none);
    EXPECT_EQ(m_locate.matches(), QList<int>({1, 2, 3}));
}

TEST_F(ShortcutSearchTest, PinyinFindsTitlesInFuzzySearchesOnly)
{
    auto titles = [&](const QString &keyword, bool fuzzy, bool pinyin, FuzzyPairs pairs = 0) {
        SearchRequest request{keyword, fuzzy, SearchScope::All, 1, 1, 2, 2};
        request.pinyin = {pinyin, pairs, DoublePinyin::None};
        QStringList out;
        for (const SearchHit &h : searchShortcuts(m_files, m_paths, request))
            out.append(h.title);
        return out;
    };
    EXPECT_EQ(titles("jsq", true, true), QStringList{"计算器"});
    EXPECT_EQ(titles("jsq", true, false), QStringList{});
    EXPECT_EQ(titles("jsq", false, true), QStringList{});
    // A piece of the title, not only its start: 工具 in "Exe工具"; 画 (hua) and 行 (hang, a
    // second reading of xing) in category order.
    EXPECT_EQ(titles("gj", true, true), QStringList{"Exe工具"});
    EXPECT_EQ(titles("Exegj", true, true), QStringList{"Exe工具"});
    EXPECT_EQ(titles("h", true, true), QStringList({"画图", "命令行"}));
    // The fuzzy pairs chosen act here too: 写字板 (xie zi ban) by "xiezhiban" with z-zh.
    EXPECT_EQ(titles("xiezhiban", true, true, FuzzyZZh), QStringList{"写字板"});
    EXPECT_EQ(titles("xiezhiban", true, true), QStringList{});
    EXPECT_EQ(titles("xiezhiban", true, false, FuzzyZZh), QStringList{});
}

TEST_F(ShortcutSearchTest, MostUsedFirstKeepsTheOrderOfEqualCounts)
{
    QList<SearchHit> hits =
        searchShortcuts(m_files, m_paths, {".exe", true, SearchScope::All, 1, 1, 2, 2});
    auto titles = [&] {
        QStringList out;
        for (const SearchHit &h : std::as_const(hits))
            out.append(h.title);
        return out;
    };
    ASSERT_EQ(titles(), QStringList({"记事本", "画图", "写字板", "命令行"}));
    orderHitsByUse(hits,
                   {{"cmd.exe", 2.5}, {"write.exe", 0.25}, {"mspaint.exe", 2.5}, {"elsewhere", 9}});
    EXPECT_EQ(titles(), QStringList({"画图", "命令行", "写字板", "记事本"}));
    orderHitsByUse(hits, {});
    EXPECT_EQ(titles(), QStringList({"画图", "命令行", "写字板", "记事本"}));
}

TEST(TextRuns, CutTheTitleWhereTheMarksBeginAndEnd)
{
    using Runs = QList<TextRun>;
    const QString title = QStringLiteral("我的微信PC版");
    EXPECT_EQ(textRuns(title, {}), Runs({{title, false}}));
    EXPECT_EQ(textRuns(title, {{2, 2}, {4, 1}}),
              Runs({{"我的", false}, {"微信", true}, {"P", true}, {"C版", false}}));
    EXPECT_EQ(textRuns(title, {{0, 7}}), Runs({{title, true}}));
    // Marks out of order or beyond the text are cut to what makes sense.
    EXPECT_EQ(textRuns(title, {{5, 9}, {1, 1}}), Runs({{"我的微信P", false}, {"C版", true}}));
    EXPECT_EQ(textRuns(QString(), {{0, 3}}), Runs());
    // Shortened where the row ends: "…" after the characters kept, none when nothing was cut.
    const Runs runs = textRuns(title, {{2, 2}});
    EXPECT_EQ(cutRuns(runs, 3), Runs({{"我的", false}, {"微", true}, {"…", false}}));
    EXPECT_EQ(cutRuns(runs, 2), Runs({{"我的", false}, {"…", false}}));
    EXPECT_EQ(cutRuns(runs, 4), Runs({{"我的", false}, {"微信", true}, {"…", false}}));
    EXPECT_EQ(cutRuns(runs, 7), runs);
}

TEST_F(QuickLocateTest, StepsStopAtBothEnds)
{
    EXPECT_EQ(m_locate.next(), QuickLocate::Step::Nothing);
    m_locate.find(m_files, m_paths.shortcutFile(1, 1), "记");
    EXPECT_EQ(m_locate.previous(), QuickLocate::Step::AtFirst);
    EXPECT_EQ(m_locate.next(), QuickLocate::Step::Moved);
    EXPECT_EQ(m_locate.marked(), 3);
    EXPECT_EQ(m_locate.status(), "找到的总数是:2个 目前选中的是第2个");
    EXPECT_EQ(m_locate.next(), QuickLocate::Step::AtLast);
    EXPECT_EQ(m_locate.index(), 2);
    EXPECT_EQ(m_locate.previous(), QuickLocate::Step::Moved);
    EXPECT_EQ(m_locate.marked(), 1);
    EXPECT_EQ(m_locate.previous(), QuickLocate::Step::AtFirst);
}

TEST(LocateFrame, FollowsTheViewMode)
{
    const QRect icon(10, 20, 32, 32);
    const struct
    {
        int mode;
        QRect title, expected; // expected as (left, top) to (right, bottom)
    } cases[] = {
        {3, {0, 55, 52, 12}, QRect(QPoint(-2, 18), QPoint(54, 69))}, // title wider than the icon
        {3, {14, 55, 24, 12}, QRect(QPoint(8, 18), QPoint(44, 69))}, // icon wider
        {2, {}, QRect(QPoint(8, 18), QPoint(44, 54))},
        {4, {}, QRect(QPoint(8, 18), QPoint(44, 54))},
        {1, {47, 22, 60, 12}, QRect(QPoint(8, 18), QPoint(109, 54))},
        {5, {47, 30, 60, 12}, QRect(QPoint(8, 18), QPoint(109, 54))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(locateFrame(c.mode, icon, c.title), c.expected) << "mode " << c.mode;
}

TEST(LocateScrollAnchor, PutsAHiddenRowAtTheTop)
{
    // Rows 37 apart from y = 5; a grid 200 high.
    EXPECT_EQ(locateScrollAnchor(5, 5, 200, 37), std::nullopt);
    EXPECT_EQ(locateScrollAnchor(5, 163, 200, 37), std::nullopt); // 200 - 37: still whole
    // The row at 189 comes to 5: the first row moves up by 184; the anchor is a row above it.
    EXPECT_EQ(locateScrollAnchor(5, 189, 200, 37), 5 - 184 - 37);
    // Scrolled past it: the row at -69 comes down to 5.
    EXPECT_EQ(locateScrollAnchor(-180, -69, 200, 37), -180 + 74 - 37);
}

} // namespace
