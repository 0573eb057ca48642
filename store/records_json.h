#pragma once

#include "store/status.h"

#include <QByteArray>
#include <QString>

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

struct ImportOutcome
{
    int fileCount = 0;
    int cutTexts = 0; // texts longer than their field allows, cut to fit
    // The import stands, but steps of the change are left for the next save or start (why, for
    // the user); empty when the change was done whole.
    QString unfinished;
};

// Replaces the folder's data files with those of the JSON as one all-or-nothing change: each
// file is written with the program's fields for its name, the JSON's fields matched by name
// (fields it lacks are empty, a field the program does not know refuses the import); data files
// the JSON does not hold go; anything else in the folder stays. The JSON must hold the category
// file. A failure changes nothing and says why.
std::variant<ImportOutcome, Status> importRecords(const QByteArray &json, const QString &folder,
                                                  RecordFileService &files);
