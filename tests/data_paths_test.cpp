#include "store/data_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DataPaths, NamesTheRecordFiles)
{
    const DataPaths p(QStringLiteral("/opt/kandrelo/"));
    EXPECT_EQ(p.settingsFile(), "/opt/kandrelo/sjk/bcsj.sjk");
    EXPECT_EQ(p.categoryFile(), "/opt/kandrelo/sjk/lbzl.sjk");
    EXPECT_EQ(p.sectionFile(12), "/opt/kandrelo/sjk/lb12lmzl.sjk");
    EXPECT_EQ(p.shortcutFile(3, 10), "/opt/kandrelo/sjk/lb3lm10sj.sjk");
    EXPECT_EQ(p.sortScratchFile(), "/opt/kandrelo/sjk/ls.sjk");
    EXPECT_EQ(p.parkedSectionFile(2), "/opt/kandrelo/sjk/lb2lmzl(s).sjk");
    EXPECT_EQ(p.parkedShortcutFile(2, 1), "/opt/kandrelo/sjk/lb2lm1sj(s).sjk");
}

TEST(DataPaths, ResolvesIconAddresses)
{
    QTemporaryDir dir;
    const DataPaths p(dir.path());
    QDir().mkpath(p.iconDir() + "/lbtb");
    for (const char *file : {"/tub/url.ico", "/tub/lbtb/desk.ico", "/tub/lbtb/Folder.ico"}) {
        QFile f(dir.path() + QString::fromUtf8(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString tub = p.iconDir();
    const struct
    {
        QString address, category, shortcut;
    } cases[] = {
        {"&desk", tub + "/lbtb/desk.ico", "&desk"},
        {"&folder", tub + "/lbtb/Folder.ico", "&folder"}, // only the case differs
        {"&missing", tub + "/lbtb/missing.ico", "&missing"},
        {"#url", "#url", tub + "/url.ico"},
        {"/usr/share/x.ico", "/usr/share/x.ico", "/usr/share/x.ico"},
        {"Explorer.exe", "Explorer.exe", "Explorer.exe"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(p.categoryIcon(c.address), c.category) << c.address.toStdString();
        EXPECT_EQ(p.shortcutIcon(c.address), c.shortcut) << c.address.toStdString();
    }
}

} // namespace
