#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace platform {

// One change of several files of a folder, made durable as a unit with a write-ahead journal
// kept in the folder itself. It needs nothing but renaming a file within a folder, so it works
// on every disk the program folder may live on (exFAT and FAT sticks, NTFS, tmpfs), when the
// folder is a link or a mount point of its own, and it never touches a name it was not given.
//
// While the change is built, nothing the folder's users look at is lost: new contents go to
// hidden files of their own, and files that move or go are first renamed aside to hidden names
// that carry this change's id and the file's own name. commit() syncs the new files, writes
// the journal (the steps that remain, ending in a checksum), syncs it and the folder — from here
// on the change stands — then takes the steps (files put aside are renamed to their new names or
// deleted, new files renamed over their targets), syncs the folder and deletes the journal.
//
// recover() runs before anything reads the folder: a whole journal is carried out again (every
// step's source is a name used by that change alone, so a step already taken is skipped and
// nothing newer is touched); without one, everything put aside goes back to its own name and
// new files are deleted. A crash at any moment thus leaves all files as before or all as after.
//
// Every method returns an empty text on success, otherwise what went wrong, in words for the
// user followed by the system's text. Messages name files by the names given and the folder by
// the path given.
//
// Crash tests set KANDRELO_CHANGE_CRASH_STEP=k: the process then ends with kChangeCrashExitCode
// at the k-th step (each file created, renamed or deleted, and each sync) of a change or a
// recovery. KANDRELO_CHANGE_FAIL_STEP=k makes the k-th step fail instead, as a disk that stopped
// answering does.
inline constexpr int kChangeCrashExitCode = 86;

class ChangeJournal final
{
public:
    explicit ChangeJournal(const QString &folder);
    ~ChangeJournal(); // Puts everything back when the change was not committed.
    ChangeJournal(const ChangeJournal &) = delete;
    ChangeJournal &operator=(const ChangeJournal &) = delete;

    QString begin();
    // Afterwards the file name holds these contents (replacing what it held).
    QString write(const QString &name, QByteArrayView data);
    // Afterwards the file now at name is at newName (a name the change frees or that is free).
    QString move(const QString &name, const QString &newName);
    // Afterwards name does not exist.
    QString remove(const QString &name);
    QString commit();
    // Whether the change stands: commit() got past writing the journal. A failure after that
    // leaves steps for recover().
    bool isCommitted() const { return m_committed; }
    // Puts back everything of a change that was not committed; what could not go back is named
    // (recover() puts it back later). A whole journal that cannot be deleted makes the change
    // stand instead (isCommitted() turns true): recover() will carry it out.
    QString rollBack();

    // Finishes or undoes a change that a crash cut off. Runs under the folder's lock, so that no
    // change is under way meanwhile. A journal that is there but cannot be read to its end stops
    // it: such a change may stand, so it is neither undone nor deleted, and the message names
    // the journal, the system's reason and what to do.
    static QString recover(const QString &folder);
    // recover() for a folder where a change of this process was left unfinished (a step after
    // the change stood failed, or a file put aside could not go back); nothing otherwise. Every
    // save of a record file runs it first.
    static QString finishLeftOver(const QString &folder);
    // Whether a cut-off change waits for recover().
    static bool isCutOff(const QString &folder);

    // Syncs issued by all changes so far (for measurements).
    static int syncCount();

private:
    struct Step
    {
        char kind; // 'g' gone, 'm' moved, 'n' new contents
        QByteArray name;
        QByteArray target; // for moves
    };
    struct Written
    {
        int fd;
        QByteArray name;
    };

    QString m_folder;
    QByteArray m_id;
    int m_folderFd = -1;
    std::vector<Step> m_steps;
    std::vector<Written> m_written; // files written, open until the commit syncs them
    bool m_begun = false;
    bool m_journalWritten = false;
    bool m_journalWhole = false;
    bool m_committed = false;
};

} // namespace platform
