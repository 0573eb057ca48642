/*
 * Checks reading and writing the settings record file. writeRecords lays out a file with one value
 * per record, and read() parses it with readSettings the way a start does. writeSetting and
 * writeNamedSetting change the file through a RecordFileService, which is flushed before the next
 * read is expected to see the change. The cases cover odd, missing and short contents, which fall
 * back to first-start values, the gap filled when a record past the end is written, and named
 * settings kept after the numbered ones. A last test covers choosing a valid shown category.
 */
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "store/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    // Each value becomes a one-field record in the given order, so the first is the window width
    // and the tenth the moving lock.
    void writeRecords(const QStringList &values)
    {
        RecordFileService files;
        ASSERT_TRUE(files.create(m_paths.settingsFile(), schema::settingsFields()));
        ASSERT_TRUE(files.open(m_paths.settingsFile()).ok());
        files.makeCurrent(m_paths.settingsFile());
        for (const QString &v : values)
            files.append({v});
    }
    StoredSettings read()
    {
        RecordFileService files;
        return readSettings(files, m_paths);
    }

    QTemporaryDir m_dir;
    // Initialised from m_dir's path, so it has to follow m_dir.
    DataPaths m_paths{m_dir.path()};
    void SetUp() override { QDir().mkpath(m_paths.dataDir()); }
};

TEST_F(SettingsTest, ReadsEveryRecord)
{
    // The ninth record '2' reads as not always on top, and the tenth as moving locked.
    writeRecords({"300", "600", "2", "255", "65280", "120", "80", "搜索", "2", "真"});
    const StoredSettings s = read();
    EXPECT_EQ(s.windowWidth, 300);
    EXPECT_EQ(s.windowHeight, 600);
    EXPECT_EQ(s.shownCategory, 2);
    EXPECT_EQ(s.defaultTitleColour, 255);
    EXPECT_EQ(s.hoverTitleColour, 65280);
    EXPECT_EQ(s.windowLeft, 120);
    EXPECT_EQ(s.windowTop, 80);
    EXPECT_EQ(s.lastSearch, QStringLiteral("搜索"));
    EXPECT_FALSE(s.alwaysOnTop);
    EXPECT_TRUE(s.movingLocked);
}

// The desktop's keys: a file of an older start (ten records) gets the first-start keys; an
// empty show/hide key is no key, kept as it is.
TEST_F(SettingsTest, DesktopKeysComeWithTheirDefaults)
{
    writeRecords({"300", "600", "2", "255", "65280", "120", "80", "", "1", "假"});
    StoredSettings s = read();
    EXPECT_EQ(s.showHideHotkey, QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_FALSE(s.shortcutHotkeys);
    {
        RecordFileService files;
        ASSERT_TRUE(writeSetting(files, m_paths, int(Setting::ShortcutHotkeys), schema::kTrue));
        // Writing ShortcutHotkeys has filled the records before it with first-start values, so the
        // show/hide key is now stored in its record.
        ASSERT_TRUE(files.goTo(int(Setting::ShowHideHotkey)));
        EXPECT_EQ(files.readField(1), QStringLiteral("Ctrl+Alt+Space")); // the gap filled
        // An empty key written on purpose reads back as empty, not as the default.
        ASSERT_TRUE(writeSetting(files, m_paths, int(Setting::ShowHideHotkey), QString()));
        ASSERT_TRUE(files.flush().ok());
    }
    s = read();
    EXPECT_EQ(s.showHideHotkey, QString());
    EXPECT_TRUE(s.shortcutHotkeys);
    EXPECT_EQ(firstStartSettings().size(), kSettingCount);
}

TEST_F(SettingsTest, OddValuesFallBackToSoundOnes)
{
    // In the first case, width 1000 comes back as 460, height 100 as 400, and negative positions
    // as 0. An unparsable or empty width and height fall back to 260 and 500. Across these cases a
    // ninth record of '1', or none at all, means on top and '3' does not, and of the tenth-record
    // values only '真' locks moving.
    const struct
    {
        QStringList records;
        int width, height, left, top;
        bool onTop, locked;
    } cases[] = {
        {{"1000", "100", "1", "0", "0", "-30", "-1", "", "1", "假"}, 460, 400, 0, 0, true, false},
        {{"abc", "", "x", "0", "0", "7", "9", "", "3", "yes"}, 260, 500, 7, 9, false, false},
        {{"300", "450"}, 300, 450, 50, 50, true, false}, // a shortened file
        {{}, 260, 500, 50, 50, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.records.join(u',').toStdString());
        writeRecords(c.records);
        const StoredSettings s = read();
        EXPECT_EQ(s.windowWidth, c.width);
        EXPECT_EQ(s.windowHeight, c.height);
        EXPECT_EQ(s.windowLeft, c.left);
        EXPECT_EQ(s.windowTop, c.top);
        EXPECT_EQ(s.alwaysOnTop, c.onTop);
        EXPECT_EQ(s.movingLocked, c.locked);
    }
}

TEST_F(SettingsTest, AMissingOrUnreadableFileGivesFirstStartValues)
{
    // With no file at all, the height is the first-start value.
    EXPECT_EQ(read().windowHeight, 500);
    QFile junk(m_paths.settingsFile());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Content that is no record file falls back to first-start values as a whole.
    junk.write("garbage");
    junk.close();
    const StoredSettings s = read();
    EXPECT_EQ(s.windowWidth, 260);
    EXPECT_EQ(s.hoverTitleColour, 16711680);
    EXPECT_TRUE(s.alwaysOnTop);
}

TEST_F(SettingsTest, WritingIntoAShortenedFileRestoresTheGap)
{
    writeRecords({"300"});
    RecordFileService files;
    // WindowTop lies past the single record, so the records in between are restored with
    // first-start values, which gives height 500.
    ASSERT_TRUE(writeSetting(files, m_paths, int(Setting::WindowTop), QStringLiteral("77")));
    ASSERT_TRUE(files.flush().ok());
    const StoredSettings s = read();
    EXPECT_EQ(s.windowWidth, 300);
    EXPECT_EQ(s.windowHeight, 500);
    EXPECT_EQ(s.windowTop, 77);
    EXPECT_TRUE(s.pinyinMatching);
    // A record number past kLastSetting is refused.
    EXPECT_FALSE(writeSetting(files, m_paths, kLastSetting + 1, QStringLiteral("x")));
}

TEST_F(SettingsTest, PinyinMatchingIsOnUnlessStoredOff)
{
    writeRecords({"300"});
    RecordFileService files;
    ASSERT_TRUE(writeSetting(files, m_paths, int(Setting::PinyinMatching), schema::kFalse));
    ASSERT_TRUE(files.flush().ok());
    EXPECT_FALSE(read().pinyinMatching);
    // The records between the tenth and this one were added empty, and read as their defaults.
    EXPECT_EQ(read().windowTop, 50);
    ASSERT_TRUE(writeSetting(files, m_paths, int(Setting::PinyinMatching), schema::kTrue));
    ASSERT_TRUE(files.flush().ok());
    EXPECT_TRUE(read().pinyinMatching);
}

// Settings after the first ten are found by name, so two of them never share a record; the
// first ten stay as they are, and a shortened file gets its first-start values back first.
TEST_F(SettingsTest, NamedSettingsLiveAfterTheNumberedOnesAndAreFoundByName)
{
    // Starts from a two-record file; the named settings must still land after every numbered
    // record.
    writeRecords({"300", "600"});
    {
        RecordFileService files;
        EXPECT_EQ(readNamedSetting(files, m_paths, "picker.folder"), QString());
        ASSERT_TRUE(writeNamedSetting(files, m_paths, "picker.folder", "/home/甲"));
        ASSERT_TRUE(writeNamedSetting(files, m_paths, "other", "x=y"));
        ASSERT_TRUE(writeNamedSetting(files, m_paths, "picker.folder", "/tmp"));
        ASSERT_TRUE(files.flush().ok());
    }
    RecordFileService files;
    EXPECT_EQ(readNamedSetting(files, m_paths, "picker.folder"), "/tmp");
    EXPECT_EQ(readNamedSetting(files, m_paths, "other"), "x=y");
    // A name matches only whole, so the prefix finds nothing.
    EXPECT_EQ(readNamedSetting(files, m_paths, "picker"), QString());
    files.makeCurrent(m_paths.settingsFile());
    // The count is every numbered record, restored up to kLastSetting, plus one record per
    // distinct name; writing 'picker.folder' twice kept a single record.
    EXPECT_EQ(files.recordCount(), kLastSetting + 2);
    EXPECT_EQ(read().windowWidth, 300);
    EXPECT_EQ(read().shownCategory, 1);
}

TEST(ValidCategory, FallsBackToTheFirst)
{
    // A stored category inside 1..count is kept. Anything else gives 1, as does any value when
    // count is 0.
    const struct
    {
        int stored, count, shown;
    } cases[] = {{2, 3, 2}, {3, 3, 3}, {4, 3, 1}, {0, 3, 1}, {-2, 3, 1}, {1, 0, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(validCategory(c.stored, c.count), c.shown) << c.stored << " of " << c.count;
}

} // namespace
