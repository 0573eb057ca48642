#pragma once

#include "store/record_key.h"
#include "store/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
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
// A loaded file keeps its decrypted table and decodes a text only when it is first read; a
// text never written is saved from its stored bytes again. Reads fill that cache, so a
// RecordFile belongs to one thread (the program reads record files on the GUI thread only).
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
    // Texts longer than the field's maximum length are cut without splitting a character.
    bool write(int record, int field, const QString &text);
    void append(const QStringList &texts);
    bool remove(int record);
    void clear();
    // The records ordered by the field's GBK bytes; equal keys keep their order.
    QList<QStringList> sortedRecords(int field, bool ascending) const;
    // Missing texts of a record are empty; texts beyond the fields are dropped.
    void replaceRecords(const QList<QStringList> &records);
    // Moves record from to position to; the ones between shift by one towards from.
    bool moveRecord(int from, int to);
    void setKey(std::shared_ptr<const MasterKey> key);

private:
    // One text of a record: the place of its GBK bytes in the loaded table, decoded when first
    // read, or a text written since (offset -1).
    struct Cell
    {
        mutable QString text;
        qsizetype offset = -1;
        std::uint32_t size = 0;
        mutable bool decoded = true;
    };

    QString fitted(int field, const QString &text) const;
    Cell &cell(int record, int field) { return m_cells[size_t(record - 1) * m_fields.size() + size_t(field - 1)]; }
    const Cell &cell(int record, int field) const
    {
        return m_cells[size_t(record - 1) * m_fields.size() + size_t(field - 1)];
    }
    QByteArrayView storedBytes(const Cell &c) const { return QByteArrayView(m_table).sliced(c.offset, c.size); }
    const QString &text(const Cell &c) const;
    // Zeroes and frees the loaded table once no text refers to it.
    void releaseTable();

    QString m_path;
    FieldList m_fields;
    std::vector<Cell> m_cells; // record after record, one cell per field
    int m_recordCount = 0;
    QByteArray m_table; // the decrypted table of a loaded file; never shared, zeroed when freed
    std::shared_ptr<const MasterKey> m_key;
    MasterKey::Salt m_fileId;
    bool m_dirty = true;
};
