#pragma once

// File systems the program folder may live on, mounted for a test in a folder of its own: the
// disk of the temporary folder, tmpfs, and exFAT, NTFS and FAT32 on loop images through FUSE,
// as USB sticks are. Mounting needs root, /dev/fuse, a free loop device and each kind's tools
// (test.sh installs them); skipReason() says what is missing, for the test to say it skips.
//
// A Hanging disk stands for a network mount whose server went away: a FUSE file system
// (tests/hanging_disk.py) showing, read-only, what the test put in source(), that stops
// answering on hang() and answers again on answer(). Until then every question about it waits,
// and a thread in such a wait cannot be stopped: the disk answers again before it unmounts, so
// nothing is left stuck when the test ends, whichever way it ends.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

class TestDisk final
{
public:
    enum Kind { Native, Tmpfs, ExFat, Ntfs, Fat32, Hanging };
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

    // For a Hanging disk: the folder whose files it shows, and its answering or not.
    QString source() const;
    void hang();
    void answer();

private:
    QString mountHanging();
    QString m_skip;
    QTemporaryDir m_dir;
    QString m_loop;
    QStringList m_mounts; // innermost last
    std::unique_ptr<QProcess> m_server; // the Hanging disk's
};
