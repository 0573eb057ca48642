#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What a look over the record files of one data folder (sjk/) found.
struct RecordFolderCheck
{
    struct Unreadable
    {
        QString name;    // file name inside the folder
        QString reason;  // the short cause ("文件已损坏")
        QString message; // the full report, with the path
    };
    struct Missing
    {
        QString name;
        QString use; // what the program needs it for ("sections of category 2")
        bool isFolder = false;
    };

    struct Other
    {
        QString name;
        QString copyOf; // the data file a sync tool's copy stands for; empty for any other file
    };

    QStringList names;   // the data files found (isDataFileName), in the order of a listing
    QList<Other> others; // other *.sjk files and sync tools' copies: never read
    QList<Unreadable> unreadable; // files that exist but cannot be read
    QList<Missing> missing;       // files the program needs that are missing or are folders

    bool ok() const { return !names.isEmpty() && unreadable.isEmpty() && missing.isEmpty(); }
};

// The files of the folder that are not ours but look so: names ending in .sjk that are no data
// file name, each with the data file it is a sync tool's copy of (syncCopyOf). Only the names
// are looked at.
QList<RecordFolderCheck::Other> otherRecordLikeFiles(const QString &folder);

// The one notice a start shows when sync tools left copies of data files in the folder: which
// copies, and that the program reads and writes only the file of our own name. Empty when there
// are none.
QString syncCopiesNotice(const QList<RecordFolderCheck::Other> &others);

// Opens every data file of the folder with the password and follows the data from the
// settings and category files down: each category's section file and each section's shortcut
// file must be there.
RecordFolderCheck checkRecordFolder(const QString &folder, const QByteArray &password);

// The files the data leads to that a folder holding exactly these data files (name → record
// count) would lack: what checkRecordFolder() would call missing, for data not yet written.
QList<RecordFolderCheck::Missing> missingDataFiles(const QHash<QString, int> &recordCounts);
// The missing files in a sentence: "lb2lmzl.sjk、lb3lmzl.sjk 等 5 个数据文件".
QString missingFilesText(const QList<RecordFolderCheck::Missing> &missing);

// The one message a start shows for the files of its folder that cannot be read: how many,
// why, and what to do about a wrong record password. Empty when every file can be read.
QString unreadableFilesNotice(const RecordFolderCheck &check);
