#pragma once

// A program folder with data to back up, restore and put under another password: the first
// start's defaults, a shortcut with texts outside ASCII, a foreign file in sjk/ and an imported
// category icon; and every record of it as a later start reads it.

#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QMap>

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False when the folder could not be made.
[[nodiscard]] inline bool makeDataFolder(const DataPaths &paths, const QByteArray &password = configuredRecordPassword())
{
    RecordFileService files(password);
    if (prepareRecordFiles(files, paths, {{QStringLiteral("/")}}).has_value())
        return false;
    const QString shortcuts = paths.shortcutFile(1, 1);
    if (!files.open(shortcuts).ok() || !files.makeCurrent(shortcuts))
        return false;
    return files.append({QStringLiteral("文档𠀀"), QStringLiteral("/home/用户/文档"), QString(), QStringLiteral("255"),
                         QStringLiteral("备注")})
        && files.flushAll().ok() && writeFile(paths.dataDir() + QStringLiteral("/说明.txt"), "not ours")
        && QDir().mkpath(paths.categoryIconDir())
        && writeFile(paths.categoryIconDir() + QStringLiteral("/导入的.ico"), QByteArray("icon bytes\0\1", 12));
}

// Every record of every record file of the folder, by file name; a file that cannot be read
// under the password holds the one text "<unreadable>".
inline QMap<QString, QList<QStringList>> allRecords(const QString &dataDir,
                                                    const QByteArray &password = configuredRecordPassword())
{
    QMap<QString, QList<QStringList>> all;
    RecordFileService files(password);
    for (const QString &name : QDir(dataDir).entryList({QStringLiteral("*.sjk")}, QDir::Files)) {
        const QString path = dataDir + u'/' + name;
        QList<QStringList> &records = all[name];
        if (!files.open(path).ok()) {
            records = {{QStringLiteral("<unreadable>")}};
            continue;
        }
        files.makeCurrent(path);
        for (bool more = files.goFirst(); more; more = files.skip()) {
            QStringList record;
            for (int field = 1; field <= files.fieldCount(); ++field)
                record.append(files.readField(field));
            records.append(record);
        }
        (void)files.close(path);
    }
    return all;
}
