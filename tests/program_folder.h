#pragma once

// Helpers for tests that run the program on a temporary program folder of their own.

#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// The icons that ship, copied from the staged build into the program folder `to`.
inline void copyShippedIcons(const QString &to)
{
    const QString from = QStringLiteral(KANDRELO_STAGE_DIR "/tub");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QStringLiteral("/tub/") + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// A settings record as a later start reads it: from the file on disk.
inline QString storedSetting(const QString &dir, Setting record)
{
    RecordFileService files;
    const DataPaths paths(dir);
    if (!files.open(paths.settingsFile()).ok() || !files.makeCurrent(paths.settingsFile()) ||
        !files.goTo(int(record)))
        return QStringLiteral("<unreadable>");
    return files.readField(1);
}

// Record k of a record file, every field, as a later start reads it: from the file on disk.
inline QStringList storedRecord(const QString &path, int k)
{
    RecordFileService files;
    QStringList fields;
    if (!files.open(path).ok() || !files.makeCurrent(path) || !files.goTo(k))
        return fields;
    for (int f = 1; f <= files.fieldCount(); ++f)
        fields << files.readField(f);
    return fields;
}

// The number of records of a record file on disk; -1 when it cannot be read.
inline int storedRecordCount(const QString &path)
{
    RecordFileService files;
    return files.open(path).ok() && files.makeCurrent(path) ? files.recordCount() : -1;
}
