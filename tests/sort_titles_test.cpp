#include "shortcuts/sort_shortcuts.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a section with these titles (the address tells equal titles apart), sorts it by title
// and reads back the addresses in their new order.
QStringList sortedAddresses(const QStringList &titles, bool ascending)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.path());
    const QString section = paths.shortcutFile(1, 1);
    RecordFileService files;
    if (prepareRecordFiles(files, paths, {}) || !files.create(section, schema::shortcutFields()) ||
        !files.open(section).ok() || !files.makeCurrent(section))
        return {QStringLiteral("<no section>")};
    for (qsizetype i = 0; i < titles.size(); ++i)
        files.append({titles[i], QString::number(i + 1)});
    if (!files.flush().ok() || !sortShortcutFile(files, section, SortKey::Title, ascending).ok())
        return {QStringLiteral("<not sorted>")};
    RecordFileService reread;
    if (!reread.open(section).ok() || !reread.makeCurrent(section))
        return {QStringLiteral("<unreadable>")};
    QStringList addresses;
    for (bool more = reread.goFirst(); more; more = reread.skip())
        addresses.append(reread.readField(ShortcutAddress));
    return addresses;
}

} // namespace

// Titles sort the way a Chinese reader looks them up: Han characters by pinyin (GBK's byte
// order put 哔哩哔哩 after 支付宝), Latin letters by the alphabet whatever their case, numbers
// by value; equal titles keep their order both ways.
TEST(SortTitles, PinyinOrderWithStableTies)
{
    const QStringList titles{
        "支付宝",   // 1 zhi
        "哔哩哔哩", // 2 bi
        "爱奇艺",   // 3 ai
        "微信",     // 4 wei
        "百度网盘", // 5 bai
        "10 工具",  // 6
        "9 工具",   // 7
        "mail",     // 8
        "Mail",     // 9 equal to 8 when case is ignored
        "微信",     // 10 equal to 4
        "Chrome",   // 11
    };
    const QStringList up = sortedAddresses(titles, true);
    const QStringList down = sortedAddresses(titles, false);
    ASSERT_EQ(up.size(), titles.size()) << up.join(u' ').toStdString();

    const auto before = [&](const QStringList &order, const char *a, const char *b) {
        return order.indexOf(QString::fromLatin1(a)) < order.indexOf(QString::fromLatin1(b));
    };
    // Han by pinyin: ai, bai, bi, wei, zhi.
    for (const auto &[a, b] : {std::pair{"3", "5"}, {"5", "2"}, {"2", "4"}, {"4", "1"}})
        EXPECT_TRUE(before(up, a, b) && before(down, b, a))
            << a << " before " << b << ": " << up.join(u' ').toStdString();
    // Numbers by value, first; Latin by the alphabet.
    EXPECT_TRUE(before(up, "7", "6") && before(up, "6", "11") && before(up, "11", "8"))
        << up.join(u' ').toStdString();
    // Ties keep the record order, ascending and descending.
    EXPECT_TRUE(before(up, "8", "9") && before(down, "8", "9"));
    EXPECT_TRUE(before(up, "4", "10") && before(down, "4", "10"));
}

// The comparison itself, as the sort uses it.
TEST(SortTitles, CompareTitles)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    };
    const Case cases[] =
        {
            {"哔哩哔哩", "支付宝", -1},
            {"阿里", "安全", -1},
            {"银行", "邮件", -1},
            {"abc", "ABC", 0},
            {"文件2", "文件10", -1},
            {"", "甲", -1},
            {"啊", "z", -1}, // Han before Latin, as the Chinese collation orders scripts
        };
    for (const Case &c : cases) {
        const int got = compareTitles(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}
