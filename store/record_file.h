#pragma once

#include "store/record_key.h"
#include "store/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class RecordKeyring;

inline constexpr int kTextFieldType = 10;

// The reason a file cannot be read when its header is whole but the record password is not
// the one it was written with.
inline const QString kWrongPasswordReason = QStringLiteral("数据密码不对");

struct FieldDef
{
    QString name;
    int type = kTextFieldType;
    int maxLength = 255; // bytes of the GBK encoding
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};
using FieldList = QList<FieldDef>;

// One table of named text fields, held in memory and saved whole as one encrypted,
// authenticated file. Record and field numbers are 1-based; numbers out of range read as an
// empty text and refuse writes.
//
// A loaded or saved file keeps its table (decrypted) and decodes a text only when it is first
// read; a text not written since is saved from those bytes again. Reads fill a cache of decoded
// texts, so a RecordFile belongs to one thread (the program uses record files on the GUI
// thread only).
class RecordFile final
{
public:
    RecordFile(QString path, FieldList fields, std::shared_ptr<const MasterKey> key);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Reads and authenticates the file at path. The failure names the file and says whether it
    // is missing, damaged, from a newer version, or locked with another password.
    static std::variant<std::unique_ptr<RecordFile>, Status> load(const QString &path, const QByteArray &password,
                                                                  RecordKeyring &keyring);
    // The same for a file's bytes read by the caller; path names the file in messages and is
    // where save() would write.
    static std::variant<std::unique_ptr<RecordFile>, Status> fromBytes(const QString &path, QByteArray content,
                                                                       const QByteArray &password,
                                                                       RecordKeyring &keyring);

    // The salt and derivation settings in the header of the file at path, read without the
    // password; nothing when the file is not one of this program's. Enough to begin deriving
    // its key before the file is loaded.
    static std::optional<std::pair<MasterKey::Salt, KdfParams>> keySettings(const QString &path);

    Status save();
    // The bytes of a file holding this table (the serialised fields and records) under the key.
    static QByteArray seal(const QByteArray &table, const MasterKey &key, const MasterKey::Salt &fileId);
    // The file's bytes as save() writes them (a new nonce each time).
    QByteArray encoded() const;

    const QString &path() const { return m_path; }
    const FieldList &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // 0 when no field has that name.
    int fieldNumber(QStringView name) const;
    int recordCount() const { return m_recordCount; }
    bool isDirty() const { return m_dirty; }

    QString read(int record, int field) const;
    // Whether the text holds (or, with whole, is) the given GBK bytes, compared as gbk::containsText
    // does, without decoding the text.
    bool matches(int record, int field, QByteArrayView gbkText, bool whole) const;
    // Texts longer than the field's maximum length are cut without splitting a character.
    bool write(int record, int field, const QString &text);
    void append(const QStringList &texts);
    bool remove(int record);
    void clear();
    // The records ordered by the field's GBK bytes; equal keys keep their order.
    QList<QStringList> sortedRecords(int field, bool ascending) const;
    // The records ordered by compare on the field's texts (negative: the first goes first);
    // equal keys keep their order.
    QList<QStringList>
    sortedRecords(int field, bool ascending,
                  const std::function<int(const QString &, const QString &)> &compare) const;
    // Missing texts of a record are empty; texts beyond the fields are dropped.
    void replaceRecords(const QList<QStringList> &records);
    // Moves record from to position to; the ones between shift by one towards from.
    bool moveRecord(int from, int to);
    // Moves the count records from `from` on, in their order, so that the first lands at
    // position to; the ones between shift by count towards from. One pass over the records.
    bool moveRecords(int from, int count, int to);
    void setKey(std::shared_ptr<const MasterKey> key);

private:
    // The serialised fields and records; with cells, where each text of each record starts.
    QByteArray table(std::vector<std::uint32_t> *cells) const;

    // A text written since the file was loaded or last saved: it is held in m_texts alone.
    static constexpr std::uint32_t kWritten = 0xFFFFFFFFu;

    QString fitted(int field, const QString &text) const;
    qsizetype cellIndex(int record, int field) const
    {
        return qsizetype(record - 1) * m_fields.size() + field - 1;
    }
    // A stored text as the table holds it: its byte count, then its GBK bytes.
    QByteArrayView storedText(std::uint32_t at) const;
    QByteArrayView storedBytes(std::uint32_t at) const { return storedText(at).sliced(4); }
    // The texts of a field, one per record, made when first needed; null ones are not decoded yet.
    QStringList &column(int field) const;
    // Zeroes and frees the loaded table once no text refers to it.
    void releaseTable();

    QString m_path;
    FieldList m_fields;
    int m_recordCount = 0;
    // Record after record, per field: where the text lies in m_table, or kWritten.
    std::vector<std::uint32_t> m_cells;
    // Per field: empty, or one text per record (decoded on first read, or written).
    mutable QList<QStringList> m_texts;
    // A loaded file's bytes, its table decrypted in place, or the table last saved; never
    // shared, zeroed when freed.
    QByteArray m_table;
    std::shared_ptr<const MasterKey> m_key;
    MasterKey::Salt m_fileId;
    bool m_dirty = true;
};
