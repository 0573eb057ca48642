#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

// The category icon library: the .ico files of tub/lbtb/, how the panel lays them out, and
// importing files into the folder.
namespace iconlibrary {

inline constexpr int kMargin = 5;     // first icon at (5, 5)
inline constexpr int kLineHeight = 26;
inline constexpr int kIconSize = 16;

// Names without ".ico" of the icon files in the folder, in name order; nullopt when the folder's
// disk did not answer in time (a hung network mount).
std::optional<QStringList> iconNames(const QString &folder);

// The label under an icon: the name when it has at most 6 GBK bytes, otherwise its first 5
// bytes (never half a character) and "..".
QString label(const QString &name);

// Column pitch from the width of a full-width character.
inline int pitch(int hanWidth) { return 3 * hanWidth + 31; }

// Top-left corners of `count` icons on a canvas `width` wide, scrolled down by `offset`.
QList<QPoint> positions(int count, int pitch, int width, int offset);

// The scroll range that brings the last line of icons fully into a canvas `height` high; 0
// when everything fits.
int scrollMaximum(int count, int pitch, int width, int height);

// The outcome of an import: how many files were copied, and each file that was not, with
// the reason.
struct ImportResult
{
    int copied = 0;
    QStringList refused; // "name: reason"
};

// Copies each file into the folder as <name>.ico. A file that is not an icon the program can
// show is refused, and so is one whose name the folder already holds: an icon in use is never
// replaced. Files are read as every outside file is (outside_file.h): a pipe, a device or a
// file far larger than an icon is refused with the reason.
ImportResult import(const QStringList &files, const QString &folder);
QString importMessage(const ImportResult &result);

// New categories are given the icon "&folder": when Folder.ico went missing from the folder, the
// shipped one (a resource path) is written there again. Empty on success or when nothing was
// missing; otherwise what went wrong and what to do, for the user.
QString restoreFolderIcon(const QString &folder, const QString &builtin);

// The bytes are an .ico file: a directory of one or more images that fits in it, and a picture
// the program can show.
bool isIconData(const QByteArray &data);

} // namespace iconlibrary
