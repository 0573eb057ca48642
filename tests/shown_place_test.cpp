#include "platform/shell.h"
#include "shortcuts/quick_locate.h"
#include "shortcuts/shortcut_search.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "view/shown_place.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kComputer =
    QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
const QString kDocuments =
    QStringLiteral("Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}");
const QString kTrash = QStringLiteral("Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}");
} // namespace

// A title or remark the first start wrote for the place its address still names shows by the
// place's Linux name; anything the user changed shows as it is.
TEST(ShownPlace, FirstStartTextsShowByTheirLinuxNames)
{
    const struct
    {
        QString text, address, shown;
    } cases[] = {
        {"我的电脑", kComputer, "计算机"},
        {"我的文档", kDocuments, "文档"},
        {"回收站", kTrash, "回收站"},
        // Another place's text, or the text beside an address the user changed.
        {"我的电脑", kDocuments, "我的电脑"},
        {"我的电脑", kComputer.toLower(), "我的电脑"},
        {"我的电脑", "/home", "我的电脑"},
        {"我的文档", "Explorer.exe /n,C:\\文档", "我的文档"},
        // A title the user changed, even a little.
        {"我的电脑 ", kComputer, "我的电脑 "},
        {"电脑", kComputer, "电脑"},
        {"", kComputer, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shownTitle(c.text, c.address), c.shown)
            << c.text.toStdString() << " | " << c.address.toStdString();
}

TEST(ShownPlace, EveryShellPlaceHasALinuxNameAndNothingElseHasOne)
{
    EXPECT_EQ(platform::placeName(kComputer), "计算机");
    EXPECT_EQ(platform::placeName("explorer.exe"), "计算机");
    EXPECT_EQ(platform::placeName(kDocuments), "文档");
    EXPECT_EQ(platform::placeName(kTrash), "回收站");
    // The network opens the computer where the desktop has no network:///.
    const QString network =
        platform::placeName("Explorer.exe /n,::{208D2C60-3AEA-1069-A2D7-08002B30309D}");
    EXPECT_TRUE(network == "网络" || network == "计算机") << network.toStdString();
    for (const char *other :
         {"Explorer.exe /n,/home", "Explorer.exe.txt", "/usr/bin/explorer.exe", "trash:///", ""})
        EXPECT_EQ(platform::placeName(QString::fromUtf8(other)), QString()) << other;
}

// What a title or remark box saves: the stored text while it shows what that text shows as
// beside the address saved, else what it shows.
TEST(ShownPlace, ABoxLeftAloneKeepsTheStoredText)
{
    const struct
    {
        QString stored, address, box, saved;
    } cases[] = {
        {"我的电脑", kComputer, "计算机", "我的电脑"},
        {"我的电脑", kComputer, "我的电脑", "我的电脑"},
        {"我的电脑", kComputer, "电脑", "电脑"},
        // With another address the name shown is the user's now.
        {"我的电脑", "/tmp", "计算机", "计算机"},
        {"记事本", "/usr/bin/gedit", "记事本", "记事本"},
        {"记事本", "/usr/bin/gedit", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keptOrTypedTitle(c.stored, c.address, c.box), c.saved) << c.box.toStdString();
}

// Search and quick locate find the places of a real first start by what the user is shown,
// and leave the record file as it was.
TEST(ShownPlace, SearchAndQuickLocateFindThePlacesAsShown)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.path());
    RecordFileService files;
    ASSERT_EQ(prepareRecordFiles(files, paths, {{QStringLiteral("/")}}), std::nullopt);
    const QString file = paths.shortcutFile(1, 1);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();

    const auto titles = [&](const QString &keyword, bool fuzzy, bool pinyin = false) {
        SearchRequest request{keyword, fuzzy, SearchScope::Section, 1, 1, 1, 3, pinyin};
        QStringList found;
        for (const SearchHit &hit : searchShortcuts(files, paths, request))
            found.append(hit.title + u'|' + hit.address);
        return found;
    };
    EXPECT_EQ(titles("计算机", true), QStringList{"计算机|" + kComputer});
    EXPECT_EQ(titles("文档", false), QStringList{"文档|" + kDocuments});
    EXPECT_EQ(titles("回收", true), QStringList{"回收站|" + kTrash});
    EXPECT_EQ(titles("jsj", true, true), QStringList{"计算机|" + kComputer});
    EXPECT_EQ(titles(platform::shownAddress(kTrash), false), QStringList{"回收站|" + kTrash});
    EXPECT_EQ(titles("", true).size(), 3);
    // What the user is not shown finds nothing.
    for (const char *hidden : {"我的电脑", "我的文档", "Explorer", "20D04FE0"})
        EXPECT_EQ(titles(QString::fromUtf8(hidden), true), QStringList()) << hidden;

    QuickLocate locate;
    EXPECT_EQ(locate.find(files, file, QStringLiteral("文档")), 2);
    EXPECT_EQ(locate.status(), QStringLiteral("找到的总数是:1个 目前选中的是第1个"));
    const PinyinMatcher pinyin;
    EXPECT_EQ(locate.find(files, file, QStringLiteral("hsz"), &pinyin), 3);
    EXPECT_EQ(locate.find(files, file, QStringLiteral("我的")), 0);

    ASSERT_TRUE(files.flushAll().ok());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}
