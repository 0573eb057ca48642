/*
 * Tests the icon library's pure helpers and its file operations. These cover label shortening by
 * GBK byte count, listing .ico names in a folder, laying icons out in rows and finding the scroll
 * range, importing icon files with per-file refusal reasons, and putting back the default folder
 * icon. The file tests use throwaway directories and build real .ico bytes with tinyIcon, so a
 * copied file can be told from another by its contents.
 */
#include "categories/icon_library.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A one-picture .ico file holding a 16x16 PNG of one colour.
QByteArray tinyIcon(char mark)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // The red channel takes the mark, so icons made with different marks differ in their bytes and
    // a comparison shows which one a file holds.
    image.fill(qRgb(mark, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // ICO header, little-endian: two reserved zero bytes, type 1 for an icon, and a count of one
    // picture.
    QByteArray b("\0\0\1\0\1\0", 6);
    // The directory entry is 16 bytes. Width and height are 16, planes 1 at byte 4, 32 bits per
    // pixel at byte 6, the PNG's size at byte 8, and its offset at byte 12.
    QByteArray entry(16, '\0');
    entry[0] = 16;
    entry[1] = 16;
    entry[4] = 1;
    entry[6] = 32;
    qToLittleEndian<quint32>(quint32(png.size()), entry.data() + 8);
    // 22 is the 6-byte header plus the one 16-byte entry, so the PNG data starts right after the
    // directory.
    qToLittleEndian<quint32>(22, entry.data() + 12);
    return b + entry + png;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on and
    // fails later on the file's contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, which never equal an icon, so the
    // comparison fails instead of the test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(IconLibrary, LabelsAreCutByGbkBytes)
{
    // Names of up to 6 GBK bytes stay whole. Longer ones keep at most 5 bytes without splitting a
    // character, then "..". For example, "abcdefg" is 7 bytes and becomes "abcde..". "汉字汉字" is 8
    // bytes, and since 5 bytes would split the third character, 4 are kept. "a汉字汉" keeps 1+2+2=5.
    const struct
    {
        const char *name, *label;
    } cases[] = {
        {"desk", "desk"},       {"abcdef", "abcdef"},   {"abcdefg", "abcde.."},
        {"汉字汉", "汉字汉"},   {"汉字汉字", "汉字.."}, // 5 bytes would split the third character
        {"a汉字汉", "a汉字.."}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(iconlibrary::label(QString::fromUtf8(c.name)), QString::fromUtf8(c.label)) << c.name;
}

TEST(IconLibrary, ListsIconNamesUpToTheLastDot)
{
    QTemporaryDir dir;
    // Every file gets real icon bytes, so readme.txt is left out by its extension alone, not by
    // its contents.
    for (const char *f : {"desk.ico", "a.b.ico", "readme.txt", "UPPER.ICO"})
        write(dir.filePath(QString::fromUtf8(f)), tinyIcon('x'));
    // A folder whose name ends in .ico must not be listed as an icon.
    QDir(dir.path()).mkdir(QStringLiteral("sub.ico"));
    // Only the part before the last dot is kept ("a.b.ico" gives "a.b"). Extensions match
    // regardless of case, and the order ignores case, since "UPPER" sorts after "desk".
    EXPECT_EQ(iconlibrary::iconNames(dir.path()), (QStringList{QStringLiteral("a.b"), QStringLiteral("desk"), QStringLiteral("UPPER")}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_EQ(iconlibrary::iconNames(dir.filePath(QStringLiteral("missing"))), QStringList());
}

TEST(IconLibrary, IconsWrapBeforeTheRightEdgeAndTheLastLineCanBeScrolledIn)
{
    const int p = iconlibrary::pitch(12); // 67
    EXPECT_EQ(p, 67);
    const QList<QPoint> at = iconlibrary::positions(6, p, 285, 0);
    EXPECT_EQ(at, (QList<QPoint>{{5, 5}, {72, 5}, {139, 5}, {206, 5}, {5, 31}, {72, 31}}));
    // A scroll of 20 moves every icon up by 20, so the second icon's y of 5 becomes -15.
    EXPECT_EQ(iconlibrary::positions(2, p, 285, 20).constLast(), QPoint(72, -15));

    EXPECT_EQ(iconlibrary::scrollMaximum(32, p, 285, 210), 0); // 8 lines: last top 187, bottom 208
    // With 33 icons a ninth line is needed, so the scroll range is positive, and at its maximum
    // the last icon's bottom lies within the 210-pixel height.
    const int max = iconlibrary::scrollMaximum(33, p, 285, 210);
    const QPoint last = iconlibrary::positions(33, p, 285, max).constLast();
    EXPECT_GT(max, 0);
    EXPECT_LE(last.y() + iconlibrary::kIconSize, 210);
}

TEST(IconLibrary, ImportCopiesIconsAndNamesWhatItRefused)
{
    QTemporaryDir from, lbtb;
    write(from.filePath(QStringLiteral("new.ico")), tinyIcon('n'));
    write(from.filePath(QStringLiteral("Caps.ICO")), tinyIcon('c'));
    write(from.filePath(QStringLiteral("desk.ico")), tinyIcon('d'));
    write(from.filePath(QStringLiteral("fake.ico")), QByteArray("not an icon at all"));
    write(lbtb.filePath(QStringLiteral("desk.ico")), tinyIcon('o'));

    // Five sources: two good icons, one whose name is already taken in the target, one that is not
    // an icon, and one that does not exist.
    const iconlibrary::ImportResult r = iconlibrary::import(
        {from.filePath(QStringLiteral("new.ico")), from.filePath(QStringLiteral("Caps.ICO")),
         from.filePath(QStringLiteral("desk.ico")), from.filePath(QStringLiteral("fake.ico")),
         from.filePath(QStringLiteral("gone.ico"))},
        lbtb.path());
    // Only new.ico and Caps.ico are counted.
    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(read(lbtb.filePath(QStringLiteral("new.ico"))), tinyIcon('n'));
    // The copy is named with a lower-case extension, and its bytes are unchanged.
    EXPECT_EQ(read(lbtb.filePath(QStringLiteral("Caps.ico"))), tinyIcon('c'));
    EXPECT_EQ(read(lbtb.filePath(QStringLiteral("desk.ico"))), tinyIcon('o')); // the one in use stays
    // Contents that are not an icon are not copied, whatever the file is named.
    EXPECT_FALSE(QFile::exists(lbtb.filePath(QStringLiteral("fake.ico"))));
    // The message gives the count, then one line per refused file with its reason, in the order
    // given. A missing source gets the same reason as a file that is not an icon.
    EXPECT_EQ(iconlibrary::importMessage(r),
              QStringLiteral("导入2个图标成功!!\r\n以下文件没有导入：\r\n"
                             "desk.ico：已有同名图标，未替换\r\nfake.ico：不是图标文件\r\ngone.ico：不是图标文件"));
    // With nothing refused, only the count line is written.
    EXPECT_EQ(iconlibrary::importMessage({3, {}}), QStringLiteral("导入3个图标成功!!"));
}

// Files no icon can come from are refused at once with the reason, never waited on or read
// without end: a named pipe (no writer ever comes), a link to an endless device, a file far
// larger than any icon that starts like one.
TEST(IconLibrary, ImportRefusesPipesDevicesAndHugeFiles)
{
    QTemporaryDir from, lbtb;
    const QString pipe = from.filePath(QStringLiteral("pipe.ico"));
    // A FIFO with no writer would block any read of it forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = from.filePath(QStringLiteral("zero.ico"));
    // A link to a device that never ends, whose name makes it look like an icon.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = from.filePath(QStringLiteral("huge.ico"));
    write(huge, tinyIcon('h'));
    ASSERT_TRUE(QFile::resize(huge, 1LL << 30)); // sparse: costs no disk

    // Each of the three is refused with its own reason, in input order, and none is read through.
    const iconlibrary::ImportResult r = iconlibrary::import({pipe, zero, huge}, lbtb.path());
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.refused, (QStringList{QStringLiteral("pipe.ico: 不是普通文件"), QStringLiteral("zero.ico: 不是普通文件"),
                                      QStringLiteral("huge.ico: 文件太大")}));
    // Nothing, not even a partial copy, is left in the target.
    EXPECT_TRUE(QDir(lbtb.path()).isEmpty());
}

// The folder icon new categories are given is put back only when missing, and a failure says
// what to do instead of passing silently.
TEST(IconLibrary, TheFolderIconIsPutBackOnlyWhenMissing)
{
    QTemporaryDir dir;
    const QString shipped = dir.filePath(QStringLiteral("shipped.ico"));
    write(shipped, tinyIcon('f'));
    // Neither tub nor lbtb exists yet, so the first restore must create both folders.
    const QString lbtb = dir.filePath(QStringLiteral("tub/lbtb"));

    // An empty string means success.
    EXPECT_EQ(iconlibrary::restoreFolderIcon(lbtb, shipped), QString());
    EXPECT_EQ(read(lbtb + QStringLiteral("/Folder.ico")), tinyIcon('f'));
    write(lbtb + QStringLiteral("/Folder.ico"), tinyIcon('u')); // the user's own
    EXPECT_EQ(iconlibrary::restoreFolderIcon(lbtb, shipped), QString());
    EXPECT_EQ(read(lbtb + QStringLiteral("/Folder.ico")), tinyIcon('u'));
    // The second call neither replaced the user's icon nor left any other file beside it.
    EXPECT_EQ(QDir(lbtb).entryList(QDir::Files), QStringList{QStringLiteral("Folder.ico")});

    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    write(blocked, "a file where the folder should be");
    // The parent is a regular file, so the folder cannot be made. The returned text must name the
    // icon and ask the user to check.
    const QString failure =
        iconlibrary::restoreFolderIcon(blocked + QStringLiteral("/lbtb"), shipped);
    EXPECT_TRUE(failure.contains(QStringLiteral("Folder.ico")) &&
                failure.contains(QStringLiteral("请确认")))
        << failure.toStdString();
}

} // namespace
