#include "shortcuts/shortcut_address.h"

#include "platform/desktop.h"
#include "store/data_paths.h"
#include "shortcuts/selected_shortcut.h"
#include "view/command_context.h"
#include "view/grid_hit.h"
#include "view/launcher.h"

#include <QDir>
#include <QFileInfo>

QString localItem(const QString &address)
{
    QString path = address;
    if (path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!path.startsWith(u'/') || path.contains(QStringLiteral("::{")))
        return {};
    const QFileInfo item(path);
    return item.exists() ? QDir::cleanPath(item.absoluteFilePath()) : QString();
}

void createDesktopShortcut(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    Launcher &launcher = context.launcher;
    const QString title = launcher.shortcutField(k, ShortcutTitle);
    QString target = launcher.shortcutField(k, ShortcutAddress);
    if (target.size() > 1 && (target.endsWith(u'/') || target.endsWith(u'\\')))
        target.chop(1);
    if (const qsizetype place = target.indexOf(QStringLiteral("::{")); place >= 0)
        target = target.mid(place);
    QString folder = target;
    if (const qsizetype slash = target.lastIndexOf(u'/'); slash >= 0)
        folder = slash == 0 ? QStringLiteral("/") : target.left(slash);
    const QString icon = context.paths.shortcutIcon(launcher.shortcutField(k, ShortcutIcon));
    context.desktop.createDesktopLink({title, target, folder, QFileInfo(icon).isFile() ? icon : QString()});
}

void browseOrCopyAddress(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    const QString address = context.launcher.shortcutField(k, ShortcutAddress);
    if (browseCaption(address) == QStringLiteral("复制网址(B)...")) {
        context.desktop.setClipboardText(address);
        return;
    }
    if (const QString item = localItem(address); !item.isEmpty())
        context.desktop.showItem(item);
}

void showProperties(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    if (const QString item = localItem(context.launcher.shortcutField(k, ShortcutAddress)); !item.isEmpty())
        context.desktop.showItemProperties(item);
}
