#pragma once

#include "store/record_file.h"
#include "store/status.h"

#include <QList>
#include <QString>
#include <QStringList>

class RecordFileService;

// What became of a change of several files, told as it is:
//   Done        the folder is in the state after the change.
//   NotStarted  refused before anything on the disk was touched.
//   Failed      something failed while the change was built; everything was put back, so
//               nothing changed (when even that failed, the message says which files wait to
//               be put back by the next start, or by the next save, which does it first).
//   Stood       the change stands (its journal is on the disk) but a later step failed: the
//               next start, or the next save of this folder before it writes, finishes it. The
//               data counts as changed.
class [[nodiscard]] ChangeResult final
{
public:
    enum class Outcome
    {
        Done,
        NotStarted,
        Failed,
        Stood
    };

    ChangeResult(Outcome outcome, QString message = {})
        : m_outcome(outcome), m_message(std::move(message))
    {
    }

    Outcome outcome() const { return m_outcome; }
    bool ok() const { return m_outcome == Outcome::Done; }
    explicit operator bool() const { return ok(); }
    // Whether the folder holds the change, now or once the rest is finished.
    bool stands() const { return m_outcome == Outcome::Done || m_outcome == Outcome::Stood; }
    // For the user: what happened, what went wrong and what to do. Empty when Done.
    const QString &message() const { return m_message; }
    operator Status() const { return ok() ? Status::success() : Status::failure(m_message); }

private:
    Outcome m_outcome;
    QString m_message;
};

// One change of several record files of the data folder, applied as a unit: afterwards every
// file of the folder is in the state after the change, or, when anything fails, every file is as
// it was before and the failure comes back once as the result. A crash or a power cut at any
// moment leaves the folder all before or all after; the leftovers of a cut-off change are cleared
// by recover(), which runs at every start before anything is read.
//
// Paths are full paths of files directly inside the folder (the ones DataPaths gives). A change
// describes the folder afterwards, so the order of the calls does not matter:
//   move(a, b)   the file now at a is at b afterwards (a is free unless something else goes there).
//                Moving a file that does not exist moves nothing.
//   remove(a)    a does not exist afterwards (removing a missing file is harmless).
//   write(a, …)  a holds exactly these records afterwards, encrypted under the record password;
//                an existing file at a is replaced.
//   writeBytes(a, bytes)  a holds exactly these bytes afterwards (a whole record file as stored,
//                never empty: an empty array is refused by commit()).
//   setField(a, r, f, text)  field f of record r of a holds text afterwards, the rest of a as it
//                stands (or as a write of the same change gives it): for the follow-up fields of
//                a change, such as the section a category shows. Records the file lacks up to r
//                are added empty.
// A permutation of names is fine (a→b and b→a). Every name keeps its file unless the change moves
// it away, removes it, or writes it; moving a file onto a name whose file stays is refused, as is
// giving one name two sources. A file that exists but cannot be read is never replaced or
// removed: the change is refused with a message naming it (moving it to another name is fine,
// its contents go along untouched).
//
// commit() first flushes every open file of the service (a failed flush refuses the change).
// Once the change is applied, every file it touched (a source, a target, a removed or written
// name) is closed in the service without saving: reopen what is needed from the disk. Files the
// change did not touch stay open as they were. A refused or failed change leaves the service's
// files open as they were.
//
// Only the files the change names are touched: other files and folders in the folder stay as they
// are. It needs nothing but renaming within one folder, so it works on every disk (see
// platform/change_journal.h).
//
// A file with new contents keeps the mode bits of the file it replaces (a record file the user
// made read-only stays so; the program still writes it, as the folder allows).
//
// A change left unfinished by a crash, or by an earlier change of this process, is finished or
// undone first (recover()); when that cannot be done the change is not started and says why.
//
// Cost: two syncs of the folder and one of the journal per change, plus one per file with new
// contents; files that stay or only move cost none.
class FileChangeSet final
{
public:
    FileChangeSet(RecordFileService &files, QString folder);

    void move(const QString &from, const QString &to);
    void remove(const QString &path);
    void write(const QString &path, const FieldList &fields, QList<QStringList> records);
    void writeBytes(const QString &path, QByteArray fileBytes);
    void setField(const QString &path, int record, int field, const QString &text);

    // True when nothing was asked (commit() then does nothing and succeeds).
    bool isEmpty() const;

    // Applies the whole change or nothing. The message is meant for the user and is not
    // reported anywhere else: the caller shows it.
    ChangeResult commit();

    // Clears what a cut-off change left beside the data folder, finishing or undoing it, so that
    // the folder is whole before anything is read. Runs under the folder's lock. A failure names
    // what could not be cleared; a journal that cannot be read is such a failure, and then no
    // change and no start may go on.
    static Status recover(const QString &folder);
    // recover() when a change of this process was left unfinished in the folder; success
    // otherwise, at the cost of a look-up. Every save of a record file runs it first.
    static Status finishLeftOver(const QString &folder);
    // Whether a cut-off change waits for recover().
    static bool isCutOff(const QString &folder);

private:
    struct Move
    {
        QString from;
        QString to;
    };
    struct Write
    {
        QString path;
        FieldList fields;
        QList<QStringList> records;
        bool asBytes = false; // writeBytes(): bytes hold the whole file
        QByteArray bytes;
    };
    struct FieldEdit
    {
        QString path;
        int record;
        int field;
        QString text;
    };

    ChangeResult check() const;
    // Turns the field edits into writes of whole files; a failure names the file.
    ChangeResult applyFieldEdits();

    RecordFileService &m_files;
    QString m_folder;
    QList<Move> m_moves;
    QStringList m_removed;
    QList<Write> m_writes;
    QList<FieldEdit> m_edits;
};
