#include "store/record_file.h"

#include "platform/atomic_file.h"
#include "store/gbk_text.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

#include <algorithm>
#include <cstring>

// File layout, little-endian. The header is authenticated as additional data.
//   0  magic "KDRL"
//   4  u16 format version
//   6  u8 derivation (1 = Argon2id 1.3), u8 reserved
//   8  u32 derivation operations, u32 derivation memory in bytes
//  16  16-byte salt of the password derivation
//  32  16-byte file id, from which the file's subkey is made
//  48  16-byte key check
//  64  24-byte nonce, new on every save
//  88  XChaCha20-Poly1305 ciphertext of the table
// The table: u32 field count, per field u8 type, u32 maximum length, text name; u32 record
// count, per record one text per field. A text is a u32 byte count and its GBK bytes.
namespace {
constexpr char kMagic[4] = {'K', 'D', 'R', 'L'};
constexpr quint16 kFormatVersion = 1;
constexpr quint8 kKdfArgon2id = 1;
constexpr qsizetype kHeaderBytes = 88;
constexpr qsizetype kNonceOffset = 64;
constexpr std::uint32_t kMaxFields = 64;

class Writer
{
public:
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v)
    {
        for (int i = 0; i < 2; ++i)
            m_out.append(char(v >> (8 * i)));
    }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out.append(char(v >> (8 * i)));
    }
    void bytes(const void *p, qsizetype n) { m_out.append(static_cast<const char *>(p), n); }
    void text(const QString &s)
    {
        const QByteArray b = gbk::encode(s);
        u32(std::uint32_t(b.size()));
        m_out.append(b);
    }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

class Reader
{
public:
    explicit Reader(QByteArrayView in) : m_in(in) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_in.size(); }
    quint8 u8() { return quint8(take(1)[0]); }
    quint16 u16()
    {
        const QByteArrayView b = take(2);
        return quint16(quint8(b[0]) | quint8(b[1]) << 8);
    }
    std::uint32_t u32()
    {
        const QByteArrayView b = take(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(quint8(b[i])) << (8 * i);
        return v;
    }
    void bytes(void *out, qsizetype n) { std::memcpy(out, take(n).data(), size_t(n)); }
    QString text()
    {
        const std::uint32_t n = u32();
        return gbk::decode(take(n));
    }

private:
    QByteArrayView take(qsizetype n)
    {
        static const char zeros[16] = {};
        if (!m_ok || n < 0 || n > m_in.size() - m_pos) {
            m_ok = false;
            return QByteArrayView(zeros, std::min<qsizetype>(n, sizeof zeros));
        }
        const QByteArrayView b = m_in.sliced(m_pos, n);
        m_pos += n;
        return b;
    }

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

Status unreadable(const QString &path, const QString &why)
{
    return Status::failure(QStringLiteral("无法读取数据文件 %1:%2。\n为保护您的数据,程序不会修改这个文件。")
                               .arg(QDir::toNativeSeparators(path), why));
}
} // namespace

RecordFile::RecordFile(QString path, FieldList fields, std::shared_ptr<const MasterKey> key)
    : m_path(std::move(path)), m_fields(std::move(fields)), m_key(std::move(key))
{
    randombytes_buf(m_fileId.data(), m_fileId.size());
}

std::variant<std::unique_ptr<RecordFile>, Status> RecordFile::load(const QString &path, const QByteArray &password,
                                                                   RecordKeyring &keyring)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, QStringLiteral("文件无法打开(%1)").arg(file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, QStringLiteral("读取出错(%1)").arg(file.errorString()));

    const QString damaged = QStringLiteral("文件已损坏");
    if (content.size() < kHeaderBytes + qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES)) {
        if (!content.startsWith(QByteArrayView(kMagic, 4)) && content.size() >= 4)
            return unreadable(path, QStringLiteral("这不是本程序的数据文件"));
        return unreadable(path, damaged);
    }
    Reader header(QByteArrayView(content).first(kHeaderBytes));
    char magic[4];
    header.bytes(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        return unreadable(path, QStringLiteral("这不是本程序的数据文件"));
    const quint16 version = header.u16();
    const quint8 kdf = header.u8();
    header.u8();
    if (version != kFormatVersion || kdf != kKdfArgon2id)
        return unreadable(path, QStringLiteral("文件由更新版本的程序写成(格式 %1)").arg(version));
    KdfParams params;
    params.opsLimit = header.u32();
    params.memLimit = header.u32();
    MasterKey::Salt salt, fileId;
    MasterKey::Check check;
    header.bytes(salt.data(), salt.size());
    header.bytes(fileId.data(), fileId.size());
    header.bytes(check.data(), check.size());

    auto key = keyring.derive(password, salt, params);
    if (!key)
        return unreadable(path, damaged);
    if (sodium_memcmp(key->keyCheck().data(), check.data(), check.size()) != 0)
        return unreadable(path, QStringLiteral("数据密码不对"));

    const QByteArrayView cipher = QByteArrayView(content).sliced(kHeaderBytes);
    QByteArray plain(cipher.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long plainLen = 0;
    const MasterKey::Bytes fileKey = key->fileKey(fileId);
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char *>(plain.data()), &plainLen, nullptr,
        reinterpret_cast<const unsigned char *>(cipher.data()), size_t(cipher.size()),
        reinterpret_cast<const unsigned char *>(content.constData()), kHeaderBytes,
        reinterpret_cast<const unsigned char *>(content.constData()) + kNonceOffset, fileKey.data());
    if (rc != 0)
        return unreadable(path, damaged);

    Reader table(plain);
    const std::uint32_t fieldCount = table.u32();
    if (fieldCount > kMaxFields)
        return unreadable(path, damaged);
    FieldList fields;
    for (std::uint32_t i = 0; i < fieldCount && table.ok(); ++i) {
        FieldDef f;
        f.type = table.u8();
        f.maxLength = int(std::min<std::uint32_t>(table.u32(), 1u << 20));
        f.name = table.text();
        fields.append(f);
    }
    const std::uint32_t recordCount = table.u32();
    // Each record takes at least four bytes per field, which bounds a forged count.
    if (!table.ok() || (fieldCount && recordCount > std::uint32_t(plain.size()) / (4 * fieldCount)))
        return unreadable(path, damaged);
    QList<QStringList> records;
    records.reserve(recordCount);
    for (std::uint32_t r = 0; r < recordCount && table.ok(); ++r) {
        QStringList record;
        record.reserve(fieldCount);
        for (std::uint32_t f = 0; f < fieldCount; ++f)
            record.append(table.text());
        records.append(std::move(record));
    }
    if (!table.ok() || !table.atEnd())
        return unreadable(path, damaged);

    auto result = std::make_unique<RecordFile>(path, std::move(fields), std::move(key));
    result->m_fileId = fileId;
    result->m_records = std::move(records);
    result->m_dirty = false;
    return result;
}

Status RecordFile::save()
{
    Writer table;
    table.u32(std::uint32_t(m_fields.size()));
    for (const FieldDef &f : std::as_const(m_fields)) {
        table.u8(quint8(f.type));
        table.u32(std::uint32_t(f.maxLength));
        table.text(f.name);
    }
    table.u32(std::uint32_t(m_records.size()));
    for (const QStringList &record : std::as_const(m_records))
        for (const QString &text : record)
            table.text(text);

    Writer out;
    out.bytes(kMagic, 4);
    out.u16(kFormatVersion);
    out.u8(kKdfArgon2id);
    out.u8(0);
    out.u32(m_key->params().opsLimit);
    out.u32(m_key->params().memLimit);
    out.bytes(m_key->salt().data(), kSaltBytes);
    out.bytes(m_fileId.data(), kSaltBytes);
    out.bytes(m_key->keyCheck().data(), kKeyCheckBytes);
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    randombytes_buf(nonce, sizeof nonce);
    out.bytes(nonce, sizeof nonce);

    QByteArray &file = out.data();
    const QByteArray &plain = table.data();
    file.resize(kHeaderBytes + plain.size() + qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES));
    unsigned long long cipherLen = 0;
    const MasterKey::Bytes fileKey = m_key->fileKey(m_fileId);
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(file.data()) + kHeaderBytes, &cipherLen,
        reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
        reinterpret_cast<const unsigned char *>(file.constData()), kHeaderBytes, nullptr, nonce,
        fileKey.data());
    sodium_memzero(table.data().data(), size_t(table.data().size()));

    const QString error = platform::writeFileAtomically(m_path, file);
    if (!error.isEmpty())
        return Status::failure(QStringLiteral("无法保存数据文件 %1:%2").arg(QDir::toNativeSeparators(m_path), error));
    m_dirty = false;
    return Status::success();
}

int RecordFile::fieldNumber(QStringView name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return int(i) + 1;
    return 0;
}

QString RecordFile::read(int record, int field) const
{
    if (record < 1 || record > recordCount() || field < 1 || field > fieldCount())
        return {};
    return m_records[record - 1][field - 1];
}

QString RecordFile::fitted(int field, const QString &text) const
{
    const int max = m_fields[field - 1].maxLength;
    // Most texts are far below the limit; measure only the ones that might not fit.
    return text.size() * 4 <= max ? text : gbk::cut(text, max);
}

bool RecordFile::write(int record, int field, const QString &text)
{
    if (record < 1 || record > recordCount() || field < 1 || field > fieldCount())
        return false;
    m_records[record - 1][field - 1] = fitted(field, text);
    m_dirty = true;
    return true;
}

void RecordFile::append(const QStringList &texts)
{
    QStringList record;
    record.reserve(m_fields.size());
    for (int f = 1; f <= fieldCount(); ++f)
        record.append(f <= texts.size() ? fitted(f, texts[f - 1]) : QString());
    m_records.append(std::move(record));
    m_dirty = true;
}

bool RecordFile::remove(int record)
{
    if (record < 1 || record > recordCount())
        return false;
    m_records.removeAt(record - 1);
    m_dirty = true;
    return true;
}

void RecordFile::clear()
{
    m_records.clear();
    m_dirty = true;
}

QList<QStringList> RecordFile::sortedRecords(int field, bool ascending) const
{
    QList<QStringList> records = m_records;
    if (field < 1 || field > fieldCount())
        return records;
    QList<QByteArray> keys;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < records.size(); ++i) {
        keys.append(gbk::encode(records[i][field - 1]));
        order.append(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    QList<QStringList> sorted;
    sorted.reserve(records.size());
    for (qsizetype i : order)
        sorted.append(std::move(records[i]));
    return sorted;
}

void RecordFile::replaceRecords(QList<QStringList> records)
{
    m_records = std::move(records);
    m_dirty = true;
}

bool RecordFile::moveRecord(int from, int to)
{
    if (from < 1 || from > recordCount() || to < 1 || to > recordCount())
        return false;
    if (from != to) {
        m_records.move(from - 1, to - 1);
        m_dirty = true;
    }
    return true;
}

void RecordFile::setKey(std::shared_ptr<const MasterKey> key)
{
    m_key = std::move(key);
    m_dirty = true;
}
