#pragma once

// File systems the program folder may live on, mounted for a test in a folder of its own: the
// disk of the temporary folder, tmpfs, and exFAT, NTFS and FAT32 on loop images through FUSE,
// as USB sticks are. Mounting needs root, /dev/fuse, a free loop device and each kind's tools
// (test.sh installs them); skipReason() says what is missing, for the test to say it skips.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestDisk final
{
public:
    enum Kind { Native, Tmpfs, ExFat, Ntfs, Fat32 };
    static constexpr Kind kAllKinds[] = {Native, Tmpfs, ExFat, Ntfs, Fat32};

    explicit TestDisk(Kind kind);
    ~TestDisk();
    TestDisk(const TestDisk &) = delete;
    TestDisk &operator=(const TestDisk &) = delete;

    static const char *name(Kind kind);
    // Empty when the disk is mounted and path() can be used.
    const QString &skipReason() const { return m_skip; }
    // The mounted file system's root folder.
    QString path() const;

    // A tmpfs mounted at the existing folder `at` (for a data folder that is a mount point of
    // its own); empty on success, otherwise why not. Unmounted with the disk.
    QString mountTmpfsAt(const QString &at);

private:
    QString m_skip;
    QTemporaryDir m_dir;
    QString m_loop;
    QStringList m_mounts; // innermost last
};
