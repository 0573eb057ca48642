#pragma once

#include "store/status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

class QJsonObject;
class RecordFileService;

// The current file's fields and records: {"fields": [names], "records": [[texts], ...]}.
QJsonObject currentFileJson(RecordFileService &files);

// Every data file of a data folder as UTF-8 JSON, plain text that other tools can read and
// edit, and back:
//   {"kandrelo-export": 1,
//    "files": [{"name": "lbzl.sjk", "fields": ["类别名称", …], "records": [["我的程序", …], …]}, …]}
// Files come in the order of a listing (settings, categories, then each category's sections and
// shortcuts).

// The folder's data files as JSON. A file that cannot be read is the failure: nothing is given.
std::variant<QByteArray, Status> exportRecords(const QString &folder, RecordFileService &files);

// The most records and data files an import takes, far above any real folder's; and the most
// bytes of an export it parses, which holds the parse of the largest export taken to a few
// hundred megabytes whatever its texts hold. An export is read whole only up to the last limit,
// enough to count the records of one far too large.
inline constexpr qsizetype kMaxImportRecords = 100000;
inline constexpr qsizetype kMaxImportFiles = 10000;
inline constexpr qint64 kMaxExportParseBytes = qint64(40) * 1024 * 1024;
inline constexpr qint64 kMaxExportReadBytes = qint64(256) * 1024 * 1024;

struct ExportLimits
{
    qsizetype records = kMaxImportRecords;
    qsizetype files = kMaxImportFiles;
    qint64 bytes = kMaxExportParseBytes;
};

// An export read and checked, ready to be written: each file with the program's fields for its
// name, texts cut to fit.
struct ParsedExport
{
    struct File
    {
        QString name;
        QList<QStringList> records;
    };
    QList<File> files;
    int cutTexts = 0; // texts longer than their field allows, cut to fit
};

// Reads an export and checks it whole, writing nothing: the JSON's fields matched by name
// (fields it lacks are empty, a field the program does not know refuses it), only data file
// names, each once, and data a folder can be read from (the settings and category files, a
// section file for each category and a shortcut file for each section). More records, files or
// bytes than the limits are refused before the JSON is parsed. The failure says why.
std::variant<ParsedExport, Status> parseExport(const QByteArray &json, ExportLimits limits = {});

struct ImportOutcome
{
    int fileCount = 0;
    int cutTexts = 0; // texts longer than their field allows, cut to fit
    // The import stands, but steps of the change are left for the next save or start (why, for
    // the user); empty when the change was done whole.
    QString unfinished;
};

// Replaces the folder's data files with those of a parsed export as one all-or-nothing change:
// data files the export does not hold go; anything else in the folder stays. A failure changes
// nothing and says why.
std::variant<ImportOutcome, Status> writeImport(ParsedExport parsed, const QString &folder,
                                                RecordFileService &files);
