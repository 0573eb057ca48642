#pragma once

#include "platform/icon_provider.h"

#include <QHash>
#include <QMimeDatabase>
#include <QStringList>

#include <utility>

class QFileInfo;

namespace platform {

// Icons from the freedesktop icon theme, desktop entries and image files. The chain, first
// match wins:
//  - "Explorer.exe ..." texts: computer (our own computer.ico first; documents folder, trash
//    for their own addresses);
//  - web addresses: a web page; "mailto:": a mail icon (theme, then our mail.ico);
//  - a path that does not exist: the program a command line starts (as a path or on PATH),
//    a terminal (theme, then our terminal.ico) for a command whose program is not found, else
//    a neutral document;
//  - a folder: home, a known XDG folder, a drive (a mount point), or a plain folder;
//  - an .ico/.png/.svg/.xpm file: its own picture (for .ico the entry nearest the size);
//  - a .desktop file: its Icon=;
//  - an executable program: the Icon= of <name>.desktop in the XDG applications folders,
//    else a generic program;
//  - anything else: its mime type's icon, then the generic one of the type or its parents;
//  - then unknown.ico from the bundled icons, then a blank page drawn here.
class LinuxIconProvider final : public IconProvider
{
public:
    // Makes sure QIcon has a usable icon theme: when the current one cannot name a folder (no
    // desktop platform theme: offscreen, a bare X server), an installed theme is chosen for
    // the whole program.
    explicit LinuxIconProvider(QString bundledIconDir);
    ~LinuxIconProvider() override;

    QPixmap iconFor(const QString &address, int size) override;
    void clearCache() override;

private:
    QPixmap lookUp(const QString &address, int size);
    QPixmap folderIcon(const QFileInfo &dir, int size);
    QPixmap programIcon(const QFileInfo &file, int size);
    // The picture an entry's Icon= value names: a file path or a theme name; null when none.
    QPixmap desktopEntryIcon(const QString &icon, int size);
    QPixmap mimeIcon(const QMimeType &type, int size);
    // The first of names the theme has, or a null pixmap. Shared by every address that lands
    // on the same name.
    QPixmap themed(const QStringList &names, int size);
    QPixmap fallback(int size);
    // The icon of a command line's program, a terminal, or null when text is no command line.
    QPixmap commandIcon(const QString &text, int size);
    // A picture of the bundled icon folder, or null.
    QPixmap bundled(const QString &file, int size);
    QPixmap themedOrBundled(const QStringList &names, const QString &file, int size);

    QString m_bundledIconDir;
    QStringList m_applicationDirs;
    QString m_home;
    QHash<QString, QString> m_xdgFolderIcons; // canonical path -> icon name
    QMimeDatabase m_mime;
    QHash<std::pair<QString, int>, QPixmap> m_byAddress;
    QHash<std::pair<QString, int>, QPixmap> m_byThemeName;
};

} // namespace platform
