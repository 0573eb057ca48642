#pragma once

#include <QString>

namespace platform {

// The values of a .desktop file's [Desktop Entry] group that the program uses.
struct DesktopEntry
{
    QString type;
    QString icon;
    QString name; // Name[zh_CN] when the entry has it, else Name
    QString exec;    // the command line, as written (field codes and all)
    QString tryExec; // the program whose absence hides the entry
};

// The same from a desktop entry's bytes (or its first part), read by the caller.
DesktopEntry parseDesktopEntry(const QByteArray &content);

// Reads the [Desktop Entry] group of a .desktop file; empty values when it cannot be read.
DesktopEntry readDesktopEntry(const QString &path);

} // namespace platform
