#pragma once

#include "platform/icon_provider.h"
#include "platform/icon_theme_linux.h"

#include <QHash>
#include <QMimeDatabase>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QFileInfo;
class QMimeType;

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
    void prepare(const QStringList &addresses, int size) override;
    void clearCache() override;
    void checkTargets(const QStringList &addresses) override;
    void checkTargetsLater(const QStringList &addresses, QObject *receiver,
                           std::function<void(const QList<TargetState> &)> done,
                           DiskWait wait = DiskWait::AsLongAsItTakes) override;
    TargetState targetState(const QString &address) const override;

    // What the file system says about a path: asked on a thread of its own, since on a hung
    // network mount even the question never returns.
    struct PathFacts
    {
        enum class Kind { Missing, Folder, RegularFile, Other, Unanswered };
        Kind kind = Kind::Unanswered;
        bool executable = false; // any of the executable bits
        bool mountPoint = false; // a folder that is the root of a mounted file system
        std::pair<quint64, quint64> identity{}; // device and inode of what the path names
        QByteArray head;    // the first bytes of a regular file when asked for
        QString linkTarget; // for a link to an executable file: the file it ends at
    };

private:
    int pixelsFor(int size) const;
    // The icon at size x size pixels.
    QPixmap lookUp(const QString &address, int size);
    // The facts prepare() gathered for path, or asked now.
    PathFacts factsOf(const QString &path);
    // Whether a regular file's name and executable bit tell its icon without its content.
    bool nameSaysEnough(const QString &path) const;
    QMimeType typeOf(const QString &fileName, const QByteArray &head) const;
    QPixmap folderIcon(const QString &path, const PathFacts &facts, int size);
    // linkTarget: the file a link to the program ends at, or empty.
    QPixmap programIcon(const QFileInfo &file, const QString &linkTarget, int size);
    // The installed desktop entries by file name, read once.
    const QHash<QString, QString> &applicationEntries();
    // The picture an entry's Icon= value names: a file path or a theme name; null when none.
    QPixmap desktopEntryIcon(const QString &icon, int size);
    QPixmap mimeIcon(const QMimeType &type, int size);
    // The first of names the theme has, or a null pixmap. Shared by every address that lands
    // on the same name.
    QPixmap themed(const QStringList &names, int size);
    QPixmap fallback(int size);
    // The icon of a command line's program, a terminal, or null when text is no command line.
    // missingPath: the text as a path, known to be missing.
    QPixmap commandIcon(const QString &text, const QString &missingPath, int size);
    // A picture of the bundled icon folder, or null.
    QPixmap bundled(const QString &file, int size);
    QPixmap themedOrBundled(const QStringList &names, const QString &file, int size);

    QString m_bundledIconDir;
    QStringList m_applicationDirs;
    QHash<std::pair<quint64, quint64>, QString> m_folderIcons; // home and XDG folders by identity
    std::optional<QHash<QString, QString>> m_applicationEntries; // "name.desktop" -> its path
    QMimeDatabase m_mime;
    QHash<QString, PathFacts> m_probed; // asked by prepare(), taken by the lookup
    QHash<std::pair<QString, int>, QPixmap> m_byAddress;
    QHash<std::pair<QString, int>, QPixmap> m_byThemeName;
    IconThemeFiles m_themeFiles;
    QHash<QString, TargetState> m_targets; // launch addresses that are not Present
    struct Relay;
    QObject m_relayContext;
    std::shared_ptr<Relay> m_relay;
};

} // namespace platform
