/*
 * Builds, checks and opens the shared sealed envelope with libsodium. makeHeader writes the
 * 96-byte header with a fresh random nonce and the header check. sealInPlace or sealAfterHeader
 * then encrypts the contents with XChaCha20-Poly1305 under the key MasterKey::fileKey gives for
 * the file id, taking the nonce from the header and authenticating the whole header as additional
 * data, so a later change to any header byte makes openInPlace fail. Reading runs the other way:
 * readHeader parses the fields through ByteReader, derivationAccepted and keyMatches vet them, and
 * openInPlace decrypts.
 */
#include "store/sealed_file.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace sealed {

// Ties the declared tag size to libsodium's, so the resizes below leave exactly the room
// encryption writes into.
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace {
constexpr qsizetype kNonceOffset = 64;

QByteArray headerCheck(QByteArrayView header)
{
    // The check is sized to fill the header from kHeaderCheckOffset up to kHeaderBytes and is
    // computed over the bytes before it only.
    QByteArray check(kHeaderBytes - kHeaderCheckOffset, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(check.data()), size_t(check.size()),
                       reinterpret_cast<const unsigned char *>(header.data()), kHeaderCheckOffset,
                       nullptr, 0);
    return check;
}

void put(QByteArray &out, std::uint64_t v, int bytes)
{
    // Lowest byte first: put(out, 1, 2) appends 0x01 then 0x00.
    for (int i = 0; i < bytes; ++i)
        out.append(char(v >> (8 * i)));
}

void put(QByteArray &out, const auto &array)
{
    out.append(reinterpret_cast<const char *>(array.data()), qsizetype(array.size()));
}

void seal(QByteArray &file, const unsigned char *contents, qsizetype size, const MasterKey &key,
          const MasterKey::Salt &fileId)
{
    const MasterKey::Bytes fileKey = key.fileKey(fileId);
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    // The nonce is read from the header already in file, so the header must be in place and file
    // sized to header, contents and tag before this call.
    std::memcpy(nonce, file.constData() + kNonceOffset, sizeof nonce);
    unsigned long long sealedSize = 0;
    // The ciphertext and its tag are written from byte 96 onward.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(file.data()) + kHeaderBytes, &sealedSize, contents,
        size_t(size), reinterpret_cast<const unsigned char *>(file.constData()), kHeaderBytes,
        nullptr, nonce, fileKey.data());
}
} // namespace

bool Header::derivationAccepted() const
{
    return derivation == kArgon2id && isAcceptedKdf(params);
}

bool Header::keyMatches(const MasterKey &key) const
{
    return sodium_memcmp(key.keyCheck().data(), check.data(), check.size()) == 0;
}

std::optional<Header> readHeader(QByteArrayView content, const char (&magic)[4])
{
    // Only the first 88 bytes are read. Shorter content leaves the reader failed, and its
    // zero-filling keeps every field defined until the test below rejects it; the reserved byte is
    // read and dropped.
    ByteReader in(content.first(std::min(content.size(), kHeaderCheckOffset)));
    char read[4];
    in.bytes(read, 4);
    Header h;
    h.version = in.u16();
    h.derivation = in.u8();
    in.u8();
    h.params.opsLimit = in.u32();
    h.params.memLimit = in.u32();
    in.bytes(h.salt.data(), kSaltBytes);
    in.bytes(h.fileId.data(), kSaltBytes);
    in.bytes(h.check.data(), kKeyCheckBytes);
    if (!in.ok() || std::memcmp(read, magic, 4) != 0)
        return std::nullopt;
    return h;
}

bool headerIsWhole(QByteArrayView content, quint16 version)
{
    // A whole file needs at least 96 header bytes plus a 16-byte tag, 112 in all.
    if (content.size() < kHeaderBytes + kTagBytes)
        return false;
    QByteArray header = content.first(kHeaderBytes).toByteArray();
    // The given version overwrites bytes 4 and 5 before the check is recomputed. For example, a
    // header written as version 2 whose version bytes were damaged still passes when asked about
    // version 2.
    header[4] = char(version & 0xff);
    header[5] = char(version >> 8);
    return headerCheck(header) == QByteArrayView(header).sliced(kHeaderCheckOffset);
}

QByteArray makeHeader(const char (&magic)[4], quint16 version, const MasterKey &key,
                      const MasterKey::Salt &fileId)
{
    QByteArray out;
    out.reserve(kHeaderBytes);
    out.append(magic, 4);
    put(out, version, 2);
    put(out, kArgon2id, 1);
    put(out, 0, 1);
    put(out, key.params().opsLimit, 4);
    put(out, key.params().memLimit, 4);
    put(out, key.salt());
    put(out, fileId);
    // The offsets match the layout: 4+2+1+1+4+4 = 16 bytes, three 16-byte fields end at 64, and
    // the 24-byte nonce ends at 88, where the check is appended.
    put(out, key.keyCheck());
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce;
    randombytes_buf(nonce.data(), nonce.size());
    put(out, nonce);
    out.append(headerCheck(out));
    return out;
}

void sealInPlace(QByteArray &file, const MasterKey &key, const MasterKey::Salt &fileId)
{
    const qsizetype size = file.size() - kHeaderBytes;
    // The resize comes first because it may move the buffer; the contents pointer is taken
    // afterwards, and the plain contents are encrypted over themselves.
    file.resize(file.size() + kTagBytes);
    seal(file, reinterpret_cast<const unsigned char *>(file.constData()) + kHeaderBytes, size, key,
         fileId);
}

void sealAfterHeader(QByteArray &file, QByteArrayView contents, const MasterKey &key,
                     const MasterKey::Salt &fileId)
{
    file.resize(kHeaderBytes + contents.size() + kTagBytes);
    seal(file, reinterpret_cast<const unsigned char *>(contents.data()), contents.size(), key,
         fileId);
}

std::optional<qsizetype> openInPlace(QByteArray &content, qsizetype headerBytes,
                                     const MasterKey &key, const MasterKey::Salt &fileId)
{
    const MasterKey::Bytes fileKey = key.fileKey(fileId);
    unsigned char *cipher = reinterpret_cast<unsigned char *>(content.data()) + headerBytes;
    unsigned long long plainSize = 0;
    // The length passed includes the 16-byte tag, so plainSize comes out 16 less. The additional
    // data is the first headerBytes bytes, and the nonce is read at kNonceOffset.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            cipher, &plainSize, nullptr, cipher, size_t(content.size() - headerBytes),
            reinterpret_cast<const unsigned char *>(content.constData()), size_t(headerBytes),
            reinterpret_cast<const unsigned char *>(content.constData()) + kNonceOffset,
            fileKey.data()) != 0)
        return std::nullopt;
    return qsizetype(plainSize);
}

void ByteReader::bytes(void *out, qsizetype n)
{
    const QByteArrayView b = take(n);
    // After a failed take, out is zero-filled, so a short input gives zero fields rather than
    // whatever out held.
    if (m_ok)
        std::memcpy(out, b.data(), size_t(n));
    else
        std::memset(out, 0, size_t(n));
}

} // namespace sealed
