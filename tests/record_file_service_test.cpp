/*
 * Tests RecordFileService, the store of record files with fixed named fields, read through a
 * current file and a current record and sealed on disk under a key derived from a password. The
 * tests cover round trips through new service instances, cursor and field bounds, sorting,
 * deletion, refusal of wrong passwords, damaged bytes and forged tables (always leaving the file's
 * bytes as they were), reading the first format, keys prepared ahead, and keys kept across
 * keyrings. contents and overwrite read and write raw bytes; Table and firstFormatFile build file
 * contents by hand so that corner cases can be sealed directly.
 */
#include "store/data_paths.h"
#include "store/gbk_text.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

// Field widths are in bytes; field 1 holds 20, which the append test shows is ten two-byte
// characters.
const FieldList kFields = {{QStringLiteral("标题"), kTextFieldType, 20},
                           {QStringLiteral("地址"), kTextFieldType, 500},
                           {QStringLiteral("颜色"), kTextFieldType, 10}};

// A missing or unreadable file yields an empty array, so it compares equal to an empty file.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here ends only this helper, since GoogleTest's fatal assertions return from the
// function they are in.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class RecordFileServiceTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A file with three records, flushed and closed.
    QString makeFile(const char *name = "t.sjk")
    {
        const QString p = path(name);
        RecordFileService files;
        // EXPECT rather than ASSERT, because a function that returns a value can't hold a
        // GoogleTest fatal assertion.
        EXPECT_TRUE(files.create(p, kFields));
        EXPECT_TRUE(files.open(p).ok());
        files.makeCurrent(p);
        files.append({QStringLiteral("我的电脑"), QStringLiteral("/usr/bin/app"), QStringLiteral("255")});
        files.append({QStringLiteral("b"), QStringLiteral("/b")});
        files.append({QStringLiteral("c")});
        // Closing is what puts the records on disk before any test reads the file.
        EXPECT_TRUE(files.close(p).ok());
        return p;
    }

    QTemporaryDir m_dir;
};

TEST_F(RecordFileServiceTest, StoresRecordsAcrossSessions)
{
    const QString p = makeFile();
    RecordFileService files;
    ASSERT_TRUE(files.open(p).ok());
    ASSERT_TRUE(files.makeCurrent(p));
    EXPECT_EQ(files.recordCount(), 3);
    EXPECT_EQ(files.fieldCount(), 3);
    EXPECT_EQ(files.fieldName(2), QStringLiteral("地址"));
    ASSERT_TRUE(files.goFirst());
    EXPECT_EQ(files.readField(1), QStringLiteral("我的电脑"));
    EXPECT_EQ(files.readField(QStringView(u"颜色")), QStringLiteral("255"));
    // Moves the cursor to record 2, so the write below goes to record 2's colour field.
    files.skip();
    EXPECT_EQ(files.readField(2), QStringLiteral("/b"));
    EXPECT_EQ(files.readField(3), QString()); // appended with fewer texts than fields

    ASSERT_TRUE(files.writeField(QStringView(u"颜色"), QStringLiteral("16711680")));
    ASSERT_TRUE(files.flush().ok());

    // A second service reads only what the first one flushed to disk.
    RecordFileService again;
    ASSERT_TRUE(again.open(p).ok());
    again.makeCurrent(p);
    again.goTo(2);
    EXPECT_EQ(again.readField(3), QStringLiteral("16711680"));
}

// Neither the GBK nor the UTF-8 bytes of titles, addresses or field names may appear in the file.
TEST_F(RecordFileServiceTest, FileHoldsNoTextInTheClear)
{
    const QString p = makeFile();
    const QByteArray raw = contents(p);
    for (const QString &text : {QStringLiteral("我的电脑"), QStringLiteral("/usr/bin/app"), QStringLiteral("标题")}) {
        EXPECT_FALSE(raw.contains(gbk::encode(text))) << text.toStdString();
        EXPECT_FALSE(raw.contains(text.toUtf8())) << text.toStdString();
    }
}

TEST_F(RecordFileServiceTest, NavigationAndFieldsOutOfRangeNeitherCrashNorWrite)
{
    const QString p = makeFile();
    RecordFileService files;
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    const QByteArray before = contents(p);

    // 4 is one past the last of the three records; every failed goTo leaves record 0, on which
    // reads are empty and writes refused.
    for (int record : {0, -1, 4, 1000}) {
        EXPECT_FALSE(files.goTo(record)) << record;
        EXPECT_EQ(files.recordNumber(), 0);
        EXPECT_EQ(files.readField(1), QString());
        EXPECT_FALSE(files.writeField(1, QStringLiteral("x")));
    }
    files.goTo(1);
    // Field numbers below 1 or above the three fields are refused on a valid record.
    for (int field : {0, -3, 4, 99}) {
        EXPECT_EQ(files.readField(field), QString()) << field;
        EXPECT_FALSE(files.writeField(field, QStringLiteral("x"))) << field;
        EXPECT_EQ(files.fieldName(field), QString());
    }
    EXPECT_FALSE(files.writeField(QStringView(u"没有这个字段"), QStringLiteral("x")));

    files.goLast();
    EXPECT_EQ(files.recordNumber(), 3);
    // Skipping past the last record fails and leaves no record to read.
    EXPECT_FALSE(files.skip()); // past the last record
    EXPECT_EQ(files.readField(1), QString());
    ASSERT_TRUE(files.flush().ok());
    // Nothing valid was written, so flushing leaves every byte alone; a real save would change the
    // bytes, since each save draws a new nonce.
    EXPECT_EQ(contents(p), before);
}

TEST_F(RecordFileServiceTest, WithoutACurrentFileEverythingIsRefused)
{
    RecordFileService files;
    EXPECT_FALSE(files.makeCurrent(path("never-opened.sjk")));
    EXPECT_EQ(files.recordCount(), 0);
    EXPECT_FALSE(files.append({QStringLiteral("x")}));
    EXPECT_FALSE(files.goFirst());
    EXPECT_FALSE(files.clear());
    // Flushing with nothing open succeeds, and no file appears.
    EXPECT_TRUE(files.flush().ok());
    EXPECT_FALSE(QFileInfo::exists(path("never-opened.sjk")));
}

// Each open file keeps its own current record: second stays at 2 while first is current at 3.
TEST_F(RecordFileServiceTest, ReadingLeavesTheCurrentFileAndBothRecordsWhereTheyStood)
{
    const QString first = makeFile("a.sjk"), second = makeFile("b.sjk");
    RecordFileService files;
    ASSERT_TRUE(files.open(first).ok());
    ASSERT_TRUE(files.open(second).ok());
    files.makeCurrent(second);
    ASSERT_TRUE(files.goTo(2));
    files.makeCurrent(first);
    ASSERT_TRUE(files.goTo(3));

    // The snapshot, readFieldOf and recordCountOf read a file by path without changing the current
    // file or its cursor.
    const auto snapshot = files.snapshot(second);
    ASSERT_TRUE(snapshot);
    QStringList read;
    for (int k = 1; k <= snapshot->count(); ++k)
        read << snapshot->read(k, 1);
    EXPECT_EQ(read, QStringList({QStringLiteral("我的电脑"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(files.readFieldOf(second, 3, 1), QStringLiteral("c"));
    EXPECT_EQ(files.recordCountOf(second), 3);
    EXPECT_EQ(files.currentPath(), first);
    EXPECT_EQ(files.recordNumber(), 3);
    files.makeCurrent(second);
    EXPECT_EQ(files.recordNumber(), 2);

    // The snapshot is a copy: a later change of the file does not reach it.
    ASSERT_TRUE(files.writeField(1, QStringLiteral("changed")));
    EXPECT_EQ(snapshot->read(2, 1), QStringLiteral("b"));
    EXPECT_EQ(files.readFieldOf(second, 2, 1), QStringLiteral("changed"));

    // A file not open reads as nothing, and nothing moves.
    EXPECT_EQ(files.readFieldOf(path("none.sjk"), 1, 1), QString());
    EXPECT_EQ(files.recordCountOf(path("none.sjk")), 0);
    EXPECT_FALSE(files.snapshot(path("none.sjk")));
    EXPECT_EQ(files.currentPath(), second);
    EXPECT_EQ(files.recordNumber(), 2);
}

TEST_F(RecordFileServiceTest, AppendTakesOneToNineTextsAndCutsLongOnes)
{
    const QString p = makeFile();
    RecordFileService files;
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    // An append takes one to nine texts; none or ten are refused and the record count stays at 3.
    EXPECT_FALSE(files.append({}));
    EXPECT_FALSE(files.append(QStringList(10, QStringLiteral("x"))));
    EXPECT_EQ(files.recordCount(), 3);

    // Field 1 holds 20 bytes: ten Chinese characters fit, an eleventh would not.
    const QString longTitle = QString(11, QChar(0x6C49));
    // One ASCII byte plus eleven two-byte characters is 23 bytes; cutting to 20 keeps "a" and nine
    // characters (19 bytes), since a tenth would need 21.
    ASSERT_TRUE(files.append({QStringLiteral("a") + longTitle}));
    EXPECT_EQ(files.recordNumber(), 4);
    EXPECT_EQ(files.readField(1), QStringLiteral("a") + QString(9, QChar(0x6C49)));
    // Eleven characters make 22 bytes, so ten (20 bytes) stay; a write is cut the same way as an
    // append.
    ASSERT_TRUE(files.writeField(1, longTitle));
    EXPECT_EQ(files.readField(1), QString(10, QChar(0x6C49)));
}

TEST_F(RecordFileServiceTest, DeleteAndPurgeMoveLaterRecordsDown)
{
    const QString p = makeFile();
    RecordFileService files;
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    files.goTo(1);
    // Deleting only marks the record; the count drops and later records move down only when purge
    // runs.
    ASSERT_TRUE(files.deleteCurrent());
    EXPECT_EQ(files.recordCount(), 3); // marked, still there until the purge
    files.purge();
    ASSERT_EQ(files.recordCount(), 2);
    files.goFirst();
    EXPECT_EQ(files.readField(1), QStringLiteral("b"));
    files.goTo(2);
    EXPECT_EQ(files.readField(1), QStringLiteral("c"));

    // clear empties the file; after a flush a new service reads 0 records.
    ASSERT_TRUE(files.clear());
    EXPECT_EQ(files.recordCount(), 0);
    ASSERT_TRUE(files.flush().ok());
    RecordFileService again;
    ASSERT_TRUE(again.open(p).ok());
    again.makeCurrent(p);
    EXPECT_EQ(again.recordCount(), 0);
}

// Single-byte letters sort before the double-byte GBK characters, B (0x42) before b (0x62), giving
// B4 b2 b5 啊3 吧1. The two equal b keys stay in their record order in both directions.
TEST_F(RecordFileServiceTest, SortToOrdersByGbkBytesAndKeepsEqualKeysInOrder)
{
    const QString p = path("s.sjk");
    const QString sorted = path("ls.sjk");
    RecordFileService files;
    ASSERT_TRUE(files.create(p, kFields));
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    // In GBK 啊 (B0A1) comes before 吧 (B0C9); in Unicode it is the other way round.
    const QStringList titles = {QStringLiteral("吧"), QStringLiteral("b"), QStringLiteral("啊"), QStringLiteral("B"),
                                QStringLiteral("b")};
    for (int i = 0; i < titles.size(); ++i)
        files.append({titles[i], QString::number(i + 1)});

    // Sorts into a separate file, then closes it and opens it again so the loop reads the sorted
    // file as written; the status of the close is dropped.
    auto order = [&](bool ascending) {
        files.makeCurrent(p);
        EXPECT_TRUE(files.sortTo(sorted, QStringView(u"标题"), ascending));
        (void)files.close(sorted);
        EXPECT_TRUE(files.open(sorted).ok());
        files.makeCurrent(sorted);
        QStringList seen;
        // goFirst fails on an empty file and skip fails past the last record, which ends the loop.
        for (bool more = files.goFirst(); more; more = files.skip())
            seen.append(files.readField(1) + files.readField(2));
        (void)files.close(sorted);
        return seen.join(u' ');
    };
    EXPECT_EQ(order(true), QStringLiteral("B4 b2 b5 啊3 吧1"));
    EXPECT_EQ(order(false), QStringLiteral("吧1 啊3 b2 b5 B4"));
    files.makeCurrent(p);
    // Sorting by a field name the file doesn't have is refused.
    EXPECT_FALSE(files.sortTo(sorted, QStringView(u"没有"), true));
}

TEST_F(RecordFileServiceTest, AFileLockedWithAnotherPasswordIsRefusedAndKept)
{
    const QString p = makeFile();
    const QByteArray before = contents(p);
    // The file was made with the configured password, so this service's password doesn't fit.
    RecordFileService files(QByteArray("000000"));
    QStringList reports;
    files.setReporter([&](const QString &m) { reports.append(m); });

    const Status opened = files.open(p);
    ASSERT_FALSE(opened.ok());
    // The refusal names the file and contains 密码.
    EXPECT_TRUE(opened.message().contains(QStringLiteral("t.sjk")));
    EXPECT_TRUE(opened.message().contains(QStringLiteral("密码")));
    EXPECT_FALSE(files.makeCurrent(p));
    EXPECT_FALSE(files.append({QStringLiteral("x")}));
    // Refusing create as well keeps a wrong password from replacing the file.
    EXPECT_FALSE(files.create(p, kFields));
    (void)files.open(p);
    // The second open fails again without a second report.
    EXPECT_EQ(reports.size(), 1); // once per file
    EXPECT_EQ(contents(p), before);
}

TEST_F(RecordFileServiceTest, SetPasswordLocksTheFileWithTheNewPassword)
{
    const QString p = makeFile();
    {
        RecordFileService files;
        ASSERT_TRUE(files.open(p).ok());
        files.makeCurrent(p);
        // The new password takes effect at the flush, which seals the file under it.
        files.setPassword(QByteArray("246810"));
        ASSERT_TRUE(files.flush().ok());
    }
    RecordFileService usual;
    EXPECT_FALSE(usual.open(p).ok());
    RecordFileService other(QByteArray("246810"));
    EXPECT_TRUE(other.open(p).ok());
}

// One kind of damage: a name for the trace, how it changes good bytes, and the text the refusal
// must contain.
struct Damage
{
    const char *name;
    std::function<QByteArray(QByteArray)> apply;
    const char *says;
};

TEST_F(RecordFileServiceTest, ADamagedFileIsReportedAndNeverTouched)
{
    // Each row changes the good file in one place; every row except the last two must be refused
    // as 损坏, a newer version as 更新版本 and foreign bytes as 不是.
    const Damage damages[] = {
        {"empty", [](QByteArray) { return QByteArray(); }, "损坏"},
        {"truncated", [](QByteArray b) { return b.left(b.size() / 2); }, "损坏"},
        {"last byte cut", [](QByteArray b) { return b.chopped(1); }, "损坏"},
        {"bit flipped in the table", [](QByteArray b) { b[b.size() - 30] ^= 0x10; return b; }, "损坏"},
        {"bit flipped in the tag", [](QByteArray b) { b[b.size() - 1] ^= 0x01; return b; }, "损坏"},
        {"bit flipped in the nonce", [](QByteArray b) { b[70] ^= 0x80; return b; }, "损坏"},
        {"bit flipped in the salt", [](QByteArray b) { b[20] ^= 0x01; return b; }, "损坏"},
        {"bit flipped in the file id", [](QByteArray b) { b[40] ^= 0x01; return b; }, "损坏"},
        {"bit flipped in the key check", [](QByteArray b) { b[50] ^= 0x01; return b; }, "损坏"},
        {"bit flipped in the derivation passes", [](QByteArray b) { b[8] ^= 0x01; return b; }, "损坏"},
        {"bit flipped in the derivation memory", [](QByteArray b) { b[13] ^= 0x04; return b; }, "损坏"},
        {"bit flipped in the derivation type", [](QByteArray b) { b[6] ^= 0x02; return b; }, "损坏"},
        {"bit flipped in the version", [](QByteArray b) { b[4] ^= 0x01; return b; }, "损坏"},
        {"bit flipped in the header check", [](QByteArray b) { b[90] ^= 0x01; return b; }, "损坏"},
        // A newer program's header is laid out its own way: its check does not hold for ours.
        {"newer version", [](QByteArray b) { b[4] = 9; b[90] ^= 0x01; return b; }, "更新版本"},
        {"not ours", [](QByteArray b) { return QByteArray("plain text, ").repeated(20) + b; }, "不是"},
        {"absurd derivation cost", [](QByteArray b) { b[15] = char(0x7f); return b; }, "损坏"},
    };
    const QString good = makeFile();
    const QByteArray original = contents(good);
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        const QString p = path("damaged.sjk");
        // Each case starts again from the undamaged bytes.
        const QByteArray bytes = d.apply(original);
        overwrite(p, bytes);

        RecordFileService files;
        int reports = 0;
        files.setReporter([&](const QString &) { ++reports; });
        const Status opened = files.open(p);
        ASSERT_FALSE(opened.ok());
        EXPECT_TRUE(opened.message().contains(QStringLiteral("damaged.sjk"))) << opened.message().toStdString();
        EXPECT_TRUE(opened.message().contains(QString::fromUtf8(d.says))) << opened.message().toStdString();
        // Exactly one report per failed open.
        EXPECT_EQ(reports, 1);
        // A damaged file can't be replaced by create, and flushing everything leaves its bytes
        // unchanged.
        EXPECT_FALSE(files.create(p, kFields));
        EXPECT_TRUE(files.flushAll().ok());
        EXPECT_EQ(contents(p), bytes);
    }
}

// The serialised table of a record file, written by hand: what anyone who knows the password
// can seal into a file that authenticates.
struct Table
{
    QByteArray bytes;
    Table &u32(std::uint32_t v)
    {
        // Little-endian: 0x01020304 is appended as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.append(char(v >> (8 * i)));
        return *this;
    }
    Table &u8(quint8 v) { bytes.append(char(v)); return *this; }
    // A text is its byte length as a u32, then its bytes.
    Table &text(const QByteArray &t) { u32(std::uint32_t(t.size())); bytes.append(t); return *this; }
    // Type byte, width 255 and the name "f".
    Table &field() { return u8(kTextFieldType).u32(255).text("f"); }
};

// The tables are sealed with the real key and so authenticate; only the checks on the counts and
// lengths inside the table can refuse them.
TEST_F(RecordFileServiceTest, ForgedCountsInAnAuthenticFileAreRefusedAsDamage)
{
    const struct
    {
        const char *name;
        Table table;
        bool loads;
    } cases[] = {
        {"one field, one record", Table().u32(1).field().u32(1).text("a"), true},
        {"no fields, no records", Table().u32(0).u32(0), true},
        {"no fields, 4294967295 records", Table().u32(0).u32(0xFFFFFFFFu), false},
        {"no fields, one record", Table().u32(0).u32(1), false},
        {"three fields, 4294967295 records", Table().u32(3).field().field().field().u32(0xFFFFFFFFu), false},
        {"records beyond the bytes", Table().u32(1).field().u32(3).text("a").text("b"), false},
        {"4294967295 fields", Table().u32(0xFFFFFFFFu).field().u32(0), false},
        {"64 fields announced, one present", Table().u32(64).field().u32(0), false},
        {"a name longer than the file", Table().u32(1).u8(10).u32(255).u32(0xFFFFFFF0u), false},
        {"a text longer than the file", Table().u32(1).field().u32(1).u32(0x7FFFFFFFu), false},
        {"the last text longer than what is left",
         Table().u32(2).field().field().u32(2).text("a").text("b").text("c").u32(3).u8('d'), false},
        {"bytes after the last record", Table().u32(1).field().u32(1).text("a").u8(0), false},
    };
    RecordKeyring keyring;
    // Derived from the same password the default service uses, so the sealed files authenticate.
    const auto key = keyring.keyForNewFile(configuredRecordPassword());
    ASSERT_TRUE(key);
    const MasterKey::Salt fileId{1, 2, 3};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path("forged.sjk");
        const QByteArray bytes = RecordFile::seal(c.table.bytes, *key, fileId);
        overwrite(p, bytes);
        RecordFileService files;
        const Status opened = files.open(p);
        EXPECT_EQ(opened.ok(), c.loads) << opened.message().toStdString();
        // Files that load need no check of the refusal message.
        if (c.loads)
            continue;
        EXPECT_TRUE(opened.message().contains(QStringLiteral("损坏"))) << opened.message().toStdString();
        // As with damaged files, a refused file is neither replaced nor changed.
        EXPECT_FALSE(files.create(p, kFields));
        EXPECT_EQ(contents(p), bytes);
    }
}

// A file as the first format wrote it: no header check, 88 header bytes of additional data.
QByteArray firstFormatFile(const QByteArray &table, const MasterKey &key, KdfParams params)
{
    const MasterKey::Salt fileId{7, 7, 7};
    Table header;
    // The first format writes 1 at byte 4, where the current format writes 2.
    header.bytes = "KDRL";
    header.bytes.append(char(1)).append(char(0)).append(char(1)).append(char(0));
    // The derivation passes and memory follow, each a little-endian u32.
    header.u32(params.opsLimit).u32(params.memLimit);
    header.bytes.append(reinterpret_cast<const char *>(key.salt().data()), kSaltBytes);
    header.bytes.append(reinterpret_cast<const char *>(fileId.data()), kSaltBytes);
    header.bytes.append(reinterpret_cast<const char *>(key.keyCheck().data()), kKeyCheckBytes);
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    randombytes_buf(nonce, sizeof nonce);
    header.bytes.append(reinterpret_cast<const char *>(nonce), sizeof nonce);
    QByteArray file = header.bytes;
    // Room after the 88 header bytes for the encrypted table plus its authentication tag.
    file.resize(88 + table.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    // Each file is encrypted under a key derived from the master key and that file's id.
    const MasterKey::Bytes fileKey = key.fileKey(fileId);
    // All 88 header bytes are passed as additional data, so changing any of them fails
    // authentication.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(file.data()) + 88, nullptr,
        reinterpret_cast<const unsigned char *>(table.constData()), size_t(table.size()),
        reinterpret_cast<const unsigned char *>(header.bytes.constData()), 88, nullptr, nonce, fileKey.data());
    return file;
}

TEST_F(RecordFileServiceTest, FilesOfTheFirstFormatAreStillReadAndRewrittenInTheNew)
{
    RecordKeyring keyring;
    const auto key = keyring.keyForNewFile(configuredRecordPassword());
    ASSERT_TRUE(key);
    const QByteArray table = Table().u32(1).field().u32(2).text("a").text("b").bytes;
    const QString p = path("old.sjk");
    overwrite(p, firstFormatFile(table, *key, kDefaultKdf));
    {
        RecordFileService files;
        ASSERT_TRUE(files.open(p).ok());
        files.makeCurrent(p);
        EXPECT_EQ(files.recordCount(), 2);
        files.goTo(2);
        EXPECT_EQ(files.readField(1), QStringLiteral("b"));
        // No explicit flush: the service going out of scope is what writes this change.
        EXPECT_TRUE(files.writeField(1, QStringLiteral("c")));
    }
    // Saving rewrote the file in the current format, which has 2 at byte 4.
    EXPECT_EQ(contents(p).at(4), 2); // saved in the current format
    RecordFileService again;
    ASSERT_TRUE(again.open(p).ok());

    // Without a header check, the derivation settings are the first thing that can be refused.
    const QByteArray costly = firstFormatFile(table, *key, {64, 256u << 20});
    overwrite(p, costly);
    RecordFileService files;
    const Status opened = files.open(p);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.reason(), QStringLiteral("文件已损坏"));
    EXPECT_EQ(contents(p), costly);
}

TEST(RecordKeyTest, OnlyDerivationSettingsOfThisProgramAreDerived)
{
    const struct
    {
        KdfParams params;
        bool accepted;
    } cases[] = {
        {kDefaultKdf, true},
        {{1, 8192}, true},
        {{4, 16u << 20}, true},
        {{0, 4u << 20}, false},
        {{5, 4u << 20}, false},
        {{2, 4096}, false},
        {{2, (16u << 20) + 1024}, false},
        {{64, 256u << 20}, false},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, false},
    };
    RecordKeyring keyring;
    const MasterKey::Salt salt{};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.params.opsLimit << " passes over " << c.params.memLimit << " bytes");
        EXPECT_EQ(isAcceptedKdf(c.params), c.accepted);
        // derive returns null for exactly the settings isAcceptedKdf refuses.
        EXPECT_EQ(keyring.derive("583071", salt, c.params) != nullptr, c.accepted);
    }
}

// A start begins deriving the key of the first file it reads before reading it. The key it
// gets must be the one the file was written with, and a folder without files must still end
// up with one salt for all of its new files.
TEST_F(RecordFileServiceTest, AKeyPreparedAheadOpensTheFileAndKeysNewFiles)
{
    const QString p = makeFile();
    // Reads the salt (first) and derivation settings (second) from the header, without any
    // password.
    const auto settings = RecordFile::keySettings(p);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->second, kDefaultKdf);
    {
        // Given a path, the service prepares the key from that file's settings before the open.
        RecordFileService files(configuredRecordPassword(), p);
        ASSERT_TRUE(files.open(p).ok());
        files.makeCurrent(p);
        ASSERT_TRUE(files.goTo(1));
        EXPECT_EQ(files.readField(1), QStringLiteral("我的电脑"));
        // A new file shares the salt of the one already there.
        const QString q = path("new.sjk");
        ASSERT_TRUE(files.create(q, kFields));
        // The new file takes the prepared key's salt instead of drawing one.
        EXPECT_EQ(RecordFile::keySettings(q)->first, settings->first);
    }
    {
        // With no file yet, the prepared key is the one every new file gets.
        const QString first = path("first.sjk"), second = path("second.sjk");
        RecordFileService files(configuredRecordPassword(), first);
        ASSERT_TRUE(files.create(first, kFields));
        ASSERT_TRUE(files.create(second, kFields));
        EXPECT_EQ(RecordFile::keySettings(first)->first, RecordFile::keySettings(second)->first);
        // A folder with no file yet gets a fresh salt, unlike the file made above.
        EXPECT_NE(RecordFile::keySettings(first)->first, settings->first);
    }
    {
        // Another password: the prepared key fails its check and the file is refused as before.
        RecordFileService files(QByteArrayLiteral("another"), p);
        // A key prepared under another password fails its check, with the same reason as a key
        // derived at open.
        EXPECT_EQ(files.open(p).reason(), kWrongPasswordReason);
    }
}

// Keys kept for the login session outlive the keyring that derived them: the next start finds
// the key of its files, and of its new files, instead of deriving it. Another password must
// still read as wrong, and a keyring that does not keep keys never looks.
TEST_F(RecordFileServiceTest, KeysKeptForTheLoginSessionAreFoundByTheNextStart)
{
    QByteArray password(16, Qt::Uninitialized);
    randombytes_buf(password.data(), size_t(password.size()));
    // A random hex password, so keys kept by earlier runs can't match.
    password = "test " + password.toHex(); // nothing kept for it yet
    const auto salt = [this](const char *file) { return RecordFile::keySettings(path(file))->first; };
    // Kept keys are forgotten both by password alone and per salt of each file made here.
    const auto forgetAll = [&](std::initializer_list<const char *> files) {
        RecordKeyring::forgetKept(password);
        for (const char *file : files)
            RecordKeyring::forgetKept(password, salt(file));
    };
    {
        RecordFileService files(password, path("first.sjk"), KeyKeeping::LoginSession);
        ASSERT_TRUE(files.create(path("first.sjk"), kFields));
    }
    {
        RecordKeyring keyring(KeyKeeping::LoginSession);
        const auto key = keyring.keyForNewFile(password);
        ASSERT_TRUE(key);
        // If the kept key isn't found, the kernel keyring doesn't work here; the keys are cleaned
        // and the test skipped.
        if (key->salt() != salt("first.sjk")) {
            forgetAll({"first.sjk"});
            GTEST_SKIP() << "the kernel keyring cannot be used here";
        }
    }
    {
        // Another folder's new files get the kept key; the first file opens with it.
        RecordFileService files(password, path("other.sjk"), KeyKeeping::LoginSession);
        ASSERT_TRUE(files.create(path("other.sjk"), kFields));
        // The other file gets the first file's salt, found in the kept key and not derived.
        EXPECT_EQ(salt("other.sjk"), salt("first.sjk"));
        EXPECT_TRUE(files.open(path("first.sjk")).ok());
    }
    // Another password reads as wrong under both keeping modes, so a kept key is used only for its
    // own password.
    for (const KeyKeeping keeping : {KeyKeeping::LoginSession, KeyKeeping::ThisKeyring}) {
        RecordFileService files(QByteArrayLiteral("another"), path("first.sjk"), keeping);
        EXPECT_EQ(files.open(path("first.sjk")).reason(), kWrongPasswordReason);
    }
    {
        // A keyring that keeps nothing never looks: a fresh salt.
        RecordFileService files(password, path("fresh.sjk"));
        ASSERT_TRUE(files.create(path("fresh.sjk"), kFields));
        EXPECT_NE(salt("fresh.sjk"), salt("first.sjk"));
        // Reading it keeps its key beside the first one's; new files get the newer.
        RecordFileService reader(password, path("fresh.sjk"), KeyKeeping::LoginSession);
        // Opening with login-session keeping keeps the fresh file's key beside the first one's.
        EXPECT_TRUE(reader.open(path("fresh.sjk")).ok());
    }
    RecordKeyring keyring(KeyKeeping::LoginSession);
    // New files now take the key kept last.
    EXPECT_EQ(keyring.keyForNewFile(password)->salt(), salt("fresh.sjk"));
    for (const char *file : {"first.sjk", "fresh.sjk"}) {
        RecordKeyring next(KeyKeeping::LoginSession);
        const auto key = next.keptKey(password, kDefaultKdf, salt(file));
        ASSERT_TRUE(key) << file;
        // Each kept key must be the key derived from the password and that file's salt.
        EXPECT_EQ(key->keyCheck(), keyring.derive(password, salt(file), kDefaultKdf)->keyCheck()) << file;
    }
    forgetAll({"first.sjk", "fresh.sjk"});
    RecordKeyring forgotten(KeyKeeping::LoginSession);
    const auto key = forgotten.keyForNewFile(password);
    // After forgetting, nothing is found, and the next new key has a salt of its own.
    EXPECT_FALSE(forgotten.keptKey(password, kDefaultKdf, salt("first.sjk")));
    EXPECT_NE(key->salt(), salt("fresh.sjk"));
    // Removes the key that the last keyForNewFile kept.
    RecordKeyring::forgetKept(password);
    RecordKeyring::forgetKept(password, key->salt());
}

TEST_F(RecordFileServiceTest, KeySettingsAreReadOnlyFromThisProgramsFiles)
{
    const QString p = makeFile();
    QByteArray other = contents(p);
    // A changed first byte makes the file another program's, from which no settings are read.
    other[0] = 'X';
    overwrite(path("other.sjk"), other);
    // Cut inside the salt.
    overwrite(path("short.sjk"), contents(p).first(24));
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.sjk"));
    for (const char *name : {"other.sjk", "short.sjk", "folder.sjk", "missing.sjk"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RecordFile::keySettings(path(name)).has_value());
        // Nothing prepared ahead stands in the way of the usual answers.
        RecordFileService files(configuredRecordPassword(), path(name));
        // Without prepared settings, each of these paths still fails to open.
        EXPECT_FALSE(files.open(path(name)).ok());
    }
}

TEST_F(RecordFileServiceTest, WritingTheSameTextLeavesTheFileAsItIs)
{
    const QString p = makeFile();
    const QByteArray before = contents(p);
    RecordFileService files;
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    files.goTo(1);
    // The same text as stored is no change, so the flush writes nothing and the bytes stay equal.
    EXPECT_TRUE(files.writeField(3, QStringLiteral("255")));
    EXPECT_TRUE(files.flush().ok());
    EXPECT_EQ(contents(p), before); // every save draws a new nonce, so a save would show

    EXPECT_TRUE(files.writeField(3, QStringLiteral("256")));
    EXPECT_TRUE(files.flush().ok());
    EXPECT_NE(contents(p), before);
}

TEST_F(RecordFileServiceTest, CreateReplacesAReadableFile)
{
    const QString p = makeFile();
    RecordFileService files;
    ASSERT_TRUE(files.create(p, kFields));
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    EXPECT_EQ(files.recordCount(), 0);
}

TEST_F(RecordFileServiceTest, AFailedSaveIsReportedAndKeepsTheChange)
{
    const QString folder = path("sub");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString p = folder + QStringLiteral("/f.sjk");
    RecordFileService files;
    QStringList reports;
    files.setReporter([&](const QString &m) { reports.append(m); });
    ASSERT_TRUE(files.create(p, kFields));
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    files.append({QStringLiteral("kept")});

    // The folder disappears under the file: nothing can be saved there any more.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file now stands where the folder was, so the save can't write into it.
    overwrite(folder, "not a folder");
    const Status saved = files.flush();
    EXPECT_FALSE(saved.ok());
    // One report per failed save, naming the file.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.value(0).contains(QStringLiteral("f.sjk")));
    // The failed save keeps the appended record in memory.
    EXPECT_EQ(files.readField(1), QStringLiteral("kept"));

    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    // With the folder back, the same change saves.
    EXPECT_TRUE(files.flush().ok());
    EXPECT_TRUE(files.close(p).ok());
    RecordFileService again;
    ASSERT_TRUE(again.open(p).ok());
    again.makeCurrent(p);
    again.goFirst();
    EXPECT_EQ(again.readField(1), QStringLiteral("kept"));
}

TEST_F(RecordFileServiceTest, ClosingSavesAndLeavesNoTemporaryFiles)
{
    const QString p = makeFile();
    RecordFileService files;
    ASSERT_TRUE(files.open(p).ok());
    files.makeCurrent(p);
    files.goTo(3);
    files.writeField(2, QStringLiteral("/c"));
    EXPECT_TRUE(files.isOpen(p));
    ASSERT_TRUE(files.close(p).ok());
    EXPECT_FALSE(files.isOpen(p));
    // Only t.sjk is left in the folder after closing, so saving leaves no other files behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.sjk")});
    RecordFileService again;
    ASSERT_TRUE(again.open(p).ok());
    again.makeCurrent(p);
    again.goTo(3);
    EXPECT_EQ(again.readField(2), QStringLiteral("/c"));
}

} // namespace
