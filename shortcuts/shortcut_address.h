#pragma once

#include <QList>
#include <QString>

struct CommandContext;

// The desktop places the edit dialog's "系统功能" box offers, in its order: their Linux names
// and the addresses a shortcut keeps for them (shell places keep their "Explorer.exe" text, as
// the first start writes them, and show as platform::shownAddress says).
struct DesktopPlace
{
    QString name;
    QString address;
};
QList<DesktopPlace> desktopPlaces();

// The local file or folder an address names, absolute and clean, when it exists ("~/" is the
// home folder); empty for anything else: web addresses, shell places, command lines and
// Windows paths name nothing the file manager could show. Looked at within a time limit; when
// the item's disk did not answer, empty, and *unanswered is set when given.
QString localItem(const QString &address, bool *unanswered = nullptr);

// "生成桌面快捷方式(&F)": a link on the desktop named after the right-clicked shortcut's title;
// a tooltip under the shortcut says it was made, a notice that it could not be.
// A trailing separator leaves the target (not a lone "/"), a shell place keeps only its
// "::{...}" name, and the working folder is the target's folder (the target itself when it
// holds no "/").
void createDesktopShortcut(const CommandContext &context);

// "浏览文件/目录(&L)..." shows a local item selected in the file manager; "复制网址(&B)..." puts
// the address on the system clipboard. The caption follows the address, as the menu shows it.
void browseOrCopyAddress(const CommandContext &context);

// "属性(&T)": the file manager's properties of a local item; nothing for other addresses.
void showProperties(const CommandContext &context);
