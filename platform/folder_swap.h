#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace platform {

// A new state of a folder, built in a hidden folder beside it and put in its place in one step.
// Files that stay are hard links to the same files, so only new contents are written. Building
// touches nothing of the folder itself; commit() syncs each file written for the new state and
// the new folder's entries (only this change's own data: a sync of the whole file system would
// wait for whatever other programs have pending), exchanges the two folders atomically (or, where the file system cannot exchange, renames the folder aside and the
// new one in) and syncs their parent once; the old state is then deleted. A crash at any moment
// leaves either folder in place, whole; recover() clears the rest at the next start.
//
// Every method returns an empty text on success, otherwise what went wrong.
//
// Crash tests set KANDRELO_SWAP_CRASH_STEP=k: the process then ends with kSwapCrashExitCode at
// the k-th step (each file created, linked or deleted, each sync and each rename) of a swap.
inline constexpr int kSwapCrashExitCode = 86;
class FolderSwap final
{
public:
    explicit FolderSwap(const QString &folder);
    ~FolderSwap(); // Deletes a new state that was not committed.
    FolderSwap(const FolderSwap &) = delete;
    FolderSwap &operator=(const FolderSwap &) = delete;

    QString begin();
    // The file `name` of the folder appears as `newName` in the new state.
    QString link(const QString &name, const QString &newName);
    // A file of the new state with these contents (synced with everything at commit()).
    QString write(const QString &newName, QByteArrayView data);
    QString commit();

    // Finishes or undoes a swap that a crash cut off, and deletes what it left beside the folder.
    static QString recover(const QString &folder);
    // Whether a cut-off swap left anything for recover() beside the folder.
    static bool isCutOff(const QString &folder);

    // Syncs issued by all swaps so far (for measurements).
    static int syncCount();
    // Tests force the fallback of file systems without an atomic exchange.
    static void setExchangeAllowed(bool allowed);

private:
    void discard();

    QString m_parent;
    QString m_name;
    int m_parentFd = -1;
    int m_folderFd = -1;
    int m_newFd = -1;
    std::vector<int> m_written; // files written for the new state, open until the commit
    bool m_committed = false;
};

} // namespace platform
