#include "store/record_file.h"

#include "platform/atomic_file.h"
#include "platform/outside_file.h"
#include "store/gbk_text.h"
#include "store/sealed_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <algorithm>
#include <cstring>

// A record file is a sealed file (sealed_file.h) of magic "KDRL". Version 1 files have no
// header check; their ciphertext starts at 88.
// The contents, its table: u32 field count, per field u8 type, u32 maximum length, text name;
// u32 record count, per record one text per field. A text is a u32 byte count and its GBK bytes.
namespace {
constexpr char kMagic[4] = {'K', 'D', 'R', 'L'};
constexpr quint16 kFirstFormatVersion = 1;
constexpr quint16 kFormatVersion = 2;
using sealed::kHeaderBytes;
using sealed::kHeaderCheckOffset;
using sealed::kTagBytes;
constexpr std::uint32_t kMaxFields = 64;
// Far more than the records of any launcher; a larger file is no record file of ours.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// The smallest field definition: type, maximum length and an empty name's byte count.
constexpr std::uint32_t kMinFieldBytes = 1 + 4 + 4;

class Writer
{
public:
    void u8(quint8 v) { m_out.append(char(v)); }
    void u32(std::uint32_t v)
    {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        m_out.append(b, 4);
    }
    void bytes(const void *p, qsizetype n) { m_out.append(static_cast<const char *>(p), n); }
    void text(const QString &s)
    {
        // Encoded in place after room for its byte count, which follows once known.
        const qsizetype at = m_out.size();
        u32(0);
        gbk::appendEncoded(m_out, s);
        const auto n = std::uint32_t(m_out.size() - at - 4);
        for (int i = 0; i < 4; ++i)
            m_out[at + i] = char(n >> (8 * i));
    }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

Status unreadable(const QString &path, const QString &why)
{
    return Status::failure(QStringLiteral("无法读取数据文件 %1：%2。\n为保护您的数据，程序不会修改这个文件。")
                               .arg(QDir::toNativeSeparators(path), why),
                           why);
}
} // namespace

RecordFile::RecordFile(QString path, FieldList fields, std::shared_ptr<const MasterKey> key)
    : m_path(std::move(path)), m_fields(std::move(fields)), m_texts(m_fields.size()),
      m_key(std::move(key))
{
    randombytes_buf(m_fileId.data(), m_fileId.size());
}

std::variant<std::unique_ptr<RecordFile>, Status> RecordFile::load(const QString &path, const QByteArray &password,
                                                                   RecordKeyring &keyring)
{
    // Only a plain file is read, and what was opened is checked again: a named pipe or a
    // device, even one swapped in for the file after a look, would hold the start forever.
    platform::OutsideFile file = platform::readOutsideFileHere(path, kMaxFileBytes);
    switch (file.error) {
    case platform::OutsideFileError::None:
        return fromBytes(path, std::move(file.data), password, keyring);
    case platform::OutsideFileError::NotRegularFile:
        return unreadable(path, QStringLiteral("这不是一个普通文件"));
    case platform::OutsideFileError::Missing:
        return unreadable(path, QStringLiteral("文件无法打开(文件不存在)"));
    default:
        return unreadable(path, QStringLiteral("读取出错(%1)").arg(platform::outsideFileProblem(file.error)));
    }
}

std::variant<std::unique_ptr<RecordFile>, Status> RecordFile::fromBytes(const QString &path, QByteArray content,
                                                                        const QByteArray &password,
                                                                        RecordKeyring &keyring)
{
    const QString damaged = QStringLiteral("文件已损坏");
    const QString notOurs = QStringLiteral("这不是本程序的数据文件");
    if (content.size() < kHeaderCheckOffset + kTagBytes) {
        if (!content.startsWith(QByteArrayView(kMagic, 4)) && content.size() >= 4)
            return unreadable(path, notOurs);
        return unreadable(path, damaged);
    }
    const std::optional<sealed::Header> header = sealed::readHeader(content, kMagic);
    if (!header)
        return unreadable(path, notOurs);
    const quint16 version = header->version;
    if (version > kFormatVersion) {
        // One flipped bit in the version number must not pass for a newer program's file.
        if (sealed::headerIsWhole(content, kFormatVersion))
            return unreadable(path, damaged);
        return unreadable(path, QStringLiteral("文件由更新版本的程序写成(格式 %1)").arg(version));
    }
    if (version < kFirstFormatVersion ||
        (version > kFirstFormatVersion && !sealed::headerIsWhole(content, version)))
        return unreadable(path, damaged);
    const qsizetype headerBytes = version == kFirstFormatVersion ? kHeaderCheckOffset : kHeaderBytes;
    if (!header->derivationAccepted())
        return unreadable(path, damaged);

    auto key = keyring.derive(password, header->salt, header->params);
    if (!key)
        return unreadable(path, damaged);
    // From version 2 on the header is known to be whole here, so a failed key check can only
    // mean another password. A version 1 file cannot tell the two apart.
    if (!header->keyMatches(*key))
        return unreadable(path, kWrongPasswordReason);

    if (content.size() - headerBytes < kTagBytes)
        return unreadable(path, damaged);
    // The table is decrypted in place, in the bytes read, which the file it belongs to keeps:
    // their texts are decoded from there when read, and the file's end zeroes them on every
    // way out.
    auto result = std::make_unique<RecordFile>(path, FieldList(), std::move(key));
    result->m_table = std::move(content);
    QByteArray &bytes = result->m_table;
    const std::optional<qsizetype> plainSize =
        sealed::openInPlace(bytes, headerBytes, *result->m_key, header->fileId);
    if (!plainSize)
        return unreadable(path, damaged);
    const QByteArrayView plain = QByteArrayView(bytes).sliced(headerBytes, *plainSize);

    // Every count is checked against the bytes that are left before anything is reserved or
    // looped over: an authenticated file still comes from whoever knows the password.
    sealed::ByteReader table(plain);
    const std::uint32_t fieldCount = table.u32();
    if (fieldCount > kMaxFields || fieldCount > table.remaining() / kMinFieldBytes)
        return unreadable(path, damaged);
    FieldList fields;
    for (std::uint32_t i = 0; i < fieldCount && table.ok(); ++i) {
        FieldDef f;
        f.type = table.u8();
        f.maxLength = int(std::min<std::uint32_t>(table.u32(), 1u << 20));
        f.name = gbk::decode(table.counted());
        fields.append(f);
    }
    const std::uint32_t recordCount = table.u32();
    // Each record takes at least four bytes per field; a table without fields has no records.
    const qsizetype minRecordBytes = 4 * qsizetype(fieldCount);
    if (!table.ok() || (recordCount && (fieldCount == 0 || recordCount > table.remaining() / minRecordBytes)))
        return unreadable(path, damaged);
    // The texts are only measured here; each is decoded when it is first read. Their places
    // are kept in 32 bits, which holds any table this program writes.
    if (bytes.size() >= qsizetype(kWritten))
        return unreadable(path, damaged);
    std::vector<std::uint32_t> cells(size_t(recordCount) * fieldCount);
    for (std::uint32_t &at : cells) {
        at = std::uint32_t(bytes.size() - kTagBytes - table.remaining());
        table.counted();
        if (!table.ok())
            return unreadable(path, damaged);
    }
    if (!table.atEnd())
        return unreadable(path, damaged);

    result->m_texts.resize(fields.size());
    result->m_fields = std::move(fields);
    result->m_cells = std::move(cells);
    result->m_recordCount = int(recordCount);
    result->m_fileId = header->fileId;
    result->m_dirty = false;
    return result;
}

std::optional<std::pair<MasterKey::Salt, KdfParams>> RecordFile::keySettings(const QString &path)
{
    const std::optional<sealed::Header> header =
        sealed::readHeader(platform::readOutsideHead(path, kHeaderCheckOffset), kMagic);
    if (!header || header->derivation != sealed::kArgon2id)
        return std::nullopt;
    return std::pair(header->salt, header->params);
}

RecordFile::~RecordFile()
{
    m_cells.clear();
    releaseTable();
}

void RecordFile::releaseTable()
{
    for (std::uint32_t at : m_cells)
        if (at != kWritten)
            return;
    if (!m_table.isEmpty())
        sodium_memzero(m_table.data(), size_t(m_table.size()));
    m_table = QByteArray();
}

Status RecordFile::save()
{
    std::vector<std::uint32_t> cells;
    QByteArray table = this->table(&cells);
    const QString error = platform::writeFileAtomically(m_path, seal(table, *m_key, m_fileId));
    if (!error.isEmpty()) {
        sodium_memzero(table.data(), size_t(table.size()));
        return Status::failure(QStringLiteral("无法保存数据文件 %1：%2").arg(QDir::toNativeSeparators(m_path), error));
    }
    // The saved table takes the loaded one's place: the next save copies the texts written
    // until now as bytes instead of encoding them again.
    if (!m_table.isEmpty())
        sodium_memzero(m_table.data(), size_t(m_table.size()));
    m_table = std::move(table);
    m_cells = std::move(cells);
    m_dirty = false;
    return Status::success();
}

QByteArray RecordFile::encoded() const
{
    QByteArray table = this->table(nullptr);
    const QByteArray file = seal(table, *m_key, m_fileId);
    sodium_memzero(table.data(), size_t(table.size()));
    return file;
}

QByteArray RecordFile::table(std::vector<std::uint32_t> *cells) const
{
    Writer table;
    table.data().reserve(m_table.size() + 64);
    table.u32(std::uint32_t(m_fields.size()));
    for (const FieldDef &f : std::as_const(m_fields)) {
        table.u8(quint8(f.type));
        table.u32(std::uint32_t(f.maxLength));
        table.text(f.name);
    }
    table.u32(std::uint32_t(m_recordCount));
    if (cells)
        cells->reserve(m_cells.size());
    // A text never written goes out as the bytes it was loaded with.
    for (int r = 1; r <= m_recordCount; ++r) {
        for (int f = 1; f <= fieldCount(); ++f) {
            if (cells)
                cells->push_back(std::uint32_t(table.data().size()));
            const std::uint32_t at = m_cells[size_t(cellIndex(r, f))];
            if (at != kWritten) {
                const QByteArrayView stored = storedText(at);
                table.bytes(stored.data(), stored.size());
            } else {
                table.text(m_texts[f - 1][r - 1]);
            }
        }
    }
    return std::move(table.data());
}

QByteArray RecordFile::seal(const QByteArray &table, const MasterKey &key, const MasterKey::Salt &fileId)
{
    QByteArray file = sealed::makeHeader(kMagic, kFormatVersion, key, fileId);
    sealed::sealAfterHeader(file, table, key, fileId);
    return file;
}

int RecordFile::fieldNumber(QStringView name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return int(i) + 1;
    return 0;
}

QByteArrayView RecordFile::storedText(std::uint32_t at) const
{
    const QByteArrayView table(m_table);
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= std::uint32_t(quint8(table[at + i])) << (8 * i);
    return table.sliced(at, 4 + qsizetype(size));
}

QStringList &RecordFile::column(int field) const
{
    QStringList &texts = m_texts[field - 1];
    if (texts.size() != m_recordCount)
        texts.resize(m_recordCount);
    return texts;
}

QString RecordFile::read(int record, int field) const
{
    if (record < 1 || record > recordCount() || field < 1 || field > fieldCount())
        return {};
    QString &text = column(field)[record - 1];
    const std::uint32_t at = m_cells[size_t(cellIndex(record, field))];
    if (text.isNull() && at != kWritten)
        text = gbk::decode(storedBytes(at));
    return text;
}

bool RecordFile::matches(int record, int field, QByteArrayView gbkText, bool whole) const
{
    if (record < 1 || record > recordCount() || field < 1 || field > fieldCount())
        return gbkText.isEmpty(); // read as an empty text
    const std::uint32_t at = m_cells[size_t(cellIndex(record, field))];
    const QByteArray written = at == kWritten ? gbk::encode(column(field)[record - 1]) : QByteArray();
    const QByteArrayView bytes = at == kWritten ? QByteArrayView(written) : storedBytes(at);
    return whole ? bytes == gbkText : gbk::containsText(bytes, gbkText);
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
    QString fittedText = fitted(field, text);
    // Writing what is already there changes nothing, so nothing needs saving.
    if (read(record, field) != fittedText) {
        column(field)[record - 1] = std::move(fittedText);
        m_cells[size_t(cellIndex(record, field))] = kWritten;
        m_dirty = true;
    }
    return true;
}

void RecordFile::append(const QStringList &texts)
{
    for (int f = 1; f <= fieldCount(); ++f) {
        column(f).append(f <= texts.size() ? fitted(f, texts[f - 1]) : QString());
        m_cells.push_back(kWritten);
    }
    ++m_recordCount;
    m_dirty = true;
}

bool RecordFile::remove(int record)
{
    if (record < 1 || record > recordCount())
        return false;
    const auto first = m_cells.begin() + cellIndex(record, 1);
    m_cells.erase(first, first + m_fields.size());
    for (QStringList &texts : m_texts)
        if (!texts.isEmpty())
            texts.removeAt(record - 1);
    --m_recordCount;
    m_dirty = true;
    return true;
}

void RecordFile::clear()
{
    m_cells.clear();
    for (QStringList &texts : m_texts)
        texts.clear();
    m_recordCount = 0;
    releaseTable();
    m_dirty = true;
}

QList<QStringList> RecordFile::sortedRecords(int field, bool ascending) const
{
    QList<int> order;
    for (int r = 1; r <= m_recordCount; ++r)
        order.append(r);
    if (field >= 1 && field <= fieldCount()) {
        // Keys of texts never written are their stored bytes, shared rather than copied.
        QList<QByteArray> keys{QByteArray()}; // keys[r] is record r's
        for (int r = 1; r <= m_recordCount; ++r) {
            const std::uint32_t at = m_cells[size_t(cellIndex(r, field))];
            if (at != kWritten) {
                const QByteArrayView bytes = storedBytes(at);
                keys.append(QByteArray::fromRawData(bytes.data(), bytes.size()));
            } else {
                keys.append(gbk::encode(m_texts[field - 1][r - 1]));
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
    }
    QList<QStringList> sorted;
    sorted.reserve(m_recordCount);
    for (int r : order) {
        QStringList record;
        record.reserve(m_fields.size());
        for (int f = 1; f <= fieldCount(); ++f)
            record.append(read(r, f));
        sorted.append(std::move(record));
    }
    return sorted;
}

QList<QStringList>
RecordFile::sortedRecords(int field, bool ascending,
                          const std::function<int(const QString &, const QString &)> &compare) const
{
    QList<QStringList> records = sortedRecords(0, ascending); // record order
    if (field >= 1 && field <= fieldCount()) {
        std::stable_sort(records.begin(), records.end(),
                         [&](const QStringList &a, const QStringList &b) {
                             const int c = compare(a[field - 1], b[field - 1]);
                             return ascending ? c < 0 : c > 0;
                         });
    }
    return records;
}

void RecordFile::replaceRecords(const QList<QStringList> &records)
{
    m_recordCount = int(records.size());
    m_cells.assign(size_t(records.size()) * size_t(m_fields.size()), kWritten);
    for (int f = 1; f <= fieldCount(); ++f) {
        QStringList &texts = m_texts[f - 1];
        texts.clear();
        texts.reserve(records.size());
        for (const QStringList &record : records)
            texts.append(f <= record.size() ? record[f - 1] : QString());
    }
    releaseTable();
    m_dirty = true;
}

bool RecordFile::moveRecord(int from, int to)
{
    return moveRecords(from, 1, to);
}

bool RecordFile::moveRecords(int from, int count, int to)
{
    const int n = recordCount();
    if (count < 1 || from < 1 || to < 1 || count > n - from + 1 || count > n - to + 1)
        return false;
    if (from != to) {
        const auto rotateBlock = [&](auto begin, auto unit) {
            const auto at = [&](int record) { return begin + (record - 1) * unit; };
            if (from < to)
                std::rotate(at(from), at(from + count), at(to + count));
            else
                std::rotate(at(to), at(from), at(from + count));
        };
        rotateBlock(m_cells.begin(), qsizetype(m_fields.size()));
        for (QStringList &texts : m_texts)
            if (!texts.isEmpty())
                rotateBlock(texts.begin(), qsizetype(1));
        m_dirty = true;
    }
    return true;
}

void RecordFile::setKey(std::shared_ptr<const MasterKey> key)
{
    m_key = std::move(key);
    m_dirty = true;
}
