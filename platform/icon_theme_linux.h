#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

// Finds the file of a named icon in the desktop's icon themes (the one QIcon names, the themes
// it inherits from, then hicolor and the plain picture folders), the way the desktop does, so
// that the file is read and drawn through outside_file.h and picture_file.h like any other:
// Qt's own theme loader would open it, and follow what a vector picture points at, itself.
// The themes' index files and folder listings are asked for through the disk thread, each
// list of them in one trip, and kept, as is what each name was found as, for the life of the
// object (themes change with an installation, not while an icon is looked up).
class IconThemeFiles final
{
public:
    // The file that suits a pixels x pixels icon best; empty when no theme has the name.
    QString find(const QString &name, int pixels);
    // The current theme's own PNG of exactly pixels x pixels in a "<size>x<size>/<context>"
    // folder, found without reading the theme's index (the start's first icons are such);
    // empty when there is none.
    QString exactPicture(const QString &name, int pixels);

private:
    struct Folder
    {
        QString name;
        int size = 0, scale = 1, minSize = 0, maxSize = 0, threshold = 2;
        enum class Type
        {
            Fixed,
            Scalable,
            Threshold
        } type = Type::Threshold;
        int distance(int pixels) const;
    };
    struct Theme
    {
        QStringList roots; // <search path>/<theme>
        QList<Folder> folders;
        QStringList inherits;
    };
    const Theme &theme(const QString &name);
    QString search(const QString &name, int pixels);
    // The names in each of folders, listed once.
    void list(const QStringList &folders);

    QHash<QString, Theme> m_themes;
    QHash<QString, QSet<QString>> m_listed;
    QHash<std::pair<QString, int>, QString> m_found; // what find() said, misses too
};

} // namespace platform
