// A loaded record file keeps its table's bytes and decodes texts as they are read. Whatever mix
// of texts was read, written or never touched, it must read and save exactly as a file built
// afresh from the same texts.
#include "store/gbk_text.h"
#include "store/record_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sodium.h>

#include <cstring>
#include <functional>

namespace {

const FieldList kFields = {{QStringLiteral("标题"), kTextFieldType, 40},
                           {QStringLiteral("地址"), kTextFieldType, 500},
                           {QStringLiteral("备注"), kTextFieldType, 40}};

const QList<QStringList> kRecords = {
    {"我的电脑", "/usr/bin/app", ""},
    {"b", "/路径/二", "注释"},
    {"", "", ""},
    {"第四个", "/d", "x"},
};

// The serialised table inside a file's bytes.
QByteArray tableOf(const QByteArray &file, const MasterKey &key)
{
    // The first 96 bytes are authenticated as associated data but stay unencrypted. The file id is
    // taken from offset 32 and the nonce from offset 64. The ciphertext with its tag follows the
    // header.
    constexpr qsizetype header = 96;
    MasterKey::Salt fileId;
    std::memcpy(fileId.data(), file.constData() + 32, fileId.size());
    const MasterKey::Bytes fileKey = key.fileKey(fileId);
    // The plaintext is the ciphertext minus the tag. For example, a 200-byte file gives 200 − 96 −
    // 16 = 88 bytes.
    QByteArray plain(file.size() - header - crypto_aead_xchacha20poly1305_ietf_ABYTES,
                     Qt::Uninitialized);
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char *>(plain.data()), nullptr, nullptr,
        reinterpret_cast<const unsigned char *>(file.constData()) + header,
        size_t(file.size() - header),
        reinterpret_cast<const unsigned char *>(file.constData()), header,
        reinterpret_cast<const unsigned char *>(file.constData()) + 64, fileKey.data());
    // This is EXPECT rather than ASSERT, so a failed decrypt still returns the buffer, and the
    // caller's comparison then fails as well.
    EXPECT_EQ(rc, 0);
    return plain;
}

class RecordFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One key serves every file in a test, so loaded, saved-here and fresh files can all be
        // decrypted by tableOf. The ASSERT ends the test before any file is built.
        m_key = m_keyring.keyForNewFile(configuredRecordPassword());
        ASSERT_TRUE(m_key);
    }

    std::unique_ptr<RecordFile> load(const QString &path)
    {
        // On a Status result the failure is recorded and null is returned, so every caller checks
        // the pointer with ASSERT_TRUE.
        auto loaded = RecordFile::load(path, configuredRecordPassword(), m_keyring);
        if (auto *failure = std::get_if<Status>(&loaded)) {
            ADD_FAILURE() << failure->message().toStdString();
            return nullptr;
        }
        return std::move(std::get<std::unique_ptr<RecordFile>>(loaded));
    }

    // The file's records saved and loaded again.
    std::unique_ptr<RecordFile> saveAndLoad(const QList<QStringList> &records)
    {
        // Every call uses the same path, so each call overwrites the file the previous one saved.
        const QString path = m_dir.filePath(QStringLiteral("t.sjk"));
        RecordFile file(path, kFields, m_key);
        file.replaceRecords(records);
        EXPECT_TRUE(file.save().ok());
        return load(path);
    }

    QByteArray freshTable(const QList<QStringList> &records)
    {
        // This file is built only by append and is never saved. Its table is the reference that
        // every other file's bytes must equal.
        RecordFile fresh(QStringLiteral("unused"), kFields, m_key);
        for (const QStringList &record : records)
            fresh.append(record);
        return tableOf(fresh.encoded(), *m_key);
    }

    QTemporaryDir m_dir;
    RecordKeyring m_keyring;
    std::shared_ptr<const MasterKey> m_key;
};

TEST_F(RecordFileTest, ReadsAndSavesAsAFreshFileWhateverWasRead)
{
    // Each case works on the loaded file and on the list of texts it should then hold.
    using Steps = std::function<void(RecordFile &, QList<QStringList> &)>;
    // The dirty field is the state isDirty must report after the steps. Writing a text equal to
    // the stored one is expected to leave the file clean.
    const struct
    {
        const char *name;
        Steps steps;
        bool dirty;
    } cases[] = {
        {"nothing read", [](RecordFile &, QList<QStringList> &) {}, false},
        {"some texts read",
         [](RecordFile &f, QList<QStringList> &) {
             (void)f.read(1, 1);
             (void)f.read(2, 2);
             (void)f.read(4, 3);
         },
         false},
        {"unread texts written unchanged",
         [](RecordFile &f, QList<QStringList> &) {
             // Neither text is read first. Record 1 field 1 already holds this title, and record 3
             // field 2 is already empty.
             EXPECT_TRUE(f.write(1, 1, "我的电脑"));
             EXPECT_TRUE(f.write(3, 2, ""));
         },
         false},
        {"read, written and untouched texts",
         [](RecordFile &f, QList<QStringList> &m) {
             (void)f.read(2, 1);
             EXPECT_TRUE(f.write(2, 1, "新标题"));
             EXPECT_TRUE(f.write(4, 2, "/e"));
             EXPECT_TRUE(f.write(3, 3, "三"));
             // The file is indexed from 1 and the expected list from 0, so write(2, 1) corresponds
             // to m[1][0].
             m[1][0] = "新标题";
             m[3][1] = "/e";
             m[2][2] = "三";
         },
         true},
        {"records moved both ways with one field read",
         [](RecordFile &f, QList<QStringList> &m) {
             (void)f.read(1, 1);
             EXPECT_TRUE(f.moveRecord(1, 3));
             m.move(0, 2);
             EXPECT_TRUE(f.moveRecord(4, 2));
             m.move(3, 1);
         },
         true},
        {"blocks of records moved both ways, a written text among them",
         [](RecordFile &f, QList<QStringList> &m) {
             EXPECT_TRUE(f.write(3, 1, "写"));
             m[2][0] = "写";
             // Arguments are first record, count, target position. Moving records 3–4 to position
             // 1 turns A,B,C,D into C,D,A,B. The next call moves the first three to position 2,
             // giving D first.
             EXPECT_TRUE(f.moveRecords(3, 2, 1));
             m = {m[2], m[3], m[0], m[1]};
             EXPECT_TRUE(f.moveRecords(1, 3, 2));
             m = {m[3], m[0], m[1], m[2]};
             // Each of these is expected to fail and leave the order unchanged: records past the
             // end, a target beyond the remaining records, and a count of zero.
             EXPECT_FALSE(f.moveRecords(3, 3, 1)); // past the end
             EXPECT_FALSE(f.moveRecords(1, 2, 4));
             EXPECT_FALSE(f.moveRecords(1, 0, 2));
         },
         true},
        {"a record removed after a write",
         [](RecordFile &f, QList<QStringList> &m) {
             EXPECT_TRUE(f.write(3, 1, "写"));
             // The written record 3 becomes record 2 once record 2 is removed, so it keeps its new
             // text.
             EXPECT_TRUE(f.remove(2));
             m[2][0] = "写";
             m.removeAt(1);
         },
         true},
        {"a record appended and moved to the front",
         [](RecordFile &f, QList<QStringList> &m) {
             // Only two texts are given, and the expected record pads the missing field with an
             // empty text.
             f.append({"新", "/n"});
             EXPECT_TRUE(f.moveRecord(5, 1));
             m.prepend({"新", "/n", ""});
         },
         true},
        {"sorted by the address",
         [](RecordFile &f, QList<QStringList> &m) {
             // Ascending by address puts "" first, then "/d", then "/usr/bin/app", and "/路径/二"
             // last.
             f.replaceRecords(f.sortedRecords(2, true));
             m = {kRecords[2], kRecords[3], kRecords[0], kRecords[1]};
         },
         true},
        {"cleared and filled again",
         [](RecordFile &f, QList<QStringList> &m) {
             (void)f.read(1, 1);
             f.clear();
             f.append({"一"});
             m = {{"一", "", ""}};
         },
         true},
    };
    // The same on a file written and saved by this program, which saves its texts from the
    // bytes it saved last.
    const auto savedHere = [&] {
        // The file is returned without reloading, so it still holds what it saved.
        auto file = std::make_unique<RecordFile>(m_dir.filePath(QStringLiteral("here.sjk")),
                                                 kFields, m_key);
        file->replaceRecords(kRecords);
        EXPECT_TRUE(file->save().ok());
        return file;
    };
    // Each case runs on a brand-new file, once loaded from disk and once kept from its own save.
    for (const auto &c : cases)
        for (const bool loaded : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(loaded ? "loaded" : "saved here");
            auto file = loaded ? saveAndLoad(kRecords) : savedHere();
            ASSERT_TRUE(file);
            QList<QStringList> expected = kRecords;
            c.steps(*file, expected);
            EXPECT_EQ(file->isDirty(), c.dirty);
            ASSERT_EQ(file->recordCount(), expected.size());
            // Reading every text happens after isDirty is checked, so these reads cannot affect
            // the expected dirty state.
            for (int r = 1; r <= file->recordCount(); ++r)
                for (int f = 1; f <= file->fieldCount(); ++f)
                    EXPECT_EQ(file->read(r, f), expected[r - 1][f - 1]) << r << "/" << f;
            // Only the decrypted tables are compared, so the two files' headers need not match.
            EXPECT_EQ(tableOf(file->encoded(), *m_key), freshTable(expected));
        }
}

TEST_F(RecordFileTest, TextsNeverWrittenAreSavedWithTheirOwnBytes)
{
    // A byte sequence no decoder takes back unchanged: a lead byte without its second byte.
    const QByteArray odd("\x81", 1);
    QByteArray table;
    // Values are appended low byte first, so 2 becomes 02 00 00 00.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            table.append(char(v >> (8 * i)));
    };
    const auto text = [&](const QByteArray &t) {
        u32(std::uint32_t(t.size()));
        table.append(t);
    };
    // The table is a field count, then for each field a type byte, a u32 of 255 and its name as a
    // length-prefixed text. A record count and the texts in record order follow.
    u32(2);
    for (const char *name : {"a", "b"}) {
        table.append(char(kTextFieldType));
        u32(255);
        text(name);
    }
    u32(2);
    text(odd);
    text(gbk::encode(QStringLiteral("中文")));
    text("x");
    text("y");
    const MasterKey::Salt fileId{4, 5, 6};
    const QString path = m_dir.filePath(QStringLiteral("odd.sjk"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sealed table is written straight to disk, so the file holds bytes that no RecordFile
        // ever encoded.
        f.write(RecordFile::seal(table, *m_key, fileId));
    }
    auto file = load(path);
    ASSERT_TRUE(file);
    // Reading decodes the odd text to a replacement character. The saved bytes must still keep the
    // original lead byte.
    EXPECT_EQ(file->read(1, 1), QString(QChar::ReplacementCharacter));
    EXPECT_TRUE(file->write(2, 2, QStringLiteral("z")));
    QByteArray expected = table;
    // The last text is "y", stored with length 1. Replacing it with "z" keeps its length prefix,
    // so only the final byte changes.
    expected.chop(1);
    expected.append('z');
    EXPECT_EQ(tableOf(file->encoded(), *m_key), expected);
}

} // namespace
