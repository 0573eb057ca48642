/*
 * Implements IconThemeFiles' lookup of a named icon's file across the theme QIcon names, the
 * themes it inherits from, hicolor and the plain fallback folders. theme() reads and parses each
 * theme's index.theme once through readOutsideFiles into roots, folders and parents. list() asks
 * the disk for folder listings in batches and keeps every answer in m_listed. search() walks the
 * theme chain and picks the file whose folder size is nearest, and find() memoizes each result in
 * m_found. exactPicture() skips the index and lists "<pixels>x<pixels>" folders directly.
 */
#include "platform/icon_theme_linux.h"

#include "platform/outside_file.h"

#include <QIcon>

#include <cstdlib>
#include <limits>

namespace platform {

namespace {

const QString kBaseTheme = QStringLiteral("hicolor");
// In the order a folder is searched for a name.
const QStringList kSuffixes{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
// Themes inherit from themes; a loop, or a chain longer than this, ends here.
constexpr int kLongestChain = 12;

// The groups of an index.theme file, each a map of its keys.
QHash<QString, QHash<QString, QString>> groupsOf(const QByteArray &text)
{
    QHash<QString, QHash<QString, QString>> groups;
    QHash<QString, QString> *group = nullptr;
    // Keys met before the first "[group]" header are dropped, since group is still null then.
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // "[Icon Theme]" opens the group "Icon Theme". A repeated header reopens the same map,
            // so later keys overwrite earlier ones.
            group = &groups[QString::fromUtf8(line.mid(1, line.size() - 2))];
            continue;
        }
        // Requiring equals > 0 skips lines with no '=' and lines like "=x" that have no key. "Size
        // = 48" gives the key "Size" and the value "48".
        const qsizetype equals = line.indexOf('=');
        if (group && equals > 0)
            group->insert(QString::fromUtf8(line.first(equals).trimmed()),
                          QString::fromUtf8(line.mid(equals + 1).trimmed()));
    }
    return groups;
}

QStringList listOf(const QString &value)
{
    // " a, ,b" splits to " a", " ", "b", trims to "a", "", "b", and the empty item is removed,
    // leaving "a", "b".
    QStringList items = value.split(u',', Qt::SkipEmptyParts);
    for (QString &item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}

} // namespace

// Returns 0 when pixels falls inside the folder's range, else the gap to the nearer end.
// Threshold, size 24, scale 2, threshold 2 gives the range 44..52, so 40 pixels gives 4. Scalable
// 16..512 gives 0 for 32. Fixed keeps low = high = size * scale.
int IconThemeFiles::Folder::distance(int pixels) const
{
    const int s = std::max(scale, 1);
    int low = size * s, high = size * s;
    if (type == Type::Scalable) {
        low = minSize * s;
        high = maxSize * s;
    } else if (type == Type::Threshold) {
        low = (size - threshold) * s;
        high = (size + threshold) * s;
    }
    return pixels < low ? low - pixels : pixels > high ? pixels - high : 0;
}

const IconThemeFiles::Theme &IconThemeFiles::theme(const QString &name)
{
    if (const auto found = m_themes.constFind(name); found != m_themes.cend())
        return *found;
    // The entry is created before the name is checked, so a rejected or unfound name is cached as
    // a theme with no folders and no parents and is never asked about again.
    Theme &theme = m_themes[name];
    // A theme name is one folder's name, never a path.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return theme;
    QStringList indexes;
    for (const QString &base : QIcon::themeSearchPaths()) {
        if (base.startsWith(u':'))
            continue; // the program's own resources hold no theme
        // Roots come from every search path, even one without an index, because a theme's folders
        // may be spread over several of them.
        theme.roots << base + u'/' + name;
        indexes << theme.roots.last() + QStringLiteral("/index.theme");
    }
    // The first index found describes the theme; its folders may lie under every root.
    for (const OutsideFile &index : readOutsideFiles(indexes, kTextFileLimit)) {
        // A missing, timed-out or unreadable index is skipped. The first one that reads wins (see
        // the break), and with none the theme has no folders.
        if (!index.ok())
            continue;
        const auto groups = groupsOf(index.data);
        const QHash<QString, QString> about = groups.value(QStringLiteral("Icon Theme"));
        theme.inherits = listOf(about.value(QStringLiteral("Inherits")));
        const QStringList folders = listOf(about.value(QStringLiteral("Directories"))) +
                                    listOf(about.value(QStringLiteral("ScaledDirectories")));
        for (const QString &folderName : folders) {
            // Names with ".." or a leading '/' would lead outside the theme's roots.
            if (folderName.contains(u"..") || folderName.startsWith(u'/'))
                continue;
            const QHash<QString, QString> keys = groups.value(folderName);
            Folder folder;
            folder.name = folderName;
            folder.size = keys.value(QStringLiteral("Size")).toInt();
            // A folder without a positive Size is dropped, since distance() is measured from it.
            if (folder.size <= 0)
                continue;
            // Defaults: Scale 1, MinSize and MaxSize equal to Size, Threshold 2, and Type
            // Threshold. Any unrecognised Type also counts as Threshold.
            folder.scale =
                std::max(1, keys.value(QStringLiteral("Scale"), QStringLiteral("1")).toInt());
            folder.minSize =
                keys.value(QStringLiteral("MinSize"), QString::number(folder.size)).toInt();
            folder.maxSize =
                keys.value(QStringLiteral("MaxSize"), QString::number(folder.size)).toInt();
            folder.threshold = keys.value(QStringLiteral("Threshold"), QStringLiteral("2")).toInt();
            const QString type = keys.value(QStringLiteral("Type"), QStringLiteral("Threshold"));
            folder.type = type == u"Fixed"      ? Folder::Type::Fixed
                          : type == u"Scalable" ? Folder::Type::Scalable
                                                : Folder::Type::Threshold;
            theme.folders.append(folder);
        }
        break;
    }
    return theme;
}

void IconThemeFiles::list(const QStringList &folders)
{
    // Only folders not yet in m_listed are asked for, all in one trip.
    QStringList unlisted;
    for (const QString &folder : folders)
        if (!m_listed.contains(folder))
            unlisted << folder;
    if (unlisted.isEmpty())
        return;
    const QList<std::optional<QStringList>> names = listOutsideFolders(unlisted);
    for (qsizetype i = 0; i < unlisted.size(); ++i) {
        // A folder whose disk did not answer counts as empty, and is not asked again.
        const QStringList found = names[i].value_or(QStringList());
        m_listed.insert(unlisted[i], QSet<QString>(found.cbegin(), found.cend()));
    }
}

// Two rounds of listing: first each search path's "<theme>/<pixels>x<pixels>", then every entry
// found in it as a context folder. An entry that is not a folder lists as empty and so never
// matches. For 32 this finds "<base>/<theme>/32x32/<context>/<name>.png".
QString IconThemeFiles::exactPicture(const QString &name, int pixels)
{
    const QString theme = QIcon::themeName();
    if (name.isEmpty() || name.contains(u'/') || theme.isEmpty() || theme.contains(u'/'))
        return {};
    const QString sizeFolder = QStringLiteral("/%1x%1").arg(pixels);
    QStringList sizes;
    for (const QString &base : QIcon::themeSearchPaths())
        if (!base.startsWith(u':'))
            sizes << base + u'/' + theme + sizeFolder;
    list(sizes);
    QStringList contexts;
    for (const QString &size : std::as_const(sizes)) {
        QStringList names(m_listed[size].cbegin(), m_listed[size].cend());
        // QSet has no order, so sorting makes the first matching context the same on every run.
        names.sort();
        for (const QString &context : std::as_const(names))
            contexts << size + u'/' + context;
    }
    list(contexts);
    const QString file = name + QStringLiteral(".png");
    for (const QString &context : std::as_const(contexts))
        if (m_listed[context].contains(file))
            return context + u'/' + file;
    return {};
}

// Misses are cached as empty strings, so a missing name costs only one search per size.
QString IconThemeFiles::find(const QString &name, int pixels)
{
    const std::pair key(name, pixels);
    if (const auto found = m_found.constFind(key); found != m_found.cend())
        return *found;
    const QString file = search(name, pixels);
    m_found.insert(key, file);
    return file;
}

QString IconThemeFiles::search(const QString &name, int pixels)
{
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    // Builds the chain breadth-first without repeats. If A inherits B, C and B inherits C, D, the
    // chain is A, B, C, D. Once the chain holds kLongestChain names, no further theme's parents
    // are read.
    QStringList chain{QIcon::themeName()};
    for (qsizetype i = 0; i < chain.size() && chain.size() < kLongestChain; ++i)
        for (const QString &parent : theme(chain[i]).inherits)
            if (!chain.contains(parent))
                chain << parent;
    // hicolor is searched last unless the chain already holds it.
    if (!chain.contains(kBaseTheme))
        chain << kBaseTheme;

    for (const QString &themeName : std::as_const(chain)) {
        const Theme &t = theme(themeName);
        // The folders of the size first, listed on their own: most names are found there, and
        // the rest of a large theme is then never listed.
        for (const bool ofTheSize : {true, false}) {
            QStringList folders;
            for (const Folder &folder : t.folders)
                if ((folder.distance(pixels) == 0) == ofTheSize)
                    for (const QString &root : t.roots)
                        folders << root + u'/' + folder.name;
            list(folders);
            // The nearest size wins; between equals, the first folder and suffix.
            QString best;
            int bestDistance = std::numeric_limits<int>::max();
            for (const Folder &folder : t.folders) {
                const int distance = folder.distance(pixels);
                // Only a strictly nearer folder replaces best, so among equal distances the
                // earlier folder in the index wins.
                if ((distance == 0) != ofTheSize || distance >= bestDistance)
                    continue;
                // Roots are tried in search-path order, and suffixes in kSuffixes order. At 32
                // pixels, a 48 folder with threshold 2 (distance 14) beats a fixed 16 folder
                // (distance 16).
                for (const QString &root : t.roots) {
                    const QString path = root + u'/' + folder.name;
                    const QSet<QString> &names = m_listed[path];
                    const auto suffix =
                        std::find_if(kSuffixes.cbegin(), kSuffixes.cend(),
                                     [&](const QString &s) { return names.contains(name + s); });
                    if (suffix != kSuffixes.cend()) {
                        best = path + u'/' + name + *suffix;
                        bestDistance = distance;
                        break;
                    }
                }
            }
            if (!best.isEmpty())
                return best;
        }
    }
    // Pictures of no theme, as the oldest programs install them.
    const QStringList plain = QIcon::fallbackSearchPaths();
    list(plain);
    for (const QString &folder : plain)
        for (const QString &suffix : kSuffixes)
            if (m_listed[folder].contains(name + suffix))
                return folder + u'/' + name + suffix;
    // An empty result means no theme and no fallback folder holds the name in any suffix.
    return {};
}

} // namespace platform
