#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// What the properties of a file or folder show, read without opening it.
struct FileProperties
{
    QString name;               // the file name ("/" for the root)
    QString location;           // the folder holding it
    QString type;               // the desktop's name of its type ("文件夹" for a folder)
    std::optional<qint64> size; // bytes of a file, none for a folder
    QDateTime modified;
    QString permissions; // "rwxr-xr-x" with its owner and group: "rwxr-xr-x（root:root）"
    QString linkTarget;  // for a symbolic link, where it points; else empty
};

// The properties of path; for a symbolic link those of what it points to, with the link's
// target. nullopt when it does not exist.
std::optional<FileProperties> readFileProperties(const QString &path);

// A size as the file managers write it: "1.5 MB（1572864 字节）", "1.5 kB（1536 字节）", "12 字节".
QString sizeText(qint64 bytes);

} // namespace platform
