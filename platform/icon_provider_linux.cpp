#include "platform/icon_provider_linux.h"

#include "platform/desktop_entry.h"
#include "platform/disk_thread.h"
#include "platform/outside_file.h"
#include "platform/path_text.h"
#include "platform/picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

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
const QString kNetworkGuid = QStringLiteral("208D2C60-3AEA-1069-A2D7-08002B30309D");
const QStringList kNetworkIcons{QStringLiteral("network-workgroup"), QStringLiteral("network-server"),
                                QStringLiteral("folder-remote")};

const QStringList kPictureSuffixes{QStringLiteral("ico"), QStringLiteral("png"),
                                   QStringLiteral("svg"), QStringLiteral("xpm")};
const QString kFallbackIconFile = QStringLiteral("unknown.ico");
constexpr int kMaxIconSize = 1024;
// How long the window waits to learn what an icon's path is before it shows the fallback.
constexpr std::chrono::milliseconds kPathProbeTimeout{300};

using PathFacts = LinuxIconProvider::PathFacts;
using PathKind = PathFacts::Kind;

// How many first bytes of a file tell its type when its name does not.
constexpr qsizetype kHeadBytes = 4096;

struct PathQuestion
{
    QByteArray name;
    bool wantHead = false;
};

// One lstat() for a path that is no link; a link, a folder (is it a mount point?) and a file
// whose head is wanted cost a second call; only a link to a program costs more (its target's
// name). Nothing but a regular file is ever opened: opening a named pipe or a device waits
// for a writer that may never come.
PathFacts answer(const PathQuestion &question)
{
    PathFacts facts;
    const char *name = question.name.constData();
    struct stat st;
    if (::lstat(name, &st) != 0) {
        facts.kind = PathKind::Missing;
        return facts;
    }
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(name, &st) != 0) {
        facts.kind = PathKind::Missing; // a dangling link
        return facts;
    }
    facts.identity = {quint64(st.st_dev), quint64(st.st_ino)};
    if (S_ISDIR(st.st_mode)) {
        facts.kind = PathKind::Folder;
        struct stat up;
        facts.mountPoint = ::stat((question.name + "/..").constData(), &up) == 0 &&
                           (up.st_dev != st.st_dev || up.st_ino == st.st_ino);
        return facts;
    }
    if (!S_ISREG(st.st_mode)) {
        facts.kind = PathKind::Other;
        return facts;
    }
    facts.kind = PathKind::RegularFile;
    facts.executable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (facts.executable && link) {
        if (char *target = ::realpath(name, nullptr)) {
            facts.linkTarget = QFile::decodeName(target);
            ::free(target);
        }
    }
    if (question.wantHead || facts.executable)
        facts.head = readOutsideHead(QFile::decodeName(question.name), kHeadBytes);
    return facts;
}

// Asks the file system on a thread of its own (the questions of one list within one wait); a
// question left unanswered when the time is up is Unanswered.
std::vector<PathFacts> probePaths(std::vector<PathQuestion> questions)
{
    DiskThread &thread = diskThread();
    QStringList paths;
    paths.reserve(qsizetype(questions.size()));
    for (const PathQuestion &question : questions)
        paths.append(QFile::decodeName(question.name));
    std::vector<std::optional<PathFacts>> answers = askDisk<PathFacts>(
        thread, paths, [questions = std::move(questions)](qsizetype i) { return answer(questions[size_t(i)]); },
        kPathProbeTimeout);
    std::vector<PathFacts> facts(answers.size());
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i])
            facts[i] = std::move(*answers[i]);
    return facts;
}

// probePaths for a long list that may cross a disk that does not answer. The disk thread asks
// a list in order and gives up at the first path that keeps it: every path after that one, on
// whatever disk, would go unanswered. So the list is asked in short runs (which also keeps any
// other caller of the disk thread from waiting long behind it), and the paths a run left
// unanswered are asked again, except those in a folder now known to be waiting: each wait
// finds one more such folder, and the waits are capped, so a dead disk costs its own paths.
std::vector<PathFacts> probeAround(std::vector<PathQuestion> questions)
{
    constexpr size_t kRun = 256;
    constexpr int kMostWaits = 6;
    std::vector<PathFacts> facts(questions.size());
    std::vector<size_t> open(questions.size());
    std::iota(open.begin(), open.end(), size_t(0));
    int waits = 0;
    size_t next = 0;
    while (next < open.size()) {
        const size_t end = std::min(open.size(), next + kRun);
        std::vector<PathQuestion> run;
        for (size_t i = next; i < end; ++i)
            run.push_back(questions[open[i]]);
        std::vector<PathFacts> answers = probePaths(std::move(run));
        std::vector<size_t> again;
        for (size_t i = next; i < end; ++i) {
            PathFacts &answer = answers[i - next];
            if (answer.kind != PathKind::Unanswered)
                facts[open[i]] = std::move(answer);
            else if (!onWaitingDisk(QFile::decodeName(questions[open[i]].name)))
                again.push_back(open[i]);
        }
        next = end;
        if (!again.empty() && ++waits < kMostWaits) {
            // Asked again at once: their disk may well answer.
            open.insert(open.begin() + std::ptrdiff_t(next), again.begin(), again.end());
        }
    }
    return facts;
}

bool isWebAddress(const QString &text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) ||
           text.startsWith(u"https://", Qt::CaseInsensitive) ||
           text.startsWith(u"ftp://", Qt::CaseInsensitive) || text.startsWith(u"www.", Qt::CaseInsensitive);
}

// The file path an address names, or empty for a web, mail or Explorer.exe address.
QString localPath(const QString &text)
{
    if (text.startsWith(u"Explorer.exe", Qt::CaseInsensitive) ||
        text.startsWith(u"mailto:", Qt::CaseInsensitive) || isWebAddress(text))
        return {};
    if (text.startsWith(u"file://", Qt::CaseInsensitive))
        return isBytePath(text) ? text : QUrl(text).toLocalFile();
    if (text == u"~" || text.startsWith(u"~/"))
        return QDir::homePath() + text.mid(1);
    return text;
}

// What must exist for a launch address to start, by the launch rules: a path, or a program
// (a path, or a name looked for on PATH).
struct Target
{
    QStringList paths;      // any one of them there is enough
    bool program = false;   // then it must be an executable file
    QStringList mountRoots; // removable media it may lie on: mount points it would be under
};

// /media/A and /media/A/B, /run/media/A/B, /mnt/A: where removable media is mounted.
QStringList removableRoots(const QString &path)
{
    if (isBytePath(path)) {
        // Found in the shown text, taken from the bytes part for part.
        const QList<QByteArray> parts = nativePath(path).split('/');
        QStringList roots;
        for (const QString &root : removableRoots(shownPath(path)))
            roots << pathText(parts.mid(0, root.count(u'/') + 1).join('/'));
        return roots;
    }
    if (!path.startsWith(u"/media/") && !path.startsWith(u"/run/media/") && !path.startsWith(u"/mnt/"))
        return {};
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    int first = 0;
    if (parts.value(0) == u"media" || parts.value(0) == u"mnt")
        first = 2;
    else if (parts.value(0) == u"run" && parts.value(1) == u"media")
        first = 4;
    QStringList roots;
    for (int depth = first; first > 0 && depth <= first + 1 && depth < parts.size(); ++depth)
        roots << u'/' + parts.mid(0, depth).join(u'/');
    if (parts.value(0) == u"mnt")
        roots = roots.mid(0, 1);
    return roots;
}

std::optional<Target> programTarget(const QString &commandLine)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return std::nullopt;
    QString program = words.first();
    if (program.startsWith(u"~/"))
        program = QDir::homePath() + program.mid(1);
    if (program.contains(u'/'))
        return Target{{program}, true, removableRoots(program)};
    Target target{{}, true, {}};
    for (const QString &dir : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts))
        target.paths << dir + u'/' + program;
    return target.paths.isEmpty() ? std::nullopt : std::optional(target);
}

// Nothing for an address the file system cannot tell about: web and mail addresses, other
// URIs, the Explorer.exe texts and paths written for Windows.
std::optional<Target> targetOf(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || text.startsWith(u"Explorer.exe", Qt::CaseInsensitive))
        return std::nullopt;
    if (text.startsWith(u'/') || text == u"~" || text.startsWith(u"~/") ||
        text.startsWith(u"file://", Qt::CaseInsensitive)) {
        const QString path = localPath(text);
        return path.isEmpty() ? std::nullopt : std::optional(Target{{path}, false, removableRoots(path)});
    }
    if (text.contains(u'\\'))
        return std::nullopt;
    if (text.contains(u',') || text.contains(u"::{"))
        return programTarget(text);
    if (text.contains(u':') || text.contains(u'/') || text.contains(u'.'))
        return std::nullopt;
    return programTarget(text);
}

std::pair<quint64, quint64> identityOf(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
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

// A picture file's own icon; null when it cannot be read (readPicture reads regular files only,
// and off the window's thread).
QPixmap pictureIcon(const QString &path, int size)
{
    const QImage image = readPicture(path, size);
    return image.isNull() ? QPixmap() : fitted(image, size);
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

    // hicolor holds application icons only, so it does not count. A theme counts when its
    // index is there: asking it for an icon would read that whole index, which the start's
    // first icons do without (see exactThemePicture).
    const auto installed = [&themePaths](const QString &theme) {
        return std::any_of(themePaths.cbegin(), themePaths.cend(), [&theme](const QString &base) {
            return QFileInfo::exists(base + u'/' + theme + QStringLiteral("/index.theme"));
        });
    };
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != kBaseTheme && installed(current))
        return;
    for (const QString &theme : kThemeChoices) {
        if (installed(theme)) {
            QIcon::setThemeName(theme);
            return;
        }
    }
}

} // namespace

// Where the background checks hand their answers to: the provider's own object on the window's
// thread, for as long as the provider lives.
struct LinuxIconProvider::Relay
{
    std::mutex mutex;
    QObject *context = nullptr;
};

LinuxIconProvider::LinuxIconProvider(QString bundledIconDir)
    : m_bundledIconDir(std::move(bundledIconDir)),
      m_applicationDirs(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)),
      m_relay(std::make_shared<Relay>())
{
    m_relay->context = &m_relayContext;
    ensureIconTheme();
    const std::pair<QStandardPaths::StandardLocation, QString> folders[] = {
        {QStandardPaths::DesktopLocation, QStringLiteral("user-desktop")},
        {QStandardPaths::DocumentsLocation, QStringLiteral("folder-documents")},
        {QStandardPaths::DownloadLocation, QStringLiteral("folder-download")},
        {QStandardPaths::MusicLocation, QStringLiteral("folder-music")},
        {QStandardPaths::PicturesLocation, QStringLiteral("folder-pictures")},
        {QStandardPaths::MoviesLocation, QStringLiteral("folder-videos")},
    };
    // Folders are known by device and inode, so a link or another spelling of the path finds
    // them too. Unset XDG folders point at home; home keeps its own icon.
    if (const auto home = identityOf(QDir::homePath()); home != std::pair<quint64, quint64>())
        m_folderIcons.insert(home, QStringLiteral("user-home"));
    for (const auto &[location, icon] : folders) {
        const auto identity = identityOf(QStandardPaths::writableLocation(location));
        if (identity != std::pair<quint64, quint64>() && !m_folderIcons.contains(identity))
            m_folderIcons.insert(identity, icon);
    }
}

LinuxIconProvider::~LinuxIconProvider()
{
    const std::lock_guard lock(m_relay->mutex);
    m_relay->context = nullptr;
}

// The pixels a size-point icon takes on the screen.
int LinuxIconProvider::pixelsFor(int size) const
{
    size = std::clamp(size, 1, kMaxIconSize);
    return std::clamp(int(std::ceil(size * pixelRatio() - 0.01)), size, kMaxIconSize);
}

QPixmap LinuxIconProvider::iconFor(const QString &address, int size)
{
    size = std::clamp(size, 1, kMaxIconSize);
    const int pixels = pixelsFor(size);
    // Keyed by both: a 16-point icon at two pixels per point is not the 32-point one.
    const std::pair key(address, size * (kMaxIconSize + 1) + pixels);
    if (const auto found = m_byAddress.constFind(key); found != m_byAddress.cend())
        return *found;
    QPixmap pixmap = lookUp(address, pixels);
    if (pixmap.isNull())
        pixmap = fallback(pixels);
    if (const qreal ratio = qreal(pixels) / size; pixmap.devicePixelRatio() != ratio)
        pixmap.setDevicePixelRatio(ratio);
    m_byAddress.insert(key, pixmap);
    return pixmap;
}

void LinuxIconProvider::prepare(const QStringList &addresses, int size)
{
    size = std::clamp(size, 1, kMaxIconSize);
    const int pixels = pixelsFor(size);
    size = size * (kMaxIconSize + 1) + pixels;
    std::vector<PathQuestion> questions;
    QStringList paths;
    QSet<QString> seen;
    for (const QString &address : addresses) {
        if (m_byAddress.contains(std::pair(address, size)))
            continue;
        const QString path = localPath(address.trimmed());
        if (path.isEmpty() || m_probed.contains(path) || seen.contains(path))
            continue;
        seen.insert(path);
        paths << path;
        questions.push_back({nativePath(path), !nameSaysEnough(path)});
    }
    std::vector<PathFacts> answers = probePaths(std::move(questions));
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_probed.insert(paths[i], std::move(answers[size_t(i)]));
}

void LinuxIconProvider::clearCache()
{
    m_byAddress.clear();
    m_byThemeName.clear();
    m_probed.clear();
    m_applicationEntries.reset();
}

namespace {
using PathAsker = std::function<std::vector<PathFacts>(std::vector<PathQuestion>)>;

// The state of each address's target, the paths asked through ask: every address's paths in
// one list, the programs of the desktop entries found among them in a second. Pure but for
// ask, so it runs on any thread.
QList<TargetState> judgeTargets(const QStringList &addresses, const PathAsker &ask)
{
    const auto askAll = [&ask](const QList<std::pair<qsizetype, Target>> &targets) {
        std::vector<PathQuestion> questions;
        QHash<QString, PathFacts> facts;
        QStringList order;
        for (const auto &[index, target] : targets) {
            for (const QStringList *list : {&target.paths, &target.mountRoots}) {
                for (const QString &path : *list) {
                    if (facts.contains(path))
                        continue;
                    facts.insert(path, {});
                    order << path;
                    questions.push_back({nativePath(path), path.endsWith(u".desktop")});
                }
            }
        }
        std::vector<PathFacts> answers = ask(std::move(questions));
        for (qsizetype i = 0; i < order.size() && size_t(i) < answers.size(); ++i)
            facts[order[i]] = std::move(answers[size_t(i)]);
        return facts;
    };
    // The state of a target, and the facts of the path that holds it when there.
    const auto judge = [](const Target &target, const QHash<QString, PathFacts> &facts, const PathFacts *&found) {
        bool unanswered = false;
        for (const QString &path : target.paths) {
            const auto it = facts.constFind(path);
            if (it == facts.cend())
                continue;
            const PathFacts &f = *it;
            unanswered |= f.kind == PathKind::Unanswered;
            if (target.program ? f.kind == PathKind::RegularFile && f.executable
                               : f.kind != PathKind::Missing && f.kind != PathKind::Unanswered) {
                found = &f;
                return TargetState::Present;
            }
        }
        if (unanswered)
            return TargetState::Unanswered; // not known: never marked on a guess
        bool mounted = target.mountRoots.isEmpty();
        for (const QString &root : target.mountRoots) {
            const PathFacts f = facts.value(root);
            if (f.kind == PathKind::Unanswered)
                return TargetState::Unanswered;
            mounted |= f.kind == PathKind::Folder && f.mountPoint;
        }
        return mounted ? TargetState::Missing : TargetState::NotMounted;
    };

    QList<TargetState> states(addresses.size(), TargetState::Present);
    QList<std::pair<qsizetype, Target>> targets;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        if (auto target = targetOf(addresses[i]))
            targets.append({i, std::move(*target)});
    const QHash<QString, PathFacts> facts = askAll(targets);
    QList<std::pair<qsizetype, Target>> programs;
    for (const auto &[index, target] : std::as_const(targets)) {
        const PathFacts *found = nullptr;
        states[index] = judge(target, facts, found);
        if (found && found->kind == PathKind::RegularFile && target.paths.first().endsWith(u".desktop")) {
            // A head cut off inside a line ends at the last whole one.
            const QByteArray &head = found->head;
            const DesktopEntry entry = parseDesktopEntry(
                head.size() < kHeadBytes ? head : head.first(head.lastIndexOf('\n') + 1));
            const QString program = entry.tryExec.isEmpty() ? entry.exec : entry.tryExec;
            if (entry.type == u"Application" && !program.isEmpty())
                if (auto programTargetOf = programTarget(program))
                    programs.append({index, std::move(*programTargetOf)});
        }
    }
    if (programs.isEmpty())
        return states;
    const QHash<QString, PathFacts> programFacts = askAll(programs);
    for (const auto &[index, target] : std::as_const(programs)) {
        const PathFacts *found = nullptr;
        states[index] = judge(target, programFacts, found);
    }
    return states;
}

// Asks on the calling thread.
std::vector<PathFacts> answerHere(std::vector<PathQuestion> questions)
{
    std::vector<PathFacts> answers;
    answers.reserve(questions.size());
    for (const PathQuestion &question : questions)
        answers.push_back(answer(question));
    return answers;
}
} // namespace

void LinuxIconProvider::checkTargets(const QStringList &addresses)
{
    const QList<TargetState> states = judgeTargets(addresses, probeAround);
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (states[i] == TargetState::Present)
            m_targets.remove(addresses[i]);
        else
            m_targets.insert(addresses[i], states[i]);
    }
}

void LinuxIconProvider::checkTargetsLater(const QStringList &addresses, QObject *receiver,
                                          std::function<void(const QList<TargetState> &)> done,
                                          DiskWait wait)
{
    // A thread of its own: the window's thread neither asks nor waits, and a hung mount holds
    // up only that thread (or, waiting briefly, the disk thread for a short while).
    std::thread([relay = m_relay, addresses, receiver = QPointer<QObject>(receiver),
                 done = std::move(done), wait] {
        QList<TargetState> states = judgeTargets(
            addresses, wait == DiskWait::Briefly ? PathAsker(probeAround) : PathAsker(answerHere));
        const std::lock_guard lock(relay->mutex);
        if (relay->context)
            QMetaObject::invokeMethod(
                relay->context,
                [receiver, done, states = std::move(states)] {
                    if (receiver)
                        done(states);
                },
                Qt::QueuedConnection);
    }).detach();
}

TargetState LinuxIconProvider::targetState(const QString &address) const
{
    return m_targets.value(address, TargetState::Present);
}

PathFacts LinuxIconProvider::factsOf(const QString &path)
{
    if (auto found = m_probed.find(path); found != m_probed.end()) {
        PathFacts facts = std::move(*found);
        m_probed.erase(found);
        return facts;
    }
    std::vector<PathFacts> answers = probePaths({{nativePath(path), !nameSaysEnough(path)}});
    return std::move(answers.front());
}

bool LinuxIconProvider::nameSaysEnough(const QString &path) const
{
    const QString name = QFileInfo(shownPath(path)).fileName();
    const QString suffix = QFileInfo(name).suffix().toLower();
    return kPictureSuffixes.contains(suffix) || suffix == u"desktop" ||
           m_mime.mimeTypesForFileName(name).size() == 1;
}

QMimeType LinuxIconProvider::typeOf(const QString &fileName, const QByteArray &head) const
{
    if (const QList<QMimeType> byName = m_mime.mimeTypesForFileName(fileName); byName.size() == 1)
        return byName.first();
    return m_mime.mimeTypeForFileNameAndData(fileName, head);
}

QPixmap LinuxIconProvider::lookUp(const QString &address, int size)
{
    const QString text = address.trimmed();
    if (text.startsWith(u"Explorer.exe", Qt::CaseInsensitive)) {
        if (text.contains(kDocumentsGuid, Qt::CaseInsensitive))
            return themed(kDocumentsIcons, size);
        if (text.contains(kTrashGuid, Qt::CaseInsensitive))
            return themed(kTrashIcons, size);
        if (text.contains(kNetworkGuid, Qt::CaseInsensitive)) {
            if (QPixmap network = themed(kNetworkIcons, size); !network.isNull())
                return network;
        }
        // The common themes' computer is a bare coloured screen; ours comes first.
        if (QPixmap own = bundled(kComputerIconFile, size); !own.isNull())
            return own;
        return themed(kComputerIcons, size);
    }
    if (text.startsWith(u"mailto:", Qt::CaseInsensitive))
        return themedOrBundled(kMailIcons, kMailIconFile, size);
    if (isWebAddress(text))
        return themed(kWebIcons, size);
    const QString path = localPath(text);
    if (path.isEmpty())
        return themed(kUnknownIcons, size);
    const PathFacts facts = factsOf(path);
    if (facts.kind == PathKind::Missing) {
        if (QPixmap command = commandIcon(text, path, size); !command.isNull())
            return command;
    }
    switch (facts.kind) {
    case PathKind::Unanswered:
        return {}; // the fallback
    case PathKind::Missing:
    case PathKind::Other:
        return themed(kUnknownIcons, size);
    case PathKind::Folder:
        return folderIcon(path, facts, size);
    case PathKind::RegularFile:
        break;
    }
    // Named by the text the user sees, read by the path itself.
    const QFileInfo file(shownPath(path));

    const QString suffix = file.suffix().toLower();
    if (kPictureSuffixes.contains(suffix)) {
        if (QPixmap own = pictureIcon(path, size); !own.isNull())
            return own;
    }
    if (suffix == u"desktop") {
        const DesktopEntry entry = readDesktopEntry(path);
        if (QPixmap icon = desktopEntryIcon(entry.icon, size); !icon.isNull())
            return icon;
        return themed(entry.type == u"Link" ? kWebIcons : kProgramIcons, size);
    }
    // A file the system would run: a binary or a script with a "#!" line. The executable bit
    // alone is not enough, since every file on a FAT stick has it.
    const QMimeType type = typeOf(file.fileName(), facts.head);
    if (facts.executable && (type.inherits(QStringLiteral("application/x-executable")) ||
                             type.inherits(QStringLiteral("application/x-sharedlib")) ||
                             facts.head.startsWith("#!")))
        return programIcon(file, facts.linkTarget, size);
    return mimeIcon(type, size);
}

QPixmap LinuxIconProvider::folderIcon(const QString &path, const PathFacts &facts, int size)
{
    QStringList names;
    if (const auto known = m_folderIcons.constFind(facts.identity); known != m_folderIcons.cend()) {
        names << *known;
    } else if (facts.mountPoint) {
        if (path.startsWith(u"/media/") || path.startsWith(u"/run/media/"))
            names << QStringLiteral("drive-removable-media");
        names << QStringLiteral("drive-harddisk");
    }
    return themed(names + kFolderIcons, size);
}

QPixmap LinuxIconProvider::programIcon(const QFileInfo &file, const QString &linkTarget, int size)
{
    // An installed program's entry is usually named after its executable; a link such as
    // /usr/bin/x-www-browser is followed to the program it names.
    QStringList names{file.fileName(), file.completeBaseName()};
    if (!linkTarget.isEmpty())
        names << QFileInfo(linkTarget).fileName();
    names.removeDuplicates();
    const QHash<QString, QString> &entries = applicationEntries();
    for (const QString &name : std::as_const(names)) {
        const auto entryFile = entries.constFind(name + QStringLiteral(".desktop"));
        if (entryFile == entries.cend())
            continue;
        if (QPixmap icon = desktopEntryIcon(readDesktopEntry(*entryFile).icon, size); !icon.isNull())
            return icon;
    }
    return themed(kProgramIcons, size);
}

const QHash<QString, QString> &LinuxIconProvider::applicationEntries()
{
    if (m_applicationEntries)
        return *m_applicationEntries;
    // One listing per folder instead of a question per program and folder; the first folder
    // holding a name wins, as it does for the desktop.
    QHash<QString, QString> &entries = m_applicationEntries.emplace();
    // Listed through the disk thread: a folder of the data path may be on a dead mount.
    const QList<std::optional<QStringList>> listings = listOutsideFolders(m_applicationDirs);
    for (qsizetype i = 0; i < m_applicationDirs.size(); ++i)
        for (const QString &name : listings.value(i).value_or(QStringList()))
            if (name.endsWith(u".desktop") && !entries.contains(name))
                entries.insert(name, m_applicationDirs[i] + u'/' + name);
    return entries;
}

QPixmap LinuxIconProvider::commandIcon(const QString &text, const QString &missingPath, int size)
{
    const QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty())
        return {};
    const QString &program = words.first();
    const QString found =
        program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    // The whole text as a path is already known to be missing.
    if (const QFileInfo file(found);
        !found.isEmpty() && found != missingPath && file.isFile() && file.isExecutable())
        return programIcon(file, file.isSymLink() ? file.canonicalFilePath() : QString(), size);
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
// has no such file; the theme's index then finds it (IconThemeFiles).
QImage exactThemePicture(IconThemeFiles &themeFiles, const QString &name, int size)
{
    const QString file = themeFiles.exactPicture(name, size);
    if (file.isEmpty())
        return {};
    // Read as every outside file is: a theme in the home folder is the user's to fill.
    QBuffer buffer;
    buffer.setData(readOutsideFile(file, kPictureFileLimit).data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
} // namespace

QPixmap LinuxIconProvider::themed(const QStringList &names, int size)
{
    for (const QString &name : names) {
        const std::pair key(name, size);
        auto found = m_byThemeName.constFind(key);
        if (found == m_byThemeName.cend()) {
            QPixmap pixmap;
            if (const QImage exact = exactThemePicture(m_themeFiles, name, size); !exact.isNull())
                pixmap = fitted(exact, size);
            else if (const QString file = m_themeFiles.find(name, size); !file.isEmpty())
                pixmap = pictureIcon(file, size);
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
