#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The values of a .desktop file's [Desktop Entry] group that the program uses.
struct DesktopEntry
{
    QString type;
    QString icon;
    QString name; // Name[zh_CN], else Name[zh], else Name (Icon likewise)
    QString exec; // as written, its quoting and field codes left in
    QString tryExec;
    QString url;  // of a Type=Link entry
    bool hasEntryGroup = false; // the file has a [Desktop Entry] group at all
};

// Reads the [Desktop Entry] group of a .desktop file, through readOutsideFile; empty values when
// it cannot be read.
DesktopEntry readDesktopEntry(const QString &path);

// The same, from the file's bytes.
DesktopEntry parseDesktopEntry(const QByteArray &data);

} // namespace platform
