#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A local path in the text the program keeps it in (a shortcut's address and icon, anything
// stored in the records), and back. Linux names files in bytes, which are UTF-8 text almost
// always; a path whose bytes are valid UTF-8 is kept as that text, exactly as ever. Any other
// absolute path is kept as a file:// URI (RFC 8089) with every byte of its path outside the
// unreserved characters and "/" percent-encoded: "file:///home/u/caf%E9.txt", pure ASCII, the
// form the desktop's own files use for such names. The two forms round-trip byte for byte.

// The text kept for an absolute path given in the file system's bytes.
QString pathText(const QByteArray &native);

// The bytes of the path a text names: the URI form decoded, any other text in UTF-8 (the
// encoding file names have on Linux).
QByteArray nativePath(const QString &text);

// Whether text is the URI form of a path whose bytes are no UTF-8. Only such a text is read
// as bytes: a file:// address whose bytes are UTF-8 keeps the meaning it always had.
bool isBytePath(const QString &text);

// What a path text shows the user: the URI form decoded, each byte sequence that is no UTF-8
// shown as U+FFFD; any other text as it is.
QString shownPath(const QString &text);

// Control characters (C0, DEL, C1): no name or address the program stores may hold one, since
// they cut a path short (NUL) or split a line.
bool isControl(QChar c);
bool hasControl(const QString &text);
// The text with each control character shown as a visible sign (NUL as "␀", a line break as
// "␊", DEL as "␡", others as U+FFFD), for naming such a text to the user.
QString visibleControls(const QString &text);

// A file:// URI of an absolute path text, for the desktop's programs (gio, xdg-open, the file
// manager), which take such URIs byte-exact.
QString fileUri(const QString &text);

// What the path names: nothing, a folder, or something else (a file, a pipe, a device).
// Links are followed.
enum class PathEntry { None, Folder, Other };
PathEntry pathEntry(const QString &text);

} // namespace platform
