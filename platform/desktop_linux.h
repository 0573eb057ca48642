#pragma once

#include "platform/desktop.h"
#include "platform/shell_linux.h"

namespace platform {

// The file name a link titled title gets, without its extension: separators, control
// characters and leading dots become "_", so the name never leaves its folder, hides or
// names "." or ".."; at most 200 bytes of UTF-8, whole characters only. An empty title gives
// "快捷方式".
QString linkFileName(const QString &title);

// The name a link shows and is saved under: its title, or for an untitled one the name of
// what it opens, else "快捷方式".
QString linkName(const DesktopLink &link);

// One argument of a desktop entry's Exec line, quoted where the desktop's launchers need it
// ("%" doubled, reserved characters in double quotes with ", `, $ and \ escaped).
// The string escapes of the key file (\\, \n ...) are added when the line is written.
QString quoteExecArgument(const QString &argument);

// A value of a key file (a desktop entry): backslash, line breaks and tabs escaped.
QString keyFileValue(const QString &text);

// The text of the desktop entry for link. Web addresses and the desktop's places become
// Type=Link entries; programs, command lines, files and folders Type=Application entries
// whose Exec starts or opens the target. Icon= is the link's own icon when that is a picture
// file, else a theme name: a program's from its installed entry (named after the program),
// else the icon of the target's kind. Empty for a program or launcher file named in bytes that
// are no UTF-8: an entry's text cannot hold them, and only a URI of a document or folder can.
QByteArray desktopEntry(const DesktopLink &link, const SchemeCheck &understood);

// The Linux desktop: links are desktop entries in the XDG desktop folder, made executable and
// marked trusted for GNOME; the file manager is reached through org.freedesktop.FileManager1
// on the session bus; the clipboard is Qt's.
class LinuxDesktop final : public Desktop
{
public:
    // desktopFolder empty: the user's XDG desktop folder.
    explicit LinuxDesktop(Shell &shell, QString desktopFolder = {});

    QString createDesktopLink(const DesktopLink &link) override;
    void showItem(const QString &path) override;
    void showItemProperties(const QString &path, std::function<void()> otherwise) override;
    void setClipboardText(const QString &text) override;

private:
    Shell &m_shell;
    QString m_desktopFolder;
};

} // namespace platform
