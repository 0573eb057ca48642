#pragma once

#include "store/record_file.h"
#include "store/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordFileService;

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
//                already encrypted); an existing file at a is replaced.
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
// Cost: two syncs per change plus one per file with new contents; files that stay or only move
// cost none.
class FileChangeSet final
{
public:
    FileChangeSet(RecordFileService &files, QString folder);

    void move(const QString &from, const QString &to);
    void remove(const QString &path);
    void write(const QString &path, const FieldList &fields, QList<QStringList> records);
    void writeBytes(const QString &path, QByteArray fileBytes);

    // True when nothing was asked (commit() then does nothing and succeeds).
    bool isEmpty() const;

    // Applies the whole change or nothing. The failure message is meant for the user and is not
    // reported anywhere else: the caller shows it.
    Status commit();

    // Clears what a cut-off change left beside the data folder, finishing or undoing it, so that
    // the folder is whole before anything is read. A failure names what could not be cleared.
    static Status recover(const QString &folder);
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
        std::optional<QByteArray> fileBytes; // given whole by writeBytes()
    };

    Status check() const;

    RecordFileService &m_files;
    QString m_folder;
    QList<Move> m_moves;
    QStringList m_removed;
    QList<Write> m_writes;
};
