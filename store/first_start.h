#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DataPaths;
class RecordFileService;

// What a first start needs to know about the machine.
struct FirstStartFacts
{
    QStringList localDrives; // root paths of the mounted local disks, in the system's order
};

inline constexpr auto kDefaultWebAddress = u"https://www.baidu.com/";

// Makes sure the data folder and the record files exist: recreates a missing settings file with
// its first-start values and, when the category file is missing, writes the default categories,
// sections and shortcuts. Existing files are left as they are. Returns the failure text of the
// first file that could not be created; the caller reports it and ends the program.
std::optional<QString> prepareRecordFiles(RecordFileService &files, const DataPaths &paths,
                                          const FirstStartFacts &facts);

// The shortcuts of the first section at first start, every field: the computer, the documents
// and the recycle bin, written as a Windows launcher writes them.
QList<QStringList> firstStartPlaces();

// The settings file's values at first start, record 1 first.
QStringList firstStartSettings();
