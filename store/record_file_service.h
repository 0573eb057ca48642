#pragma once

#include "store/record_file.h"
#include "store/record_key.h"
#include "store/record_snapshot.h"
#include "store/status.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The record files of a program folder, addressed the way the rest of the program works with
// them: files are opened by path and stay open; one file is current and each open file has a
// current record (1-based, 0 before the first or after the last).
//
// Files are encrypted under the record password. A file that exists but cannot be read is
// never written, replaced or deleted: it is reported once through the reporter and every write
// to it is refused. Everything runs on the thread that owns the service; flushes happen there
// too (the files are small), so no file is touched by two threads.
class RecordFileService final
{
public:
    using Reporter = std::function<void(const QString &message)>;

    explicit RecordFileService(QByteArray password = configuredRecordPassword());
    // keyFile names the record file read first: its key (or, when the file does not exist yet,
    // the key for new files) starts being derived on a worker thread at once, so the slow
    // derivation runs beside whatever the caller builds next. Keys kept for the login session
    // are found instead of derived (see RecordKeyring).
    RecordFileService(QByteArray password, const QString &keyFile, KeyKeeping keeping = KeyKeeping::ThisKeyring);
    ~RecordFileService();
    RecordFileService(const RecordFileService &) = delete;
    RecordFileService &operator=(const RecordFileService &) = delete;

    // Where unreadable files and failed saves are reported; each file once until it works again.
    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }
    // While held, files that cannot be opened count as reported but are not passed to the
    // reporter, so that a start can report them all in one message. Ending the hold says
    // whether any file could not be opened meanwhile.
    void holdOpenFailures() { m_holding = true; m_held = false; }
    bool endHold() { m_holding = false; return m_held; }
    // The file's failure has been told the user another way; it is not reported again.
    void treatAsReported(const QString &path) { m_reported.insert(path); }

    // Writes a new file with these fields and records, in one save. Replaces a readable file of
    // that path (an open one included) and refuses to replace one that cannot be read. A failure
    // is not reported: the caller says what could not be created.
    bool create(const QString &path, const FieldList &fields, const QList<QStringList> &records = {});
    // Opens with the given password, or the record password. Opening an open file is harmless.
    Status open(const QString &path, const std::optional<QByteArray> &password = std::nullopt);
    bool isOpen(const QString &path) const;
    bool makeCurrent(const QString &path);
    // Saves pending changes and forgets the file, so it can be deleted or renamed.
    Status close(const QString &path);
    // The current file is saved under this password from now on.
    void setPassword(const QByteArray &password);

    // Every record of the file at path, opened when needed; nothing when it cannot be read. The
    // one way to read a whole file: it moves no file's current record.
    std::optional<RecordSnapshot> snapshot(const QString &path);
    // One text of an open file (empty when the file is not open or the numbers are out of range)
    // and its record count (0 when not open), read without moving its current record: for
    // reading a few texts between commands, which must not move the record a command stands on.
    QString readFieldOf(const QString &path, int record, int field) const;
    int recordCountOf(const QString &path) const;

    QString currentPath() const;
    int recordCount() const;
    int recordNumber() const;
    bool goTo(int record);
    bool goFirst();
    bool goLast();
    bool skip();
    QString readField(int field) const;
    QString readField(QStringView name) const;
    // RecordFile::matches on the current record.
    bool fieldMatches(int field, QByteArrayView gbkText, bool whole) const;
    bool writeField(int field, const QString &text);
    bool writeField(QStringView name, const QString &text);
    QString fieldName(int field) const;
    int fieldCount() const;
    // 1 to 9 texts in field order; missing ones are empty. The new record becomes current.
    bool append(const QStringList &texts);
    // Marks the current record; purge() then removes every marked record of the current file.
    bool deleteCurrent();
    void purge();
    bool clear();
    // Moves record from of the current file to position to; the ones between shift by one
    // towards from. Marks of deleteCurrent are forgotten.
    bool moveRecord(int from, int to);
    // Moves the count records from `from` on so that the first lands at position to, in one
    // pass (see RecordFile::moveRecords). Marks of deleteCurrent are forgotten.
    bool moveRecords(int from, int count, int to);
    // Sorts the current file's records stably by the named field, in place; the next flush
    // replaces the file whole. Marks of deleteCurrent are forgotten.
    bool sortRecords(QStringView fieldName, bool ascending);
    // The same by compare on the texts (negative: the first goes first); without compare, by
    // the GBK bytes.
    bool sortRecords(QStringView fieldName, bool ascending,
                     const std::function<int(const QString &, const QString &)> &compare);
    // Writes the current file's records, stably sorted by the named field, to target.
    bool sortTo(const QString &target, QStringView fieldName, bool ascending);

    Status flush();
    Status flushAll();

    // Whether the file at path can be read (an open file can); a missing file is not readable.
    // Nothing is reported.
    bool isReadable(const QString &path);

    // The record password and the keys derived from it, for reading and writing whole files
    // beside the service (backups, a new password) without deriving a key again.
    const QByteArray &password() const { return m_password; }
    RecordKeyring &keyring() { return m_keyring; }

private:
    // The change set writes and renames the files under the service's feet.
    friend class FileChangeSet;
    // The bytes of a new file with these records (missing texts are empty) under the record
    // password; empty on failure.
    QByteArray encodeNew(const QString &path, const FieldList &fields, QList<QStringList> records);
    // Forgets an open file without saving it: its file on the disk has changed.
    void forget(const QString &path);

    struct OpenFile
    {
        std::unique_ptr<RecordFile> file;
        int record = 0;
        QList<int> marked;
    };
    OpenFile *current() { return m_current; }
    const OpenFile *current() const { return m_current; }
    // Looks the current path up again after the open files or the current path changed.
    void findCurrent();
    // Reports a failure once per path; a success makes the next failure of that path reported again.
    void report(const QString &path, const Status &status);
    bool writeNew(std::unique_ptr<RecordFile> file);
    Status saveFile(RecordFile &file);

    QByteArray m_password;
    RecordKeyring m_keyring;
    std::map<QString, OpenFile> m_files;
    QString m_currentPath;
    OpenFile *m_current = nullptr; // the open file of m_currentPath, if any
    QSet<QString> m_reported;
    Reporter m_reporter;
    bool m_holding = false;
    bool m_held = false;
};
