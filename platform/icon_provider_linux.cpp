#include "platform/icon_provider_linux.h"

#include "platform/desktop_entry.h"
#include "platform/program_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <sys/stat.h>

namespace platform {

namespace {

// A name every usable icon theme has; a theme without it is as good as none.
const QString kProbeIcon = QStringLiteral("folder");
// The theme every other one falls back to.
const QString kBaseTheme = QStringLiteral("hicolor");
// Installed themes worth switching to when the desktop named none, best first.
const QStringList kThemeChoices{QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                QStringLiteral("Papirus"), QStringLiteral("elementary"),
                                QStringLiteral("Tango"),   QStringLiteral("gnome")};

const QStringList kComputerIcons{QStringLiteral("computer"), QStringLiteral("user-desktop"),
                                 QStringLiteral("drive-harddisk")};
const QStringList kDocumentsIcons{QStringLiteral("folder-documents"), QStringLiteral("folder")};
const QStringList kTrashIcons{QStringLiteral("user-trash"), QStringLiteral("folder")};
const QStringList kWebIcons{QStringLiteral("text-html"), QStringLiteral("applications-internet"),
                            QStringLiteral("web-browser")};
const QStringList kProgramIcons{QStringLiteral("application-x-executable"),
                                QStringLiteral("application-x-generic")};
const QStringList kUnknownIcons{QStringLiteral("unknown"), QStringLiteral("text-x-generic")};
const QStringList kFolderIcons{QStringLiteral("folder"), QStringLiteral("inode-directory")};
const QStringList kMailIcons{QStringLiteral("mail-message-new"), QStringLiteral("internet-mail"),
                             QStringLiteral("mail-send")};
const QStringList kTerminalIcons{QStringLiteral("utilities-terminal"), QStringLiteral("terminal")};
// Our own drawings in the program's icon folder, for what themes draw poorly or not at all.
const QString kComputerIconFile = QStringLiteral("computer.ico");
const QString kMailIconFile = QStringLiteral("mail.ico");
const QString kTerminalIconFile = QStringLiteral("terminal.ico");

// The Explorer.exe addresses of the documents folder and the recycle bin; any other
// Explorer.exe text shows the computer.
const QString kDocumentsGuid = QStringLiteral("450D8FBA-AD25-11D0-98A8-0800361B1103");
const QString kTrashGuid = QStringLiteral("645FF040-5081-101B-9F08-00AA002F954E");

const QStringList kPictureSuffixes{QStringLiteral("ico"), QStringLiteral("png"),
                                   QStringLiteral("svg"), QStringLiteral("xpm")};
const QString kFallbackIconFile = QStringLiteral("unknown.ico");
constexpr int kMaxIconSize = 1024;
// How long the window waits to learn what an icon's path is before it shows the fallback.
constexpr std::chrono::milliseconds kPathProbeTimeout{300};

// What an icon's path names. Only a regular file is ever opened for an icon: opening a named
// pipe or a device waits for a writer that may never come.
enum class PathKind { Missing, Folder, RegularFile, Other, Unanswered };

// Asks the file system on a thread of its own: on a hung network mount even the question
// never returns, and the user-interface thread must not wait for it. One thread answers the
// questions in turn; a question unanswered in time is Unanswered, its thread is left to end
// whenever the mount answers, and the next question gets a new thread.
class PathProber final
{
public:
    ~PathProber() { abandon(); }

    PathKind probe(const QString &path)
    {
        if (!m_worker)
            start();
        const std::shared_ptr<Worker> worker = m_worker;
        std::unique_lock lock(worker->mutex);
        worker->question = QFile::encodeName(path);
        worker->asked = true;
        worker->answer.reset();
        worker->changed.notify_all();
        if (!worker->changed.wait_for(lock, kPathProbeTimeout, [&] { return worker->answer.has_value(); })) {
            lock.unlock();
            abandon();
            return PathKind::Unanswered;
        }
        return *worker->answer;
    }

private:
    struct Worker
    {
        std::mutex mutex;
        std::condition_variable changed;
        QByteArray question;
        bool asked = false;
        bool abandoned = false;
        std::optional<PathKind> answer;
    };

    static PathKind kindOf(const QByteArray &name)
    {
        struct stat st;
        if (::stat(name.constData(), &st) != 0)
            return PathKind::Missing;
        return S_ISDIR(st.st_mode) ? PathKind::Folder : S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
    }

    void start()
    {
        m_worker = std::make_shared<Worker>();
        std::thread([worker = m_worker] {
            std::unique_lock lock(worker->mutex);
            for (;;) {
                worker->changed.wait(lock, [&] { return worker->asked || worker->abandoned; });
                if (worker->abandoned)
                    return;
                worker->asked = false;
                const QByteArray name = worker->question;
                lock.unlock();
                const PathKind kind = kindOf(name);
                lock.lock();
                if (worker->abandoned)
                    return;
                worker->answer = kind;
                worker->changed.notify_all();
            }
        }).detach();
    }

    void abandon()
    {
        if (!m_worker)
            return;
        {
            const std::lock_guard lock(m_worker->mutex);
            m_worker->abandoned = true;
        }
        m_worker->changed.notify_all();
        m_worker.reset();
    }

    std::shared_ptr<Worker> m_worker;
};

PathKind probePath(const QString &path)
{
    static PathProber prober;
    return prober.probe(path);
}

// Fits image into a transparent size x size square, keeping its proportions, centred.
QPixmap fitted(QImage image, int size)
{
    image.setDevicePixelRatio(1);
    if (image.width() != size || image.height() != size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage((size - image.width()) / 2, (size - image.height()) / 2, image);
    painter.end();
    return QPixmap::fromImage(std::move(canvas), Qt::NoOpaqueDetection);
}

// Whether a beats b as the source of a size x size icon: the smallest picture at least that
// large, else the largest; between equal sizes the one with more colours.
bool fitsBetter(const QImage &a, const QImage &b, int size)
{
    const auto rank = [size](const QImage &image) {
        const int extent = std::max(image.width(), image.height());
        return extent >= size ? std::pair(0, extent) : std::pair(1, -extent);
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return a.depth() > b.depth();
}

// The picture in an image file best suited to size; null when the file cannot be read. A
// file of several pictures (.ico) gives the one nearest the size, a scalable one (.svg, when
// Qt's SVG plugin is installed) is drawn at the size.
QImage readPicture(const QString &path, int size)
{
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    if (reader.format().startsWith("svg")) {
        const QSize natural = reader.size();
        if (natural.isValid())
            reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
        return reader.read();
    }
    QImage best;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage candidate = reader.read();
        if (!candidate.isNull() && (best.isNull() || fitsBetter(candidate, best, size)))
            best = candidate;
    }
    return best;
}

QPixmap pictureIcon(const QString &path, int size)
{
    const QImage image = readPicture(path, size);
    return image.isNull() ? QPixmap() : fitted(image, size);
}

QPixmap fromIcon(const QIcon &icon, int size)
{
    QSize source(size, size);
    const QList<QSize> sizes = icon.availableSizes();
    if (!sizes.contains(source)) {
        // QIcon hands back the nearest smaller picture; a larger one scaled down looks better
        // than a smaller one blown up.
        int larger = 0;
        for (const QSize &s : sizes)
            if (s.width() > size && (larger == 0 || s.width() < larger))
                larger = s.width();
        if (larger > 0)
            source = QSize(larger, larger);
    }
    const QPixmap pixmap = icon.pixmap(source, 1.0);
    return pixmap.isNull() ? QPixmap() : fitted(pixmap.toImage(), size);
}

// A blank page, for when neither the theme nor the program folder has an icon.
QPixmap drawnPage(int size)
{
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), std::max(1.0, size / 16.0)));
    painter.setBrush(Qt::white);
    const qreal w = size * 0.7, h = size * 0.9, x = (size - w) / 2, y = (size - h) / 2;
    const qreal fold = size * 0.25;
    painter.drawPolygon(
        QPolygonF{{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}});
    painter.drawPolyline(QPolygonF{{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}});
    painter.end();
    return QPixmap::fromImage(std::move(canvas), Qt::NoOpaqueDetection);
}

QStringList dataDirs()
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    dirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    dirs.removeDuplicates();
    return dirs;
}

// Without a desktop platform theme Qt knows no icon theme (offscreen) or only "hicolor",
// which holds no folder or file icons (a bare X server), and searches only its resources.
void ensureIconTheme()
{
    QStringList themePaths = QIcon::themeSearchPaths();
    QStringList pictureDirs = QIcon::fallbackSearchPaths();
    themePaths << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString &dir : dataDirs()) {
        themePaths << dir + QStringLiteral("/icons");
        pictureDirs << dir + QStringLiteral("/pixmaps");
    }
    themePaths.removeDuplicates();
    pictureDirs.removeDuplicates();
    if (themePaths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(themePaths);
    if (pictureDirs != QIcon::fallbackSearchPaths())
        QIcon::setFallbackSearchPaths(pictureDirs);
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(kBaseTheme);

    // hicolor holds application icons only, so it is not asked: a miss there reads its whole
    // index, the slowest part of choosing a theme.
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != kBaseTheme && QIcon::hasThemeIcon(kProbeIcon))
        return;
    for (const QString &theme : kThemeChoices) {
        QIcon::setThemeName(theme);
        if (QIcon::hasThemeIcon(kProbeIcon))
            return;
    }
    QIcon::setThemeName(current);
}

} // namespace

LinuxIconProvider::LinuxIconProvider(QString bundledIconDir)
    : m_bundledIconDir(std::move(bundledIconDir)),
      m_applicationDirs(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)),
      m_home(QFileInfo(QDir::homePath()).canonicalFilePath())
{
    ensureIconTheme();
    const std::pair<QStandardPaths::StandardLocation, QString> folders[] = {
        {QStandardPaths::DesktopLocation, QStringLiteral("user-desktop")},
        {QStandardPaths::DocumentsLocation, QStringLiteral("folder-documents")},
        {QStandardPaths::DownloadLocation, QStringLiteral("folder-download")},
        {QStandardPaths::MusicLocation, QStringLiteral("folder-music")},
        {QStandardPaths::PicturesLocation, QStringLiteral("folder-pictures")},
        {QStandardPaths::MoviesLocation, QStringLiteral("folder-videos")},
    };
    for (const auto &[location, icon] : folders) {
        // Unset XDG folders point at home; home keeps its own icon.
        const QString path =
            QFileInfo(QStandardPaths::writableLocation(location)).canonicalFilePath();
        if (!path.isEmpty() && path != m_home && !m_xdgFolderIcons.contains(path))
            m_xdgFolderIcons.insert(path, icon);
    }
}

LinuxIconProvider::~LinuxIconProvider() = default;

QPixmap LinuxIconProvider::iconFor(const QString &address, int size)
{
    size = std::clamp(size, 1, kMaxIconSize);
    const std::pair key(address, size);
    if (const auto found = m_byAddress.constFind(key); found != m_byAddress.cend())
        return *found;
    QPixmap pixmap = lookUp(address, size);
    if (pixmap.isNull())
        pixmap = fallback(size);
    m_byAddress.insert(key, pixmap);
    return pixmap;
}

void LinuxIconProvider::clearCache()
{
    m_byAddress.clear();
    m_byThemeName.clear();
}

QPixmap LinuxIconProvider::lookUp(const QString &address, int size)
{
    const QString text = address.trimmed();
    if (text.startsWith(u"Explorer.exe", Qt::CaseInsensitive)) {
        if (text.contains(kDocumentsGuid, Qt::CaseInsensitive))
            return themed(kDocumentsIcons, size);
        if (text.contains(kTrashGuid, Qt::CaseInsensitive))
            return themed(kTrashIcons, size);
        // The common themes' computer is a bare coloured screen; ours comes first.
        if (QPixmap own = bundled(kComputerIconFile, size); !own.isNull())
            return own;
        return themed(kComputerIcons, size);
    }
    if (text.startsWith(u"mailto:", Qt::CaseInsensitive))
        return themedOrBundled(kMailIcons, kMailIconFile, size);
    if (text.startsWith(u"http://", Qt::CaseInsensitive) ||
        text.startsWith(u"https://", Qt::CaseInsensitive) ||
        text.startsWith(u"ftp://", Qt::CaseInsensitive) ||
        text.startsWith(u"www.", Qt::CaseInsensitive))
        return themed(kWebIcons, size);

    QString path = text;
    if (path.startsWith(u"file://", Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    else if (path == u"~" || path.startsWith(u"~/"))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty())
        return themed(kUnknownIcons, size);
    const PathKind kind = probePath(path);
    if (kind == PathKind::Missing) {
        if (QPixmap command = commandIcon(text, size); !command.isNull())
            return command;
    }
    switch (kind) {
    case PathKind::Unanswered:
        return {}; // the fallback
    case PathKind::Missing:
    case PathKind::Other:
        return themed(kUnknownIcons, size);
    case PathKind::Folder:
        return folderIcon(QFileInfo(path), size);
    case PathKind::RegularFile:
        break;
    }
    const QFileInfo file(path);

    const QString suffix = file.suffix().toLower();
    if (kPictureSuffixes.contains(suffix)) {
        if (QPixmap own = pictureIcon(file.filePath(), size); !own.isNull())
            return own;
    }
    if (suffix == u"desktop") {
        const DesktopEntry entry = readDesktopEntry(file.filePath());
        if (QPixmap icon = desktopEntryIcon(entry.icon, size); !icon.isNull())
            return icon;
        return themed(entry.type == u"Link" ? kWebIcons : kProgramIcons, size);
    }
    const QMimeType type = m_mime.mimeTypeForFile(file);
    if (isProgramFile(file, type))
        return programIcon(file, size);
    return mimeIcon(type, size);
}

QPixmap LinuxIconProvider::folderIcon(const QFileInfo &dir, int size)
{
    const QString path = dir.canonicalFilePath();
    QStringList names;
    if (path == m_home) {
        names << QStringLiteral("user-home");
    } else if (const auto known = m_xdgFolderIcons.constFind(path);
               known != m_xdgFolderIcons.cend()) {
        names << *known;
    } else if (QStorageInfo(path).rootPath() == path) {
        if (path.startsWith(u"/media/") || path.startsWith(u"/run/media/"))
            names << QStringLiteral("drive-removable-media");
        names << QStringLiteral("drive-harddisk");
    }
    return themed(names + kFolderIcons, size);
}

QPixmap LinuxIconProvider::programIcon(const QFileInfo &file, int size)
{
    // An installed program's entry is usually named after its executable; a link such as
    // /usr/bin/x-www-browser is followed to the program it names.
    QStringList names{file.fileName(), file.completeBaseName()};
    if (file.isSymLink())
        names << QFileInfo(file.canonicalFilePath()).fileName();
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
        for (const QString &dir : std::as_const(m_applicationDirs)) {
            const QString entryFile = dir + u'/' + name + QStringLiteral(".desktop");
            if (!QFileInfo::exists(entryFile))
                continue;
            if (QPixmap icon = desktopEntryIcon(readDesktopEntry(entryFile).icon, size);
                !icon.isNull())
                return icon;
        }
    }
    return themed(kProgramIcons, size);
}

QPixmap LinuxIconProvider::commandIcon(const QString &text, int size)
{
    const QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty())
        return {};
    const QString &program = words.first();
    const QString found =
        program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (const QFileInfo file(found); !found.isEmpty() && file.isFile() && file.isExecutable())
        return programIcon(file, size);
    // A line started as a command (a program found by name, or one with a ","), whose program
    // is not here: a terminal rather than a blank page.
    const bool commandLine =
        !text.startsWith(u'/') && !text.startsWith(u'~') && !text.contains(u'\\') &&
        (text.contains(u',') ||
         (!text.contains(u':') && !text.contains(u'/') && !text.contains(u'.')));
    return commandLine ? themedOrBundled(kTerminalIcons, kTerminalIconFile, size) : QPixmap();
}

QPixmap LinuxIconProvider::bundled(const QString &file, int size)
{
    const std::pair key(u'/' + file, size); // no theme name begins with "/"
    if (const auto found = m_byThemeName.constFind(key); found != m_byThemeName.cend())
        return *found;
    const QPixmap pixmap = pictureIcon(m_bundledIconDir + u'/' + file, size);
    m_byThemeName.insert(key, pixmap);
    return pixmap;
}

QPixmap LinuxIconProvider::themedOrBundled(const QStringList &names, const QString &file, int size)
{
    if (QPixmap icon = themed(names, size); !icon.isNull())
        return icon;
    return bundled(file, size);
}

QPixmap LinuxIconProvider::desktopEntryIcon(const QString &icon, int size)
{
    if (icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(icon))
        return pictureIcon(icon, size);
    QStringList names{icon};
    // Older entries name a picture file with its suffix.
    const QString suffix = QFileInfo(icon).suffix().toLower();
    if (kPictureSuffixes.contains(suffix))
        names << icon.chopped(suffix.size() + 1);
    return themed(names, size);
}

QPixmap LinuxIconProvider::mimeIcon(const QMimeType &type, int size)
{
    QStringList names{type.iconName(), type.genericIconName()};
    for (const QString &ancestor : type.allAncestors()) {
        const QMimeType parent = m_mime.mimeTypeForName(ancestor);
        names << parent.iconName() << parent.genericIconName();
    }
    names.removeDuplicates();
    return themed(names, size);
}

namespace {
// The theme's own picture of exactly this size, read as PNG directly: through QIcon, Qt would
// not name the format and would load every image plugin to ask it first. Empty when the theme
// has no such file; QIcon then finds the icon its own way.
QImage exactThemePicture(const QString &name, int size)
{
    const QString theme = QIcon::themeName();
    const QString sizeDir = QStringLiteral("%1x%1").arg(size);
    for (const QString &base : QIcon::themeSearchPaths()) {
        const QDir dir(base + u'/' + theme + u'/' + sizeDir);
        if (!dir.exists())
            continue;
        for (const QString &context : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString file = dir.filePath(context + u'/' + name + QStringLiteral(".png"));
            if (!QFileInfo::exists(file))
                continue;
            QImageReader reader(file, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                return image;
        }
    }
    return {};
}
} // namespace

QPixmap LinuxIconProvider::themed(const QStringList &names, int size)
{
    for (const QString &name : names) {
        const std::pair key(name, size);
        auto found = m_byThemeName.constFind(key);
        if (found == m_byThemeName.cend()) {
            QPixmap pixmap;
            if (const QImage exact = exactThemePicture(name, size); !exact.isNull())
                pixmap = fitted(exact, size);
            else if (QIcon::hasThemeIcon(name))
                pixmap = fromIcon(QIcon::fromTheme(name), size);
            found = m_byThemeName.insert(key, pixmap); // misses too, so they cost once
        }
        if (!found->isNull())
            return *found;
    }
    return {};
}

QPixmap LinuxIconProvider::fallback(int size)
{
    // Keyed by a name no theme icon can have.
    const std::pair key(QStringLiteral("/fallback"), size);
    if (const auto found = m_byThemeName.constFind(key); found != m_byThemeName.cend())
        return *found;
    QPixmap pixmap = themed(kUnknownIcons, size);
    if (pixmap.isNull())
        pixmap = pictureIcon(m_bundledIconDir + u'/' + kFallbackIconFile, size);
    if (pixmap.isNull())
        pixmap = drawnPage(size);
    m_byThemeName.insert(key, pixmap);
    return pixmap;
}

} // namespace platform
