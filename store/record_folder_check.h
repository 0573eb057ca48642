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

    QStringList names;            // the record files found, in the order of a listing
    QList<Unreadable> unreadable; // files that exist but cannot be read
    QList<Missing> missing;       // files the program needs that are missing or are folders

    bool ok() const { return !names.isEmpty() && unreadable.isEmpty() && missing.isEmpty(); }
};

// Opens every record file of the folder with the password and follows the data from the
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
