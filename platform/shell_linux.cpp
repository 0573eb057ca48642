#include "platform/shell_linux.h"

#include "platform/desktop_entry.h"
#include "platform/disk_thread.h"
#include "platform/outside_file.h"
#include "platform/path_text.h"
#include "platform/program_file.h"
#include "platform/session.h"
#include "platform/start_modes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#ifdef KANDRELO_HAVE_GIO
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")
#endif

#include <algorithm>
#include <dlfcn.h>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

const QString kExplorer = QStringLiteral("Explorer.exe");
const QString kDocumentsGuid = QStringLiteral("450D8FBA-AD25-11D0-98A8-0800361B1103");
const QString kTrashGuid = QStringLiteral("645FF040-5081-101B-9F08-00AA002F954E");
const QString kNetworkGuid = QStringLiteral("208D2C60-3AEA-1069-A2D7-08002B30309D");

using Kind = ShellAction::Kind;

QString expandHome(const QString &path)
{
    if (path == u"~" || path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

// A path whose bytes are no UTF-8 (in the URI form of path_text.h), which Qt's file classes
// cannot name: asked of the file system by its bytes, and kept in that form as the target.
ShellAction bytePathAction(const QString &path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return {Kind::OpenFolder, path};
    if (!S_ISREG(st.st_mode))
        return {Kind::Nothing, path};
    if (shownPath(path).endsWith(u".desktop", Qt::CaseInsensitive))
        return {Kind::LaunchEntry, path};
    if (isProgramFile(path))
        return {Kind::StartProgram, path};
    return {Kind::OpenUri, path}; // the URI form is the file's URI
}

ShellAction pathAction(const QString &path)
{
    if (isBytePath(path))
        return bytePathAction(path);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return {};
    const QString absolute = QDir::cleanPath(file.absoluteFilePath());
    if (file.isDir())
        return {Kind::OpenFolder, absolute};
    // A pipe, a device or a socket: handing one to a program would only make it wait.
    if (!file.isFile())
        return {Kind::Nothing, absolute};
    if (file.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0)
        return {Kind::LaunchEntry, absolute};
    if (isProgramFile(absolute))
        return {Kind::StartProgram, absolute};
    return {Kind::OpenUri, QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)};
}

// A place the desktop may know by a URI scheme of its own, else a plain folder.
ShellAction placeAction(const QString &scheme, const QString &folder, const SchemeCheck &understood)
{
    if (understood(scheme))
        return {Kind::OpenUri, scheme + QStringLiteral(":///")};
    return QFileInfo(folder).isDir() ? ShellAction{Kind::OpenFolder, folder} : ShellAction{};
}

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QByteArray fileNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

#ifdef KANDRELO_HAVE_GIO
// GIO is loaded when a shortcut first needs it, so starting the launcher does not pay for it.
// Where it cannot be loaded, web addresses and folders go through Qt and desktop entries are
// not started.
struct Gio
{
    decltype(&g_app_launch_context_new) launchContextNew = nullptr;
    decltype(&g_app_launch_context_unsetenv) launchContextUnsetenv = nullptr;
    decltype(&g_app_info_get_default_for_uri_scheme) defaultForScheme = nullptr;
    decltype(&g_vfs_get_default) vfsDefault = nullptr;
    decltype(&g_vfs_get_supported_uri_schemes) vfsSchemes = nullptr;
    decltype(&g_app_info_launch_default_for_uri) launchDefaultForUri = nullptr;
    decltype(&g_desktop_app_info_new_from_keyfile) desktopAppInfo = nullptr;
    decltype(&g_app_info_launch) launch = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    // For desktop links; the shell works without them.
    decltype(&g_file_new_for_path) fileForPath = nullptr;
    decltype(&g_file_set_attribute_string) setAttributeString = nullptr;
    decltype(&g_file_query_info) queryInfo = nullptr;
    decltype(&g_file_info_get_attribute_string) infoString = nullptr;
    bool loaded = false;
};

const Gio &gio()
{
    static const Gio functions = [] {
        Gio f;
        void *library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return f;
        auto find = [library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        f.loaded = find(f.launchContextNew, "g_app_launch_context_new")
                   && find(f.launchContextUnsetenv, "g_app_launch_context_unsetenv")
                   && find(f.defaultForScheme, "g_app_info_get_default_for_uri_scheme")
                   && find(f.vfsDefault, "g_vfs_get_default")
                   && find(f.vfsSchemes, "g_vfs_get_supported_uri_schemes")
                   && find(f.launchDefaultForUri, "g_app_info_launch_default_for_uri")
                   && find(f.desktopAppInfo, "g_desktop_app_info_new_from_keyfile")
                   && find(f.launch, "g_app_info_launch") && find(f.unref, "g_object_unref");
        find(f.fileForPath, "g_file_new_for_path");
        find(f.setAttributeString, "g_file_set_attribute_string");
        find(f.queryInfo, "g_file_query_info");
        find(f.infoString, "g_file_info_get_attribute_string");
        return f;
    }();
    return functions;
}

struct GObjectUnref
{
    void operator()(gpointer object) const { gio().unref(object); }
};
using LaunchContext = std::unique_ptr<GAppLaunchContext, GObjectUnref>;

// Children get the session's environment, not the variables this process set for itself.
LaunchContext launchContext()
{
    LaunchContext context(gio().launchContextNew());
    for (const QByteArray &name : ownEnvironment())
        gio().launchContextUnsetenv(context.get(), name.constData());
    return context;
}
#endif

bool startProgram(const QString &program, const QStringList &arguments, const QString &folder,
                  ShowMode mode = ShowMode::Normal)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    const QList<QByteArray> own = ownEnvironment();
    // A start with a show mode carries a startup notification id, which toolkits put on the
    // program's first window: that is how the window is told from others.
    static int starts = 0;
    const QByteArray startupId = mode == ShowMode::Normal
                                     ? QByteArray()
                                     : QByteArray("kandrelo-") + QByteArray::number(::getpid()) +
                                           '-' + QByteArray::number(++starts);
    if (!own.isEmpty() || !startupId.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QByteArray &name : own)
            environment.remove(QString::fromLatin1(name));
        if (!startupId.isEmpty())
            environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                               QString::fromLatin1(startupId));
        process.setProcessEnvironment(environment);
    }
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return false;
    watchStartedWindow(pid, startupId, mode);
    return true;
}

// Starts a program file in its own folder, detached, with no arguments, by the bytes of its
// path (one that is no UTF-8 cannot pass through QProcess). Like every child, it gets the
// session's environment, not the variables this process set for itself. False when it could
// not be started.
bool startProgramFile(const QString &path)
{
    const QByteArray program = nativePath(path);
    const qsizetype slash = program.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : program.left(slash);
    const QList<QByteArray> own = ownEnvironment();
    std::vector<char *> environment;
    for (char **entry = environ; *entry; ++entry) {
        const char *equals = std::strchr(*entry, '=');
        if (!own.contains(QByteArray(*entry, equals ? equals - *entry : 0)))
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    char *arguments[] = {const_cast<char *>(program.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error = posix_spawn(&child, program.constData(), &actions, &attributes, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    // Collected when it ends, so that it leaves no zombie behind while the launcher runs.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

StartOutcome openUri(const QString &uri)
{
    bool opened = false;
#ifdef KANDRELO_HAVE_GIO
    if (gio().loaded)
        opened = gio().launchDefaultForUri(uri.toUtf8().constData(), launchContext().get(), nullptr);
    else
#endif
        opened = QDesktopServices::openUrl(QUrl(uri));
    return opened ? StartOutcome{} : StartOutcome{StartProblem::NoHandler, uri};
}

// The program a launcher runs: its TryExec, else the first word of its Exec line.
QString launcherProgram(const DesktopEntry &entry)
{
    if (!entry.tryExec.isEmpty())
        return entry.tryExec;
    const std::optional<QStringList> words = splitCommandLine(entry.exec);
    return words && !words->isEmpty() ? words->first() : QString();
}

bool programInstalled(const QString &program)
{
    if (program.contains(u'/')) {
        const QFileInfo file(expandHome(program));
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// A launcher's [Desktop Entry], read as every outside file is; nullopt when the file is none.
std::optional<DesktopEntry> launcherEntry(const QString &path, QByteArray *data = nullptr)
{
    const OutsideFile file = readOutsideFile(path, kTextFileLimit);
    if (!file.ok())
        return std::nullopt;
    DesktopEntry entry = parseDesktopEntry(file.data);
    const bool application = entry.type == u"Application" && !entry.exec.isEmpty();
    const bool link = entry.type == u"Link" && !entry.url.isEmpty();
    if (!entry.hasEntryGroup || (!application && !link))
        return std::nullopt;
    if (data)
        *data = file.data;
    return entry;
}

StartOutcome launchEntry(const QString &path)
{
    QByteArray data;
    const std::optional<DesktopEntry> entry = launcherEntry(path, &data);
    if (!entry)
        return {StartProblem::NotLauncher, path};
    // Type=Link entries are no applications; their URL is opened, never run.
    if (entry->type == u"Link")
        return openUri(entry->url);
    const QString program = launcherProgram(*entry);
    if (program.isEmpty() || !programInstalled(program))
        return {StartProblem::ProgramMissing, program};
#ifdef KANDRELO_HAVE_GIO
    // GIO gets the bytes already read, never the path: it would open a pipe put there since.
    GAppInfo *app = nullptr;
    if (gio().loaded) {
        GKeyFile *keys = g_key_file_new();
        if (g_key_file_load_from_data(keys, data.constData(), gsize(data.size()), G_KEY_FILE_NONE, nullptr))
            app = reinterpret_cast<GAppInfo *>(gio().desktopAppInfo(keys));
        g_key_file_free(keys);
    }
    if (!app)
        return {StartProblem::ProgramMissing, program};
    const bool launched = gio().launch(app, nullptr, launchContext().get(), nullptr);
    gio().unref(app);
    return launched ? StartOutcome{} : StartOutcome{StartProblem::NoHandler, path};
#else
    // Without GIO nothing reads desktop entries; handing one to xdg-open would show its text.
    return {StartProblem::NoHandler, path};
#endif
}

StartOutcome perform(const ShellAction &action)
{
    switch (action.kind) {
    case Kind::Nothing:
        return {action.target.isEmpty() ? StartProblem::Missing : StartProblem::NotRegularFile, action.target};
    case Kind::OpenFolder:
        return openUri(fileUri(action.target));
    case Kind::StartProgram:
        return startProgramFile(action.target) ? StartOutcome{}
                   : StartOutcome{StartProblem::NoHandler, action.target};
    case Kind::LaunchEntry:
        return launchEntry(action.target);
    case Kind::OpenUri:
        return openUri(action.target);
    }
    return {};
}

bool markedTrusted(const QString &path)
{
#ifdef KANDRELO_HAVE_GIO
    if (!gio().loaded || !gio().fileForPath || !gio().queryInfo || !gio().infoString)
        return false;
    GFile *file = gio().fileForPath(nativePath(path).constData());
    GFileInfo *info = gio().queryInfo(file, "metadata::trusted", G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    const char *value = info ? gio().infoString(info, "metadata::trusted") : nullptr;
    const bool trusted = value && qstrcmp(value, "true") == 0;
    if (info)
        gio().unref(info);
    gio().unref(file);
    return trusted;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// What the shell would do with address, worked out on a thread of its own: it looks at the
// file (and into it, for its type), and a hung network mount must not keep the window
// waiting. then is what the caller wants to know of that action, asked on the same thread;
// nullopt when the disk did not answer in time.
template <class T>
std::optional<T> askAboutAddress(const QString &address, std::function<T(const ShellAction &)> then)
{
    DiskThread &thread = diskThread();
    // A path names its folder, should the disk not answer; other addresses name none.
    const QString path = expandHome(address);
    std::vector<std::optional<T>> answers = askDisk<T>(
        thread, {path.startsWith(u'/') ? path : QString()},
        [address, then](qsizetype) { return then(shellActionFor(address, schemeUnderstood)); }, kOutsideReadTimeout);
    return std::move(answers.front());
}

StartOutcome performFor(const QString &address)
{
    const std::optional<ShellAction> action =
        askAboutAddress<ShellAction>(address, [](const ShellAction &action) { return action; });
    return action ? perform(*action) : StartOutcome{StartProblem::NoAnswer, address};
}

} // namespace

bool schemeUnderstood(const QString &scheme)
{
#ifdef KANDRELO_HAVE_GIO
    if (!gio().loaded)
        return false;
    const QByteArray name = scheme.toUtf8();
    if (GAppInfo *handler = gio().defaultForScheme(name.constData())) {
        gio().unref(handler);
        return true;
    }
    // A scheme the virtual file system (gvfs) mounts opens in the file manager.
    for (const gchar *const *known = gio().vfsSchemes(gio().vfsDefault());
         known && *known; ++known) {
        if (name == *known)
            return true;
    }
    return false;
#else
    Q_UNUSED(scheme);
    return false;
#endif
}

bool markTrusted(const QString &path)
{
#ifdef KANDRELO_HAVE_GIO
    if (!gio().loaded || !gio().fileForPath || !gio().setAttributeString)
        return false;
    GFile *file = gio().fileForPath(nativePath(path).constData());
    const bool marked = gio().setAttributeString(file, "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE,
                                                 nullptr, nullptr);
    gio().unref(file);
    return marked;
#else
    Q_UNUSED(path);
    return false;
#endif
}

std::optional<ShellAction> explorerAction(const QString &text, const SchemeCheck &understood)
{
    const QString line = text.trimmed();
    if (!line.startsWith(kExplorer, Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = line.mid(kExplorer.size());
    if (!rest.isEmpty() && !rest.front().isSpace())
        return std::nullopt;
    rest = rest.trimmed();

    const auto computer = [&] {
        return placeAction(QStringLiteral("computer"), QStringLiteral("/"), understood);
    };
    if (rest.contains(kDocumentsGuid, Qt::CaseInsensitive))
        return ShellAction{Kind::OpenFolder, documentsFolder()};
    if (rest.contains(kTrashGuid, Qt::CaseInsensitive))
        return placeAction(QStringLiteral("trash"), trashFolder(), understood);
    if (rest.contains(kNetworkGuid, Qt::CaseInsensitive) && understood(QStringLiteral("network")))
        return ShellAction{Kind::OpenUri, QStringLiteral("network:///")};
    if (rest.contains(u"::{"))
        return computer(); // {20D04FE0-...}, and shell folders this desktop has no match for
    while (rest.startsWith(u"/n,", Qt::CaseInsensitive) ||
           rest.startsWith(u"/e,", Qt::CaseInsensitive))
        rest = rest.mid(3);
    if (rest.size() >= 2 && rest.startsWith(u'"') && rest.endsWith(u'"'))
        rest = rest.mid(1, rest.size() - 2);
    if (rest.isEmpty())
        return computer();
    return shellActionFor(rest, understood);
}

ShellAction shellActionFor(const QString &address, const SchemeCheck &understood)
{
    const QString text = address.trimmed();
    if (std::optional<ShellAction> place = explorerAction(text, understood))
        return *place;
    if (text.startsWith(u"www", Qt::CaseInsensitive))
        return {Kind::OpenUri, QStringLiteral("http://") + text};
    // Two letters at least, so that a Windows drive ("C:") is no scheme.
    static const QRegularExpression uri(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    if (const QRegularExpressionMatch match = uri.match(text); match.hasMatch()) {
        if (match.captured(1).compare(u"file", Qt::CaseInsensitive) == 0)
            return pathAction(isBytePath(text) ? text : QUrl(text).toLocalFile());
        return {Kind::OpenUri, text};
    }
    return pathAction(expandHome(text));
}

QString shownAddress(const QString &text)
{
    // Only the shell places and the bare word: an Explorer line with a path would have the
    // disk asked on the way.
    const QString line = text.trimmed();
    if (line.startsWith(kExplorer, Qt::CaseInsensitive) &&
        (line.contains(u"::{") || line.compare(kExplorer, Qt::CaseInsensitive) == 0)) {
        if (const std::optional<ShellAction> place = explorerAction(line, schemeUnderstood);
            place && !place->target.isEmpty())
            return place->target;
        // No trash yet and no gvfs: still the trash.
        if (line.contains(kTrashGuid, Qt::CaseInsensitive))
            return QStringLiteral("trash:///");
    }
    return shownPath(text);
}

QString placeName(const QString &text)
{
    const QString line = text.trimmed();
    if (!line.startsWith(kExplorer, Qt::CaseInsensitive) ||
        !(line.contains(u"::{") || line.compare(kExplorer, Qt::CaseInsensitive) == 0))
        return {};
    if (line.contains(kDocumentsGuid, Qt::CaseInsensitive))
        return QStringLiteral("文档");
    if (line.contains(kTrashGuid, Qt::CaseInsensitive))
        return QStringLiteral("回收站");
    const std::optional<ShellAction> place = explorerAction(line, schemeUnderstood);
    if (place && place->target == u"network:///")
        return QStringLiteral("网络");
    return QStringLiteral("计算机");
}

std::optional<QStringList> splitCommandLine(const QString &commandLine)
{
#ifdef KANDRELO_HAVE_GIO
    const QByteArray line = commandLine.toUtf8();
    int count = 0;
    gchar **words = nullptr;
    if (!g_shell_parse_argv(line.constData(), &count, &words, nullptr))
        return std::nullopt;
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(QString::fromUtf8(words[i]));
    g_strfreev(words);
    return result;
#else
    // Knows double quotes only; still nothing is interpreted.
    const QStringList words = QProcess::splitCommand(commandLine);
    return words.isEmpty() ? std::nullopt : std::optional(words);
#endif
}

bool LinuxShell::runCommandLine(const QString &commandLine, ShowMode mode)
{
    if (std::optional<ShellAction> place = explorerAction(commandLine, schemeUnderstood))
        return perform(*place).started();
    std::optional<QStringList> words = splitCommandLine(commandLine);
    if (!words || words->isEmpty())
        return false;
    QString program = words->takeFirst();
    // A program found on the search path starts in the home folder, as desktop launchers do.
    QString folder = QDir::homePath();
    if (program.contains(u'/')) {
        const QFileInfo file(program);
        program = file.absoluteFilePath();
        folder = file.absolutePath();
    }
    return startProgram(program, *words, folder, mode);
}

StartOutcome LinuxShell::shellOpen(const QString &address)
{
    return performFor(address);
}

StartOutcome LinuxShell::shellExecute(const QString &address)
{
    return performFor(address);
}

std::optional<QString> LinuxShell::untrustedLauncher(const QString &address)
{
    // A launcher on a disk that does not answer is not asked about: starting it says why not.
    const std::optional<QString> untrusted =
        askAboutAddress<QString>(address, [](const ShellAction &action) {
            if (action.kind != Kind::LaunchEntry)
                return QString();
            // As a desktop would: only the user's own launchers (and the system's, which only root
            // can change) are trusted by their mark; one another user owns can change at any time.
            struct stat st;
            const QByteArray path = nativePath(action.target);
            const bool ours =
                ::stat(path.constData(), &st) == 0 && (st.st_uid == ::getuid() || st.st_uid == 0);
            const bool trusted =
                ours && (::access(path.constData(), X_OK) == 0 || markedTrusted(action.target));
            return trusted ? QString() : action.target;
        });
    if (!untrusted || untrusted->isEmpty())
        return std::nullopt;
    const std::optional<DesktopEntry> entry = launcherEntry(*untrusted);
    if (!entry) // says so when started
        return std::nullopt;
    return entry->type == u"Link" ? entry->url : entry->exec;
}

void LinuxShell::trustLauncher(const QString &address)
{
    const ShellAction action = shellActionFor(address, schemeUnderstood);
    if (action.kind != Kind::LaunchEntry)
        return;
    const QByteArray path = nativePath(action.target);
    struct stat st;
    if (::stat(path.constData(), &st) == 0)
        ::chmod(path.constData(), (st.st_mode & 07777) | S_IXUSR);
    markTrusted(action.target);
}

QList<QByteArray> LinuxShell::runningExecutableNames()
{
    QList<QByteArray> names;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        entry.toUInt(&isProcess);
        if (!isProcess)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        QByteArray exe(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(
            QFile::encodeName(dir + QStringLiteral("/exe")).constData(), exe.data(), exe.size());
        exe.resize(std::max<ssize_t>(length, 0));
        // A program replaced on disk while it runs reads "/usr/bin/x (deleted)".
        if (exe.endsWith(" (deleted)"))
            exe.chop(10);
        const QByteArray exeName = fileNameOf(exe);
        if (!exeName.isEmpty())
            names.append(exeName);
        // The name it was started by as well: another user's processes hide their exe, and a
        // program started through a link (vi -> vim.basic) runs under the link's name too.
        QFile cmdline(dir + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QByteArray first = cmdline.read(PATH_MAX);
        if (const qsizetype end = first.indexOf('\0'); end >= 0)
            first.truncate(end);
        const QByteArray startedAs = fileNameOf(first);
        if (!startedAs.isEmpty() && startedAs != exeName)
            names.append(startedAs);
    }
    return names;
}

} // namespace platform
