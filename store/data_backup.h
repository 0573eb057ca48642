#pragma once

#include "store/status.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

class DataPaths;
class RecordFileService;

// A copy of a program folder's data in one file: every data file of sjk/ exactly as stored
// (still encrypted) and the category icons of tub/lbtb/, sealed together under the record
// password: the whole file is encrypted and authenticated, so one changed byte, another
// password or a file that is no backup is refused before anything is used.
struct DataBackup
{
    struct Entry
    {
        QString name; // a file name, no folder
        QByteArray bytes;
    };
    // What the backup holds, as a restore shows it before it asks.
    struct Summary
    {
        QDateTime made; // UTC
        QStringList categories;
        int sectionCount = 0;
        int shortcutCount = 0;
    };

    QList<Entry> dataFiles;     // names inside sjk/, each a data file name (isDataFileName)
    QList<Entry> categoryIcons; // names inside tub/lbtb/
    Summary summary;
    // A backup read from a file: its contents, which the bytes of the entries refer to rather
    // than copy. Those bytes are good only while this backup (or a copy of it) lives.
    QByteArray contents;
};

// The largest backup file read, far above the data of 14 full categories.
inline constexpr qint64 kMaxBackupBytes = qint64(256) * 1024 * 1024;

// The name a backup made on that day is offered under: "Kandrelo数据备份-2026-12-14.kbak".
QString backupFileName(const QDate &day);

// The program folder's data as a backup: the service's open files are flushed, then every data
// file of sjk/ is read from the disk and must open under the record password (one that cannot
// is named and nothing is collected), and every .ico file of tub/lbtb/ is taken along.
std::variant<DataBackup, Status> collectBackup(RecordFileService &files, const DataPaths &paths);

// Writes the backup to file in one atomic save (the old file, if any, stays until the new one
// is whole). The key is the record password's, derived once per session.
Status writeBackup(const DataBackup &backup, const QString &file, RecordFileService &files);

// Reads and checks a backup file: it must authenticate under the record password, hold the
// settings and category files, only names the program uses, every data file in it must open,
// and its data must lead to no file it lacks (a section file for each category, a shortcut file
// for each section). The failure says why in a sentence for the user.
std::variant<DataBackup, Status> readBackup(const QString &file, RecordFileService &files);
// The same checks on a backup's bytes; file names it in the messages. It needs nothing of the
// service but its password and keyring, so a worker thread may run it with a service of its own.
std::variant<DataBackup, Status> parseBackup(QByteArray content, const QString &file,
                                             RecordFileService &files);

struct RestoreOutcome
{
    QString keptAs;          // the automatic backup of the data that was replaced; empty when none
    QStringList iconsNotWritten; // category icons that could not be put back, with the reason
    // The data was restored and stands, but steps of the change are left for the next save or
    // start (why, for the user); empty when the change was done whole.
    QString unfinished;
};

// Puts the backup's data in place of the folder's: first the data there now is kept as an
// automatic backup in the program folder (refused when that fails), then every data file that
// differs from the backup's is replaced in one all-or-nothing change (data files the backup does
// not hold go, anything else in sjk/ stays), then the category icons that are missing or differ are written. A
// failure before the icons leaves the data as it was and says so.
std::variant<RestoreOutcome, Status> restoreBackup(const DataBackup &backup, RecordFileService &files,
                                                   const DataPaths &paths);
