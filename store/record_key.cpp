#include "store/record_key.h"

#include <sodium.h>

#include <cstring>

namespace {
constexpr std::uint32_t kMaxOpsLimit = 4;
constexpr std::uint32_t kMaxMemLimit = 16u * 1024 * 1024;
constexpr const char kDefaultRecordPassword[] = "583071";

void keyedHash(unsigned char *out, std::size_t outLen, const unsigned char *key, const char *label,
               const unsigned char *message, std::size_t messageLen)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, key, kKeyBytes, outLen);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(label), std::strlen(label) + 1);
    if (messageLen)
        crypto_generichash_update(&state, message, messageLen);
    crypto_generichash_final(&state, out, outLen);
}
} // namespace

bool isAcceptedKdf(KdfParams params)
{
    return params.opsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && params.opsLimit <= kMaxOpsLimit
        && params.memLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && params.memLimit <= kMaxMemLimit;
}

MasterKey::MasterKey(const Bytes &key, const Salt &salt, KdfParams params)
    : m_key(key), m_salt(salt), m_params(params)
{
}

MasterKey::~MasterKey()
{
    sodium_memzero(m_key.data(), m_key.size());
}

MasterKey::Check MasterKey::keyCheck() const
{
    Check check;
    keyedHash(check.data(), check.size(), m_key.data(), "kandrelo key check", nullptr, 0);
    return check;
}

MasterKey::Bytes MasterKey::fileKey(const Salt &fileId) const
{
    Bytes key;
    keyedHash(key.data(), key.size(), m_key.data(), "kandrelo record file", fileId.data(), fileId.size());
    return key;
}

RecordKeyring::RecordKeyring()
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
}

QByteArray RecordKeyring::hashPassword(const QByteArray &password) const
{
    QByteArray hash(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char *>(password.constData()),
                       size_t(password.size()), nullptr, 0);
    return hash;
}

std::shared_ptr<const MasterKey> RecordKeyring::derive(const QByteArray &password,
                                                       const MasterKey::Salt &salt, KdfParams params)
{
    const QByteArray passwordHash = hashPassword(password);
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.passwordHash == passwordHash && entry.key->salt() == salt && entry.key->params() == params)
            return entry.key;
    }
    if (!isAcceptedKdf(params))
        return nullptr;

    MasterKey::Bytes bytes;
    if (crypto_pwhash(bytes.data(), bytes.size(), password.constData(), size_t(password.size()),
                      salt.data(), params.opsLimit, params.memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return nullptr;
    auto key = std::make_shared<const MasterKey>(bytes, salt, params);
    sodium_memzero(bytes.data(), bytes.size());
    m_entries.append({passwordHash, key});
    return key;
}

std::shared_ptr<const MasterKey> RecordKeyring::keyForNewFile(const QByteArray &password)
{
    const QByteArray passwordHash = hashPassword(password);
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.passwordHash == passwordHash)
            return entry.key;
    }
    MasterKey::Salt salt;
    randombytes_buf(salt.data(), salt.size());
    return derive(password, salt, kDefaultKdf);
}

QByteArray configuredRecordPassword()
{
    const QByteArray password = qgetenv("KANDRELO_RECORD_PASSWORD");
    return password.isEmpty() ? QByteArray(kDefaultRecordPassword) : password;
}
