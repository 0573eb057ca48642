#pragma once

#include "store/record_key.h"
#include "store/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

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
class RecordFile final
{
public:
    RecordFile(QString path, FieldList fields, std::shared_ptr<const MasterKey> key);

    // Reads and authenticates the file at path. The failure names the file and says whether it
    // is missing, damaged, from a newer version, or locked with another password.
    static std::variant<std::unique_ptr<RecordFile>, Status> load(const QString &path, const QByteArray &password,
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
    int recordCount() const { return int(m_records.size()); }
    bool isDirty() const { return m_dirty; }

    QString read(int record, int field) const;
    // Texts longer than the field's maximum length are cut without splitting a character.
    bool write(int record, int field, const QString &text);
    void append(const QStringList &texts);
    bool remove(int record);
    void clear();
    // The records ordered by the field's GBK bytes; equal keys keep their order.
    QList<QStringList> sortedRecords(int field, bool ascending) const;
    void replaceRecords(QList<QStringList> records);
    // Moves record from to position to; the ones between shift by one towards from.
    bool moveRecord(int from, int to);
    void setKey(std::shared_ptr<const MasterKey> key);

private:
    QString fitted(int field, const QString &text) const;

    QString m_path;
    FieldList m_fields;
    QList<QStringList> m_records;
    std::shared_ptr<const MasterKey> m_key;
    MasterKey::Salt m_fileId;
    bool m_dirty = true;
};
