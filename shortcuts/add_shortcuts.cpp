#include "shortcuts/add_shortcuts.h"

#include "platform/desktop_entry.h"
#include "platform/file_pickers.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"

#include <QStringList>

namespace {
const QString kFileCaption = QStringLiteral("添加");
const QString kAllFiles = QStringLiteral("所有文件(*.*)|*.*");
const QString kFolderPrompt = QStringLiteral("Kandrelo 提示：选中需要添加的目录");
const QString kUrlIcon = QStringLiteral("#url");

bool isDesktopEntry(const QString &path)
{
    return path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}
} // namespace

QString fileTitle(const QString &path)
{
    if (isDesktopEntry(path)) {
        const QString name = platform::readDesktopEntry(path).name;
        if (!name.isEmpty())
            return name;
    }
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString folderTitle(const QString &path)
{
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder == u"/")
        return folder;
    return folder.mid(folder.lastIndexOf(u'/') + 1);
}

QString folderAddress(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

NewShortcut fileShortcut(const QString &path)
{
    return {fileTitle(path), path, path};
}

NewShortcut folderShortcut(const QString &path)
{
    const QString address = folderAddress(path);
    return {folderTitle(path), address, address};
}

NewShortcut linkShortcut(const QString &title, const QString &address)
{
    return {title, address, kUrlIcon};
}

bool appendShortcuts(const CommandContext &context, const QList<NewShortcut> &shortcuts)
{
    RecordFileService &files = context.files;
    Launcher &launcher = context.launcher;
    if (launcher.state().selection.currentSection == 0 || !files.makeCurrent(launcher.shortcutFile()))
        return false;
    const QString colour = QString::number(launcher.state().view.defaultTitleColour);
    for (const NewShortcut &s : shortcuts) {
        files.append({s.title, s.address, s.icon, colour, QString(), QString(), QString(), QString(), schema::kFalse});
        launcher.addCurrentShortcutSprites();
    }
    return true;
}

void finishAdding(const CommandContext &context)
{
    // The full window layout also lays the grid out from its first row and sets the indicators.
    context.launcher.layoutWindow(false);
    if (context.files.makeCurrent(context.launcher.shortcutFile()))
        (void)context.files.flush();
}

void addFiles(const CommandContext &context)
{
    const QStringList paths = context.pickers.openFiles(&context.window, kFileCaption, kAllFiles);
    if (paths.isEmpty())
        return;
    QList<NewShortcut> shortcuts;
    shortcuts.reserve(paths.size());
    for (const QString &path : paths)
        shortcuts.append(fileShortcut(path));
    if (appendShortcuts(context, shortcuts))
        finishAdding(context);
}

void addDirectory(const CommandContext &context)
{
    const QString folder = context.pickers.chooseFolder(&context.window, kFolderPrompt);
    if (folder.isEmpty())
        return;
    if (appendShortcuts(context, {folderShortcut(folder)}))
        finishAdding(context);
}
