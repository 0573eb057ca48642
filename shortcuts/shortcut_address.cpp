#include "shortcuts/shortcut_address.h"

#include "platform/desktop.h"
#include "platform/outside_file.h"
#include "platform/path_text.h"
#include "shortcuts/file_properties_dialog.h"
#include "shortcuts/selected_shortcut.h"
#include "store/data_paths.h"
#include "view/command_context.h"
#include "view/grid_hit.h"
#include "view/launcher.h"
#include "view/notice.h"
#include "view/tooltip.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

QList<DesktopPlace> desktopPlaces()
{
    const auto folder = [](QStandardPaths::StandardLocation location) {
        return QDir::cleanPath(QStandardPaths::writableLocation(location)) + u'/';
    };
    return {
        {QStringLiteral("计算机"),
         QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}")},
        {QStringLiteral("文档"),
         QStringLiteral("Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}")},
        {QStringLiteral("回收站"),
         QStringLiteral("Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}")},
        {QStringLiteral("网络"),
         QStringLiteral("Explorer.exe /n,::{208D2C60-3AEA-1069-A2D7-08002B30309D}")},
        {QStringLiteral("桌面"), folder(QStandardPaths::DesktopLocation)},
        {QStringLiteral("主文件夹"), folder(QStandardPaths::HomeLocation)},
    };
}

QString localItem(const QString &address, bool *unanswered)
{
    QString path = address;
    if (platform::isBytePath(address)) {
        // A path named in bytes that are no UTF-8, which Qt's file classes cannot name.
        while (path.endsWith(u'/')) // never the root: its bytes are UTF-8
            path.chop(1);
    } else {
        if (path.startsWith(QStringLiteral("~/")))
            path = QDir::homePath() + path.mid(1);
        if (!path.startsWith(u'/') || path.contains(QStringLiteral("::{")))
            return {};
        path = QDir::cleanPath(path);
    }
    switch (platform::lookAtPaths({path}).constFirst()) {
    case platform::OutsidePathKind::Missing:
        return {};
    case platform::OutsidePathKind::Unanswered:
        if (unanswered)
            *unanswered = true;
        return {};
    default:
        return path;
    }
}

namespace {
// The local item of address, with a notice when its disk did not answer.
QString answeredItem(const QString &address)
{
    bool unanswered = false;
    const QString item = localItem(address, &unanswered);
    if (unanswered)
        showNotice(QStringLiteral("“%1”所在的磁盘没有及时回答（也许是断开的网络位置）。").arg(platform::shownPath(address)),
                   {NoticeButtons::Ok, NoticeIcon::Warning});
    return item;
}
} // namespace

void createDesktopShortcut(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    Launcher &launcher = context.launcher;
    const QString title = launcher.shownShortcutTitle(k);
    QString target = launcher.shortcutField(k, ShortcutAddress);
    if (target.size() > 1 && (target.endsWith(u'/') || target.endsWith(u'\\')))
        target.chop(1);
    if (const qsizetype place = target.indexOf(QStringLiteral("::{")); place >= 0)
        target = target.mid(place);
    QString folder = target;
    if (const qsizetype slash = target.lastIndexOf(u'/'); slash >= 0)
        folder = slash == 0 ? QStringLiteral("/") : target.left(slash);
    const QString icon = context.paths.shortcutIcon(launcher.shortcutField(k, ShortcutIcon));
    // The link looks at its working folder and its icon: on a disk that does not answer, it
    // is not made at all rather than made after a wait of the window's.
    const QList<platform::OutsidePathKind> kinds = platform::lookAtPaths({folder, icon});
    if (kinds.contains(platform::OutsidePathKind::Unanswered)) {
        showNotice(QStringLiteral("“%1”所在的磁盘没有及时回答（也许是断开的网络位置），无法在桌面创建快捷方式。").arg(target),
                   {NoticeButtons::Ok, NoticeIcon::Warning});
        return;
    }
    const QString link = context.desktop.createDesktopLink({title, target, folder,
                                                            kinds[1] == platform::OutsidePathKind::File ? icon : QString()});
    if (link.isEmpty()) {
        showNotice(QStringLiteral("无法在桌面创建快捷方式。"), {NoticeButtons::Ok, NoticeIcon::Warning});
        return;
    }
    // A short word that it was made, under the pointer that chose the menu entry, gone by itself.
    const QString made = QStringLiteral("已在桌面创建快捷方式“%1”。").arg(QFileInfo(link).completeBaseName());
    showTooltip(context.window, QRect(context.window.mapFromGlobal(QCursor::pos()), QSize(1, 16)), made,
                TooltipPlace::Below);
}

void browseOrCopyAddress(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    const QString address = context.launcher.shortcutField(k, ShortcutAddress);
    if (browseCaption(address) == QStringLiteral("复制网址(&B)...")) {
        context.desktop.setClipboardText(address);
        return;
    }
    if (const QString item = answeredItem(address); !item.isEmpty())
        context.desktop.showItem(item);
}

void showProperties(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    const QString item = answeredItem(context.launcher.shortcutField(k, ShortcutAddress));
    if (item.isEmpty())
        return;
    // Where no file manager answers, the program's own dialog; the answer may come after the
    // window has gone.
    context.desktop.showItemProperties(
        item, [&context, owner = QPointer<QWidget>(&context.window), item] {
            if (owner)
                showFileProperties(context, item);
        });
}
