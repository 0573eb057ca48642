#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>

// Password derivation settings, kept in every file's header so that later versions can change
// them and still read older files.
struct KdfParams
{
    std::uint32_t opsLimit = 0;
    std::uint32_t memLimit = 0; // bytes
    friend bool operator==(const KdfParams &, const KdfParams &) = default;
};

// Small on purpose: the files are guarded against casual reading, and the derivation runs once
// per session on the start-up path.
inline constexpr KdfParams kDefaultKdf{2, 4u * 1024 * 1024};

// Whether a file's derivation settings are ones this program would write: at most 4 passes
// over at most 16 MiB (about 0.1 s), so a damaged or forged header cannot stall a start.
bool isAcceptedKdf(KdfParams params);

inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kKeyCheckBytes = 16;

// A key derived from the record password with Argon2id. Files get subkeys of it.
class MasterKey final
{
public:
    using Bytes = std::array<unsigned char, kKeyBytes>;
    using Salt = std::array<unsigned char, kSaltBytes>;
    using Check = std::array<unsigned char, kKeyCheckBytes>;

    MasterKey(const Bytes &key, const Salt &salt, KdfParams params);
    ~MasterKey();
    MasterKey(const MasterKey &) = delete;
    MasterKey &operator=(const MasterKey &) = delete;

    const Salt &salt() const { return m_salt; }
    KdfParams params() const { return m_params; }
    // A value that tells a wrong password from a damaged file without revealing the key.
    Check keyCheck() const;
    // The key of one file, from the file's own random id (a fast keyed hash).
    Bytes fileKey(const Salt &fileId) const;

private:
    Bytes m_key;
    Salt m_salt;
    KdfParams m_params;
};

// Where derived master keys are kept: in this keyring only, or also for the user's login
// session, so that the next start of the program finds them instead of deriving them again.
enum class KeyKeeping { ThisKeyring, LoginSession };

// Derives master keys and keeps them for the session, so the slow derivation is paid once per
// password and salt, not once per file. Used from one thread; only prepare() hands work to
// another.
//
// Keys kept for the login session are found by a hash of the password, the derivation settings
// and the salt, so another password never finds one and is still told apart as wrong. The key
// derived last is also kept for new files: new files of any folder are written with it.
class RecordKeyring final
{
public:
    explicit RecordKeyring(KeyKeeping keeping = KeyKeeping::ThisKeyring);
    // Waits for a derivation that prepare() started.
    ~RecordKeyring();
    RecordKeyring(const RecordKeyring &) = delete;
    RecordKeyring &operator=(const RecordKeyring &) = delete;

    // nullptr when the parameters are out of the accepted range or memory ran out.
    std::shared_ptr<const MasterKey> derive(const QByteArray &password, const MasterKey::Salt &salt,
                                            KdfParams params);
    // The key new files are written with: the first key known for this password, so that all
    // files of a folder share one salt, or a fresh one.
    std::shared_ptr<const MasterKey> keyForNewFile(const QByteArray &password);
    // Starts the derivation of a key on a thread of its own; derive() and keyForNewFile() wait
    // for it when they need that key. Without a salt it prepares a fresh key for new files.
    // The derivation is pure computation, so a start can run it beside other work.
    void prepare(const QByteArray &password, const std::optional<MasterKey::Salt> &salt, KdfParams params);
    // The key the login session kept for files of this salt, or without one, for new files;
    // nullptr when this keyring keeps no keys there or none is kept.
    std::shared_ptr<const MasterKey> keptKey(const QByteArray &password, KdfParams params,
                                             const std::optional<MasterKey::Salt> &salt) const;
    // Forgets the key the login session kept for files of this salt, or without one, the key it
    // keeps for new files.
    static void forgetKept(const QByteArray &password, const std::optional<MasterKey::Salt> &salt = std::nullopt,
                           KdfParams params = kDefaultKdf);

private:
    struct Entry
    {
        QByteArray passwordHash;
        MasterKey::Salt salt;
        KdfParams params;
        // Ready, or still being derived; holds nullptr when the derivation failed.
        std::shared_future<std::shared_ptr<const MasterKey>> key;
    };
    QByteArray hashPassword(const QByteArray &password) const;
    const Entry *find(const QByteArray &passwordHash, const MasterKey::Salt &salt, KdfParams params) const;

    KeyKeeping m_keeping;
    QList<Entry> m_entries;
};

// The record password: the setting KANDRELO_RECORD_PASSWORD, or the built-in value.
QByteArray configuredRecordPassword();
// True when the setting names a password of the user's own, not the built-in one.
bool recordPasswordIsOwn();
