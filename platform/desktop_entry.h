#pragma once

#include <QString>

namespace platform {

// The values of a .desktop file's [Desktop Entry] group that the program uses.
struct DesktopEntry
{
    QString type;
    QString icon;
    QString name; // Name[zh_CN] when the entry has it, else Name
};

// Reads the [Desktop Entry] group of a .desktop file; empty values when it cannot be read.
DesktopEntry readDesktopEntry(const QString &path);

} // namespace platform
