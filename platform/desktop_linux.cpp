#include "platform/desktop_linux.h"

#include "platform/desktop_entry.h"
#include "platform/path_text.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace platform {

namespace {

using Kind = ShellAction::Kind;

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
constexpr int kNameLimit = 200; // bytes of UTF-8, leaving room for " (n)" and ".desktop"

// A value of the key file: backslash, line breaks and tabs escaped.
QString keyValue(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': value += QStringLiteral("\\\\"); break;
        case u'\n': value += QStringLiteral("\\n"); break;
        case u'\r': value += QStringLiteral("\\r"); break;
        case u'\t': value += QStringLiteral("\\t"); break;
        default: value += c;
        }
    }
    return value;
}

QString execLine(const QStringList &words)
{
    QStringList quoted;
    for (const QString &word : words)
        quoted.append(quoteExecArgument(word));
    return quoted.join(u' ');
}

struct EntryBody
{
    bool link = false; // Type=Link
    QString target;    // the URL of a link, the Exec line of an application
    QString icon;      // by kind, unless the link names its own
};

// The icon a desktop draws for a program: the Icon= of the installed entry named after it
// (or after the file a link such as /usr/bin/python3 ends at), else the generic program.
// A desktop cannot draw the program file itself.
QString programIconName(const QString &program)
{
    const QFileInfo file(program);
    QStringList names{file.fileName(), file.completeBaseName()};
    if (file.isSymLink())
        names << QFileInfo(file.canonicalFilePath()).fileName();
    names.removeDuplicates();
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QString &name : std::as_const(names)) {
            const QString entry = dir + u'/' + name + QStringLiteral(".desktop");
            if (!QFileInfo::exists(entry))
                continue;
            if (const QString icon = readDesktopEntry(entry).icon; !icon.isEmpty())
                return icon;
        }
    }
    return QStringLiteral("application-x-executable");
}

// Whether a desktop can draw the file as an icon.
bool isPictureFile(const QString &path)
{
    static const QStringList suffixes{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("svgz"),
                                      QStringLiteral("xpm"), QStringLiteral("ico"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("bmp")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

EntryBody entryBody(const QString &target, const SchemeCheck &understood)
{
    // A bare shell name ("::{...}", what is left of "Explorer.exe /n,::{...}") is a place.
    const QString address = target.startsWith(u"::{") ? QStringLiteral("Explorer.exe /n,") + target : target;
    const std::optional<ShellAction> place = explorerAction(address, understood);
    const ShellAction action = place ? *place : shellActionFor(address, understood);
    switch (action.kind) {
    case Kind::OpenUri: {
        const QString scheme = QUrl(action.target).scheme();
        QString icon = QStringLiteral("text-html");
        if (scheme == u"computer")
            icon = QStringLiteral("computer");
        else if (scheme == u"trash")
            icon = QStringLiteral("user-trash");
        else if (scheme == u"file")
            icon = QMimeDatabase().mimeTypeForUrl(QUrl(action.target)).iconName();
        // A document: opened by its default application; a name in bytes that are no UTF-8,
        // which an entry's text cannot hold, by its URI.
        if (scheme == u"file")
            return {false,
                    execLine({QStringLiteral("xdg-open"),
                              isBytePath(action.target) ? action.target : QUrl(action.target).toLocalFile()}),
                    icon};
        return {true, action.target, icon};
    }
    case Kind::OpenFolder: {
        const bool documents =
            action.target == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return {false, execLine({QStringLiteral("xdg-open"), action.target}),
                documents ? QStringLiteral("folder-documents") : QStringLiteral("folder")};
    }
    case Kind::StartProgram:
        if (isBytePath(action.target))
            return {};
        return {false, execLine({action.target}), programIconName(action.target)};
    case Kind::LaunchEntry:
        if (isBytePath(action.target))
            return {};
        // xdg-open would show a desktop entry's text; gio starts it as the entry says.
        return {false, execLine({QStringLiteral("gio"), QStringLiteral("launch"), action.target}),
                QStringLiteral("application-x-executable")};
    case Kind::Nothing:
        break;
    }
    // A command line: its words, each quoted, never a shell.
    const std::optional<QStringList> words = splitCommandLine(target);
    const QString program = words && !words->isEmpty() ? QStandardPaths::findExecutable(words->first()) : QString();
    return {false, words ? execLine(*words) : execLine({target}),
            program.isEmpty() ? QStringLiteral("application-x-executable") : programIconName(program)};
}

void callFileManager(const QString &method, const QString &path, std::function<void()> failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (failed)
            failed();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService, method);
    call << QStringList{fileUri(path)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [failed = std::move(failed)](QDBusPendingCallWatcher *w) {
                         if (w->isError() && failed)
                             failed();
                         w->deleteLater();
                     });
}

} // namespace

QString keyFileValue(const QString &text)
{
    return keyValue(text);
}

QString linkFileName(const QString &title)
{
    QString name;
    for (const QChar c : title)
        name += (c == u'/' || c == u'\\' || isControl(c)) ? QChar(u'_') : c;
    for (qsizetype i = 0; i < name.size() && name[i] == u'.'; ++i)
        name[i] = u'_';
    // Cut to the byte limit without splitting a character (or a surrogate pair).
    while (name.toUtf8().size() > kNameLimit) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name.trimmed().isEmpty() ? QStringLiteral("快捷方式") : name;
}

QString linkName(const DesktopLink &link)
{
    if (!link.title.trimmed().isEmpty())
        return link.title;
    // An untitled shortcut is named after what it opens.
    QString target = link.target.trimmed();
    while (target.size() > 1 && target.endsWith(u'/'))
        target.chop(1);
    const QString name = QFileInfo(target).fileName();
    if (!name.isEmpty() && !target.startsWith(u"::{"))
        return name;
    return QStringLiteral("快捷方式");
}

QString quoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(u'%', QStringLiteral("%%"));
    const bool quote = text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); });
    if (!quote)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

QByteArray desktopEntry(const DesktopLink &link, const SchemeCheck &understood)
{
    const EntryBody body = entryBody(link.target, understood);
    if (body.target.isEmpty())
        return {};
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Version=1.0\n");
    text += body.link ? QStringLiteral("Type=Link\n") : QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + keyValue(linkName(link)) + u'\n';
    text += (body.link ? QStringLiteral("URL=") : QStringLiteral("Exec=")) + keyValue(body.target) + u'\n';
    if (!body.link && QFileInfo(link.workingFolder).isAbsolute() && QFileInfo(link.workingFolder).isDir())
        text += QStringLiteral("Path=") + keyValue(link.workingFolder) + u'\n';
    // The shortcut's own icon when it is a picture; a program file is no icon a desktop draws.
    text += QStringLiteral("Icon=") + keyValue(isPictureFile(link.icon) ? link.icon : body.icon) + u'\n';
    if (!body.link)
        text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

LinuxDesktop::LinuxDesktop(Shell &shell, QString desktopFolder)
    : m_shell(shell), m_desktopFolder(std::move(desktopFolder))
{
}

QString LinuxDesktop::createDesktopLink(const DesktopLink &link)
{
    QString folder = m_desktopFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QByteArray entry = desktopEntry(link, schemeUnderstood);
    if (entry.isEmpty())
        return {};
    const QString base = QDir(folder).filePath(linkFileName(linkName(link)));
    for (int n = 1; n < 1000; ++n) {
        const QString path = base + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".desktop");
        QFile file(path);
        // NewOnly: a file of that name, or one made meanwhile, is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
                continue;
            return {};
        }
        if (file.write(entry) != entry.size() || !file.flush()) {
            file.remove();
            return {};
        }
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        file.close();
        markTrusted(path);
        return path;
    }
    return {};
}

void LinuxDesktop::showItem(const QString &path)
{
    QString folder;
    if (isBytePath(path)) {
        const QByteArray native = nativePath(path);
        folder = pathText(native.left(std::max<qsizetype>(native.lastIndexOf('/'), 1)));
    } else {
        folder = QFileInfo(path).absolutePath();
    }
    callFileManager(QStringLiteral("ShowItems"), path, [this, folder] { m_shell.shellOpen(folder); });
}

void LinuxDesktop::showItemProperties(const QString &path, std::function<void()> otherwise)
{
    callFileManager(QStringLiteral("ShowItemProperties"), path, std::move(otherwise));
}

void LinuxDesktop::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

std::future<void> connectToDesktopBus()
{
    return std::async(std::launch::async, [] { (void)QDBusConnection::sessionBus(); });
}

} // namespace platform
