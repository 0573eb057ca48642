/*
 * Derives master keys for record files from the record password with Argon2id through libsodium,
 * caches them in RecordKeyring, and can also keep them as login-session secrets so a later start
 * skips the derivation. Per-file keys and the key check are keyed BLAKE2b hashes of the master key
 * under distinct labels. derive and keyForNewFile look first in the keyring's entries, then among
 * kept secrets, and only then compute; prepare starts the same computation early on a worker
 * thread. Entries hold shared futures, so a lookup that reaches a prepared key waits for it, and
 * every copied key buffer is wiped once a MasterKey holds its own.
 */
#include "store/record_key.h"

#include "platform/session_secrets.h"

#include <sodium.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
// Upper bounds of isAcceptedKdf; kDefaultKdf, with 2 passes over 4 MiB, lies well inside them.
constexpr std::uint32_t kMaxOpsLimit = 4;
constexpr std::uint32_t kMaxMemLimit = 16u * 1024 * 1024;
constexpr const char kDefaultRecordPassword[] = "583071";
// How long a key kept for the login session lasts after its derivation.
constexpr unsigned kKeptKeySeconds = 12 * 60 * 60;

// A kept key: its salt, then the key.
constexpr std::size_t kKeptBytes = kSaltBytes + kKeyBytes;

// The name of the key kept for the files of this salt, or without one, for new files.
QByteArray keptKeyName(const QByteArray &password, KdfParams params, const std::optional<MasterKey::Salt> &salt)
{
    // The name is a 16-byte unkeyed hash of a label, the settings, the optional salt and the
    // password, so the password never appears in the secret's name.
    unsigned char tag[16];
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof tag);
    static constexpr char kLabel[] = "kandrelo kept record key 1";
    // sizeof includes the label's terminating zero in the hash.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(kLabel), sizeof kLabel);
    // Little-endian settings make the name the same whatever the machine's byte order.
    const std::uint32_t settings[2] = {qToLittleEndian(params.opsLimit), qToLittleEndian(params.memLimit)};
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(settings), sizeof settings);
    // Without a salt the name is the slot for new files; deriveKey stores the same bytes under
    // both names.
    if (salt)
        crypto_generichash_update(&state, salt->data(), salt->size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(password.constData()),
                              size_t(password.size()));
    crypto_generichash_final(&state, tag, sizeof tag);
    return "kandrelo:record-key:" + QByteArray(reinterpret_cast<const char *>(tag), sizeof tag).toHex();
}

void keyedHash(unsigned char *out, std::size_t outLen, const unsigned char *key, const char *label,
               const unsigned char *message, std::size_t messageLen)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, key, kKeyBytes, outLen);
    // strlen + 1 hashes the terminating zero too, which separates the label from the message that
    // follows.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(label), std::strlen(label) + 1);
    // keyCheck passes no message, so only the label is hashed under the key.
    if (messageLen)
        crypto_generichash_update(&state, message, messageLen);
    crypto_generichash_final(&state, out, outLen);
}

std::shared_ptr<const MasterKey> deriveKey(const QByteArray &password, const MasterKey::Salt &salt, KdfParams params,
                                           KeyKeeping keeping)
{
    MasterKey::Bytes bytes;
    // A nonzero result (e.g. the memory could not be had) yields nullptr, which callers treat as
    // no key.
    if (crypto_pwhash(bytes.data(), bytes.size(), password.constData(), size_t(password.size()), salt.data(),
                      params.opsLimit, params.memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return nullptr;
    auto key = std::make_shared<const MasterKey>(bytes, salt, params);
    // Kept under the salt's name and under the new-files name, so a later start's keyForNewFile
    // finds this key and its new files share this salt.
    if (keeping == KeyKeeping::LoginSession) {
        std::array<unsigned char, kKeptBytes> kept;
        std::copy(salt.begin(), salt.end(), kept.begin());
        std::copy(bytes.begin(), bytes.end(), kept.begin() + kSaltBytes);
        for (const auto &name : {keptKeyName(password, params, salt), keptKeyName(password, params, std::nullopt)})
            platform::keepSessionSecret(name, kept.data(), kept.size(), kKeptKeySeconds);
        sodium_memzero(kept.data(), kept.size());
    }
    // The MasterKey holds its own copy, so the local bytes can be wiped.
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

// Wraps a finished key in an already-ready shared future, so entries for found keys and for keys
// still being derived are read the same way.
std::shared_future<std::shared_ptr<const MasterKey>> ready(std::shared_ptr<const MasterKey> key)
{
    std::promise<std::shared_ptr<const MasterKey>> promise;
    promise.set_value(std::move(key));
    return promise.get_future().share();
}
} // namespace

bool isAcceptedKdf(KdfParams params)
{
    // Rejects settings below libsodium's minimums as well as above the program's caps.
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

RecordKeyring::RecordKeyring(KeyKeeping keeping) : m_keeping(keeping)
{
    // sodium_init returns a negative value only on failure; calling it again for a second keyring
    // is harmless.
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
}

QByteArray RecordKeyring::hashPassword(const QByteArray &password) const
{
    // Entries hold only this unkeyed hash, never the password itself.
    QByteArray hash(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char *>(password.constData()),
                       size_t(password.size()), nullptr, 0);
    return hash;
}

RecordKeyring::~RecordKeyring()
{
    // Blocks until every derivation prepare() started has finished, so no worker result is left
    // pending when the keyring goes.
    for (const Entry &entry : std::as_const(m_entries))
        entry.key.wait();
}

const RecordKeyring::Entry *RecordKeyring::find(const QByteArray &passwordHash, const MasterKey::Salt &salt,
                                                KdfParams params) const
{
    // An entry matches only when password hash, salt and settings all agree.
    for (const Entry &entry : m_entries) {
        if (entry.passwordHash == passwordHash && entry.salt == salt && entry.params == params)
            return &entry;
    }
    return nullptr;
}

std::shared_ptr<const MasterKey> RecordKeyring::keptKey(const QByteArray &password, KdfParams params,
                                                        const std::optional<MasterKey::Salt> &salt) const
{
    // A ThisKeyring keyring never looks in the session.
    if (m_keeping != KeyKeeping::LoginSession)
        return nullptr;
    std::array<unsigned char, kKeptBytes> kept;
    if (!platform::findSessionSecret(keptKeyName(password, params, salt), kept.data(), kept.size()))
        return nullptr;
    MasterKey::Salt keptSalt;
    MasterKey::Bytes bytes;
    std::copy_n(kept.begin(), kSaltBytes, keptSalt.begin());
    std::copy_n(kept.begin() + kSaltBytes, kKeyBytes, bytes.begin());
    sodium_memzero(kept.data(), kept.size());
    // A secret that holds a salt other than the one asked for is not used; without a salt asked
    // for, the kept salt is taken as is, which is how new files reuse the salt of earlier ones.
    auto key = salt && *salt != keptSalt ? nullptr : std::make_shared<const MasterKey>(bytes, keptSalt, params);
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

std::shared_ptr<const MasterKey> RecordKeyring::derive(const QByteArray &password,
                                                       const MasterKey::Salt &salt, KdfParams params)
{
    const QByteArray passwordHash = hashPassword(password);
    if (const Entry *known = find(passwordHash, salt, params)) {
        // get() blocks while a prepared derivation still runs.
        if (auto key = known->key.get())
            return key;
        // A derivation begun ahead of time that failed is tried again, as any other.
        m_entries.removeAt(known - m_entries.constData());
    }
    // Settings out of range derive nothing, so a file header cannot ask for heavy work.
    if (!isAcceptedKdf(params))
        return nullptr;
    auto key = keptKey(password, params, salt);
    if (!key)
        key = deriveKey(password, salt, params, m_keeping);
    // Failures are not cached, so the next call tries again.
    if (key)
        m_entries.append({passwordHash, salt, params, ready(key)});
    return key;
}

std::shared_ptr<const MasterKey> RecordKeyring::keyForNewFile(const QByteArray &password)
{
    const QByteArray passwordHash = hashPassword(password);
    // Any entry of this password wins, whatever its salt, the earliest first: after a file with
    // salt S was opened, new files also get S. An entry whose derivation failed is passed over.
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.passwordHash == passwordHash) {
            if (auto key = entry.key.get())
                return key;
        }
    }
    if (auto key = keptKey(password, kDefaultKdf, std::nullopt)) {
        // The kept key becomes an entry, so later calls in this run find it without the session.
        m_entries.append({passwordHash, key->salt(), kDefaultKdf, ready(key)});
        return key;
    }
    MasterKey::Salt salt;
    // Nothing known: a fresh random salt, and derive records the new entry.
    randombytes_buf(salt.data(), salt.size());
    return derive(password, salt, kDefaultKdf);
}

void RecordKeyring::prepare(const QByteArray &password, const std::optional<MasterKey::Salt> &salt, KdfParams params)
{
    if (!isAcceptedKdf(params))
        return;
    // A kept key makes a worker thread unnecessary.
    if (auto key = keptKey(password, params, salt)) {
        const QByteArray passwordHash = hashPassword(password);
        if (!find(passwordHash, key->salt(), params))
            m_entries.append({passwordHash, key->salt(), params, ready(key)});
        return;
    }
    MasterKey::Salt chosen;
    // Without a salt a random one is chosen; keyForNewFile then finds the prepared key, since it
    // matches by password only.
    if (salt)
        chosen = *salt;
    else
        randombytes_buf(chosen.data(), chosen.size());
    const QByteArray passwordHash = hashPassword(password);
    // Avoids starting a second thread for a key already known or underway.
    if (find(passwordHash, chosen, params))
        return;
    // The thread gets its own deep copy: nothing of the caller's is touched while it runs.
    const QByteArray secret(password.constData(), password.size());
    m_entries.append({passwordHash, chosen, params,
                      std::async(std::launch::async, deriveKey, secret, chosen, params, m_keeping).share()});
}

void RecordKeyring::forgetKept(const QByteArray &password, const std::optional<MasterKey::Salt> &salt, KdfParams params)
{
    // Without a salt only the new-files key is forgotten; keys kept under a salt's name remain.
    platform::forgetSessionSecret(keptKeyName(password, params, salt));
}

QByteArray configuredRecordPassword()
{
    const QByteArray password = qgetenv("KANDRELO_RECORD_PASSWORD");
    // An unset or empty variable falls back to the built-in password.
    return password.isEmpty() ? QByteArray(kDefaultRecordPassword) : password;
}

bool recordPasswordIsOwn()
{
    // Setting the variable to the built-in value still counts as not the user's own.
    return configuredRecordPassword() != kDefaultRecordPassword;
}
