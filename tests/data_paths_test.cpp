/*
 * Checks how DataPaths names the files of a data folder and the rules built on those names. It
 * covers the fixed and numbered record files below sjk/, how an icon address is turned into a file
 * path for a category or a shortcut, which exact names count as the folder's own files, and how a
 * synchronisation tool's copy is traced back to the file it copies. Each test stands alone, with
 * no shared state.
 */
#include "store/data_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DataPaths, NamesTheRecordFiles)
{
    // The trailing slash of the program folder does not show up doubled in any expected path.
    const DataPaths p(QStringLiteral("/opt/kandrelo/"));
    EXPECT_EQ(p.settingsFile(), "/opt/kandrelo/sjk/bcsj.sjk");
    EXPECT_EQ(p.categoryFile(), "/opt/kandrelo/sjk/lbzl.sjk");
    EXPECT_EQ(p.sectionFile(12), "/opt/kandrelo/sjk/lb12lmzl.sjk");
    EXPECT_EQ(p.shortcutFile(3, 10), "/opt/kandrelo/sjk/lb3lm10sj.sjk");
    EXPECT_EQ(p.usageFile(), "/opt/kandrelo/sjk/sypl.sjk");
    EXPECT_EQ(p.sortScratchFile(), "/opt/kandrelo/sjk/ls.sjk");
    EXPECT_EQ(p.parkedSectionFile(2), "/opt/kandrelo/sjk/lb2lmzl(s).sjk");
    EXPECT_EQ(p.parkedShortcutFile(2, 1), "/opt/kandrelo/sjk/lb2lm1sj(s).sjk");
}

TEST(DataPaths, ResolvesIconAddresses)
{
    QTemporaryDir dir;
    const DataPaths p(dir.path());
    // The icons are made under <folder>/tub, so the expected paths built from iconDir() match only
    // if it names that folder.
    QDir().mkpath(p.iconDir() + "/lbtb");
    for (const char *file : {"/tub/url.ico", "/tub/lbtb/desk.ico", "/tub/lbtb/Folder.ico"}) {
        QFile f(dir.path() + QString::fromUtf8(file));
        // Opening for writing creates an empty file; only its existence matters to the lookup.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString tub = p.iconDir();
    // Each case gives an address, the icon path expected for a category, and the icon path
    // expected for a shortcut.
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
    // "&" addresses resolve for categories only and "#" addresses for shortcuts only; any other
    // address comes back unchanged. "&folder" finds Folder.ico, so the lookup takes an existing
    // file's spelling, while "&missing" still gets a path.
    for (const auto &c : cases) {
        EXPECT_EQ(p.categoryIcon(c.address), c.category) << c.address.toStdString();
        EXPECT_EQ(p.shortcutIcon(c.address), c.shortcut) << c.address.toStdString();
    }
}

} // namespace

// The one rule for which files of a data folder are ours: the whole name, exactly.
TEST(DataPaths, DataFileNamesAreExactlyOurs)
{
    struct Name
    {
        const char16_t *name;
        bool ours;
        int category;
        int section;
    };
    // The category and section numbers are 0 for a name with no such part. Leading zeros, zero,
    // ten digits, an uppercase extension, a parked "(s)" file and the scratch ls.sjk are all
    // refused, while nine digits are taken.
    const Name names[] = {
        {u"bcsj.sjk", true, 0, 0},
        {u"lbzl.sjk", true, 0, 0},
        {u"lb1lmzl.sjk", true, 1, 0},
        {u"lb12lm3sj.sjk", true, 12, 3},
        {u"lb123456789lm1sj.sjk", true, 123456789, 1},
        {u"sypl.sjk", true, 0, 0}, // the launch counts
        {u"sypl.sjk.tmp-a1B2c3", false, 0, 0},
        {u"Sypl.sjk", false, 0, 0},
        {u"lbzl.sjk\n", false, 0, 0}, // a line break after the name
        {u"\nlbzl.sjk", false, 0, 0},
        {u"lb01lmzl.sjk", false, 0, 0},
        {u"lb0lmzl.sjk", false, 0, 0},
        {u"lb1lm0sj.sjk", false, 0, 0},
        {u"lb1234567890lmzl.sjk", false, 0, 0},
        {u"lb1lmzl.SJK", false, 0, 0},
        {u"lb1lm2sj(s).sjk", false, 0, 0},
        {u"ls.sjk", false, 0, 0},
        {u"lb1lm2sj.sjk.tmp-a1B2c3", false, 0, 0},
        {u".kandrelo-new.0123abcd.lbzl.sjk", false, 0, 0},
        {u"lb4lm2sj (1).sjk", false, 0, 0},
    };
    // parseDataFileName and isDataFileName have to agree on every name.
    for (const Name &n : names) {
        const QString name = QString::fromUtf16(n.name);
        const auto parsed = parseDataFileName(name);
        EXPECT_EQ(parsed.has_value(), n.ours) << name.toStdString();
        EXPECT_EQ(isDataFileName(name), n.ours) << name.toStdString();
        if (parsed) {
            EXPECT_EQ(parsed->category, n.category) << name.toStdString();
            EXPECT_EQ(parsed->section, n.section) << name.toStdString();
        }
    }
}

TEST(DataPaths, CopiesFromSyncToolsNameTheFileInUse)
{
    // A null name in use means the name is not a sync copy. A stray line break, a non-data base
    // name or a suffix after ".sjk" is never taken for one.
    const std::pair<const char16_t *, const char16_t *> names[] = {
        {u"lb1lm2sj.sync-conflict-20261214-101010-ABCDEFG.sjk", u"lb1lm2sj.sjk"}, // Syncthing
        {u"lb4lm2sj (1).sjk", u"lb4lm2sj.sjk"},                  // Dropbox, Google Drive
        {u"lbzl (conflicted copy 2026-12-14).sjk", u"lbzl.sjk"}, // Dropbox
        {u"lbzl (Bob's conflicted copy 2026-12-14).sjk", u"lbzl.sjk"},
        {u"bcsj (conflicted copy 2026-12-14 101010).sjk", u"bcsj.sjk"}, // Nextcloud
        {u"lb2lmzl_conflict-20261214-101010.sjk", u"lb2lmzl.sjk"},      // ownCloud
        {u"lb3lm1sj-LAPTOP-7QK.sjk", u"lb3lm1sj.sjk"},                  // OneDrive
        {u"sypl (1).sjk", u"sypl.sjk"},
        {u"lb1lm2sj.sjk", nullptr},
        {u"lb1lm2sj(s).sjk", nullptr},
        {u"lb1lm2sj.sjk.tmp-a1B2c3", nullptr},
        {u"lb1lm2sj.sjk (1)", nullptr},
        {u"lb01lm2sj (1).sjk", nullptr},
        {u"lb1lm2sj (1\n).sjk", nullptr},
        {u"notes (1).sjk", nullptr},
        {u"lb1lm2sj-.sjk", nullptr},
    };
    // The name in use is compared only when both sides have one.
    for (const auto &[name, copyOf] : names) {
        const auto found = syncCopyOf(QString::fromUtf16(name));
        EXPECT_EQ(found.has_value(), copyOf != nullptr) << QString::fromUtf16(name).toStdString();
        if (found && copyOf) {
            EXPECT_EQ(*found, QString::fromUtf16(copyOf));
        }
    }
}
