#pragma once

#include "store/record_key.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The envelope shared by the program's sealed files, record files ("KDRL") and backups ("KDRB"),
// little-endian. The header is authenticated as additional data.
//   0  magic
//   4  u16 format version
//   6  u8 derivation (1 = Argon2id 1.3), u8 reserved
//   8  u32 derivation operations, u32 derivation memory in bytes
//  16  16-byte salt of the password derivation
//  32  16-byte file id, from which the file's subkey is made
//  48  16-byte key check
//  64  24-byte nonce, new on every save
//  88  8-byte header check: unkeyed BLAKE2b of bytes 0 to 87
//  96  XChaCha20-Poly1305 ciphertext of the contents
// What the contents hold, and which versions a kind of file knows, is the kind's own business.
namespace sealed {

inline constexpr qsizetype kHeaderCheckOffset = 88; // where the header check starts
inline constexpr qsizetype kHeaderBytes = 96;
inline constexpr qsizetype kTagBytes = 16;
inline constexpr quint8 kArgon2id = 1; // the derivation, Argon2id 1.3

// The fields of a header's first 88 bytes.
struct Header
{
    quint16 version = 0;
    quint8 derivation = 0;
    KdfParams params;
    MasterKey::Salt salt{}, fileId{};
    MasterKey::Check check{};

    // Only settings this program writes are worth the time and memory of a derivation; they
    // are read before anything is authenticated.
    bool derivationAccepted() const;
    // Whether key is the one the file was sealed with (compared in constant time).
    bool keyMatches(const MasterKey &key) const;
};

// The header of content when it starts with magic and holds the first 88 bytes.
std::optional<Header> readHeader(QByteArrayView content, const char (&magic)[4]);

// Whether content holds a whole header and its ciphertext's tag, checked as if its version
// were the given one (to tell a damaged version number from a newer format).
bool headerIsWhole(QByteArrayView content, quint16 version);

// A new file's header under key: magic, version, key settings, a new nonce and the check.
QByteArray makeHeader(const char (&magic)[4], quint16 version, const MasterKey &key,
                      const MasterKey::Salt &fileId);
// Seals file: its header, then the plain contents, which are encrypted where they lie and
// followed by their tag.
void sealInPlace(QByteArray &file, const MasterKey &key, const MasterKey::Salt &fileId);
// The same with the contents elsewhere: file holds the header alone.
void sealAfterHeader(QByteArray &file, QByteArrayView contents, const MasterKey &key,
                     const MasterKey::Salt &fileId);
// Decrypts the contents after the first headerBytes of content where they lie; their size, or
// nothing when the file was not sealed with that key or was changed since.
std::optional<qsizetype> openInPlace(QByteArray &content, qsizetype headerBytes,
                                     const MasterKey &key, const MasterKey::Salt &fileId);

// Reads little-endian numbers and counted byte strings. Every length is checked against what is
// left; once a read fails, it and every later one read as zeros and ok() is false.
class ByteReader final
{
public:
    explicit ByteReader(QByteArrayView in) : m_in(in) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_in.size(); }
    qsizetype remaining() const { return m_in.size() - m_pos; }
    quint8 u8() { return quint8(number(1)); }
    quint16 u16() { return quint16(number(2)); }
    std::uint32_t u32() { return std::uint32_t(number(4)); }
    std::uint64_t u64() { return number(8); }
    // n bytes into out.
    void bytes(void *out, qsizetype n);
    // A byte string after its u32 byte count.
    QByteArrayView counted() { return take(u32()); }

private:
    std::uint64_t number(int bytes);
    QByteArrayView take(qsizetype n);

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Inline: a record file's every text is measured through these when it is loaded.
inline QByteArrayView ByteReader::take(qsizetype n)
{
    if (!m_ok || n < 0 || n > m_in.size() - m_pos) {
        m_ok = false;
        return {};
    }
    const QByteArrayView b = m_in.sliced(m_pos, n);
    m_pos += n;
    return b;
}

inline std::uint64_t ByteReader::number(int bytes)
{
    const QByteArrayView b = take(bytes);
    std::uint64_t v = 0;
    for (qsizetype i = 0; i < b.size(); ++i)
        v |= std::uint64_t(quint8(b[i])) << (8 * i);
    return v;
}

} // namespace sealed
