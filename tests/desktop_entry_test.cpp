/*
 * Checks what platform::parseDesktopEntry takes from .desktop bytes held in memory, with no file
 * on disk. The tests cover which localized Name or Icon key wins, where \s escapes are undone and
 * where Exec is kept raw, and that only the [Desktop Entry] group counts. They also check that
 * files which are not desktop entries, or hold a malformed line, give no group and no name.
 */
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

// What a .desktop file's [Desktop Entry] group gives the program, as GIO reads it for the launch.
TEST(DesktopEntry, ValuesAreReadAsTheStandardSays)
{
    // Each case gives the file text, the expected name and the expected icon; an empty expectation
    // means no key gave a value. The expectations rank zh_CN above zh and zh above the plain key,
    // and ignore zh_TW and de. For example, Name[zh_CN]=文件管理器 wins over Name[zh]=文件, and with only
    // zh_TW and de present the plain Files is kept. Case six expects the spaces around = and at
    // the line's end to be dropped, and \s to become a space.
    const struct
    {
        const char *content;
        const char *name;
        const char *icon;
    } cases[] = {
        {"[Desktop Entry]\nName=Files\nName[zh_CN]=文件管理器\nName[zh]=文件\n", "文件管理器", ""},
        {"[Desktop Entry]\nName=Files\nName[zh]=文件\nName[zh_TW]=檔案\n", "文件", ""},
        {"[Desktop Entry]\nName=Files\nName[zh_TW]=檔案\nName[de]=Dateien\n", "Files", ""},
        {"[Desktop Entry]\nIcon=files\nIcon[zh]=files-zh\n", "", "files-zh"},
        {"[Desktop Entry]\nIcon=files\nIcon[zh_CN]=files-cn\nIcon[zh]=files-zh\n", "", "files-cn"},
        {"[Desktop Entry]\nName = Two\\sWords \n", "Two Words", ""},
        // Only the entry's own group counts, wherever it stands.
        {"[Desktop Action new]\nName[zh_CN]=新窗口\n[Desktop Entry]\nName=Terminal\n", "Terminal",
         ""},
        {"# a comment\n\n[Desktop Entry]\nName=Editor\n[Desktop Action new]\nName=New\n", "Editor",
         ""},
    };
    // Each expectation streams the case's content, so a failure names the input that broke it.
    for (const auto &c : cases) {
        const platform::DesktopEntry entry = platform::parseDesktopEntry(QByteArray(c.content));
        EXPECT_TRUE(entry.hasEntryGroup) << c.content;
        EXPECT_EQ(entry.name, QString::fromUtf8(c.name)) << c.content;
        EXPECT_EQ(entry.icon, QString::fromUtf8(c.icon)) << c.content;
    }
}

// Exec keeps its quotes, inner space and %f as written. TryExec and URL have \s turned into a
// space.
TEST(DesktopEntry, ExecStaysAsWrittenAndOtherValuesAreUnescaped)
{
    const platform::DesktopEntry entry = platform::parseDesktopEntry(
        "[Desktop Entry]\nType=Application\nExec=\"/opt/my app/run\" --file %f\n"
        "TryExec=/opt/my\\sapp/run\nURL=https://example.org/a\\sb\n");
    EXPECT_EQ(entry.type, QStringLiteral("Application"));
    EXPECT_EQ(entry.exec, QStringLiteral("\"/opt/my app/run\" --file %f"));
    EXPECT_EQ(entry.tryExec, QStringLiteral("/opt/my app/run"));
    EXPECT_EQ(entry.url, QStringLiteral("https://example.org/a b"));
}

// Files that are no desktop entries give nothing.
TEST(DesktopEntry, OtherFilesGiveNothing)
{
    // The ELF header is split into two literals because "\x7fELF" would read E as a further hex
    // digit of the escape. The last case has the right group header, yet its one line without a
    // key makes the whole file count as no entry.
    for (const char *content : {"", "Name=Files\n", "[Desktop Action new]\nName=New\n",
                                "\x7f"
                                "ELF\x02\x01\x01",
                                "[Desktop Entry]\nthis line is no key\nName=Files\n"}) {
        const platform::DesktopEntry entry = platform::parseDesktopEntry(QByteArray(content));
        EXPECT_FALSE(entry.hasEntryGroup) << content;
        EXPECT_TRUE(entry.name.isEmpty()) << content;
    }
}
