#pragma once

#include <QList>
#include <QStringList>

class QByteArray;
class QImage;
class QPixmap;
class QString;

namespace platform {

// Reading pictures from image files. Icon files (.ico) of PNG or uncompressed bitmap pictures,
// which is what the program ships in tub/ and what icon editors write, are decoded here: Qt's
// reader would first list every image plug-in and load its ICO one, a cost the start paid
// before its first frame. Any other file, and an icon file this decoder does not take, goes to
// Qt's reader as before.

// The pictures of an icon file in the order stored, as ARGB32 images (PNG pictures as decoded).
// Empty when data is not an icon file or holds a picture this decoder does not take (compressed
// or 16-bit bitmaps); every size, offset and count is checked against the data.
QList<QImage> decodeIconFile(const QByteArray &data);

// The files are read through readOutsideFile (outside_file.h); what their pictures take once
// decoded is held to a budget per file, so a small crafted file cannot ask for gigabytes.

// The picture in an image file best suited to a size x size icon: the smallest at least that
// large, else the largest, and between equal sizes the one with more colours. A vector picture
// (SVG or SVGZ, when Qt's SVG plug-in is installed) passes checkSvg (svg_check.h) first and is
// drawn at the size, at most 2048 pixels, on a thread of its own the caller waits for 50 ms at
// most. Null when unreadable, refused or too slow.
QImage readPicture(const QString &path, int size);

// Every picture in an image file, in the order stored: all of an icon file's, else the frames
// Qt's reader finds, as many as the budget holds. Empty when unreadable.
QList<QImage> readPictures(const QString &path);

// The same two on a file's bytes.
QImage decodePicture(const QByteArray &data, int size);
// The same, saying in Chinese why the picture is null ("图片引用了它以外的文件或地址", ...).
QImage decodePicture(const QByteArray &data, int size, QString &problem);
QList<QImage> decodePictures(const QByteArray &data);

// What QIcon(path).pixmap(size) gives: the picture best suited to the size on the screen's pixels
// (a 16-point icon on a screen of two pixels per point takes the 32-pixel picture), scaled down
// to fit when larger, never blown up; its device pixel ratio makes it size points wide. Null when
// unreadable. Without a ratio given, the application's is used.
QPixmap iconPicture(const QString &path, int size);
QPixmap iconPicture(const QString &path, int size, qreal devicePixelRatio);

// The same for several files, read in one trip to the disk and within one wait: a list of
// icons from a folder that stopped answering costs one wait, not one per icon.
QList<QPixmap> iconPictures(const QStringList &paths, int size);
QList<QPixmap> iconPictures(const QStringList &paths, int size, qreal devicePixelRatio);
// The same, with why each null picture could not be shown (in Chinese; empty for the others),
// in the order of paths.
QList<QPixmap> iconPictures(const QStringList &paths, int size, qreal devicePixelRatio,
                            QStringList &problems);

} // namespace platform
