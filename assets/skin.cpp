/*
 * Loads the built-in skin pictures from Qt resources. Light pictures at ratio 1 come from raw
 * premultiplied ARGB bytes. The dark look and ratios above 1 come from PNG files, decoded once and
 * kept in a static hash. skinPicture resamples when the screen ratio differs from the decoded
 * scale. setSkinLook sets a global look that later skinImage calls read, and the indicator and tab
 * helpers cut their pieces out of these pictures.
 */
#include "assets/skin.h"

#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QResource>

#include <cmath>

#include <algorithm>

namespace {
// The match is dereferenced unchecked, so every piece passed in must appear in kSkinPieceFiles.
const SkinPieceFile &pieceFile(SkinPiece piece)
{
    return *std::find_if(std::begin(kSkinPieceFiles), std::end(kSkinPieceFiles),
                         [piece](const SkinPieceFile &f) { return f.piece == piece; });
}
} // namespace

QString skinResourcePath(SkinPiece piece)
{
    return QStringLiteral(":/skin/") + QString::fromUtf16(pieceFile(piece).name);
}

QString skinLargeFileName(const SkinPieceFile &file)
{
    QString name = QString::fromUtf16(file.name);
    name.chop(int(std::char_traits<char16_t>::length(u".argb")));
    return name + QStringLiteral("@2x.png");
}

QString skinDarkFileName(const SkinPieceFile &file, int scale)
{
    QString name = QString::fromUtf16(file.name);
    name.chop(int(std::char_traits<char16_t>::length(u".argb")));
    return QStringLiteral("dark_") + name +
           (scale > 1 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}

namespace {
SkinLook gLook = SkinLook::Light;
} // namespace

void setSkinLook(SkinLook look)
{
    gLook = look;
}

SkinLook skinLook()
{
    return gLook;
}

// Rows must be tightly packed with no padding, so a 15 by 15 piece needs exactly 900 bytes; any
// other size gives a null image.
QImage skinImageFromBytes(const SkinPieceFile &file, QByteArrayView bytes)
{
    const qsizetype rowBytes = qsizetype(file.width) * 4;
    if (bytes.size() != rowBytes * file.height)
        return {};
    // The image refers to the bytes, which the caller keeps; copies detach.
    return QImage(reinterpret_cast<const uchar *>(bytes.data()), file.width, file.height, rowBytes,
                  QImage::Format_ARGB32_Premultiplied);
}

// Copies scan lines without their padding, producing the layout skinImageFromBytes reads back.
QByteArray skinBytes(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    bytes.reserve(qsizetype(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    return bytes;
}

QImage skinImage(SkinPiece piece)
{
    // The built-in bytes stay in memory for the whole run, uncompressed.
    const QResource resource(skinResourcePath(piece));
    // Only uncompressed data can be wrapped in place, because data() would otherwise hold
    // compressed bytes.
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return skinImageFromBytes(pieceFile(piece), QByteArrayView(resource.data(), resource.size()));
}

QImage skinImage(SkinPiece piece, qreal pixelRatio)
{
    const bool dark = gLook == SkinLook::Dark;
    if (pixelRatio <= 1 && !dark)
        return skinImage(piece);
    const int scale = pixelRatio > 1 ? 2 : 1;
    // Only the pictures shown pay for decoding, once per piece, look and scale.
    static QHash<int, QImage> decoded;
    // Packs piece, look and scale into a distinct key: piece 3, dark, scale 2 gives (3*2+1)*2+1 =
    // 15.
    const int key = (int(piece) * 2 + int(dark)) * 2 + scale - 1;
    if (const auto found = decoded.constFind(key); found != decoded.cend())
        return *found;
    const SkinPieceFile &file = pieceFile(piece);
    QImageReader reader(QStringLiteral(":/skin/") +
                            (dark ? skinDarkFileName(file, scale) : skinLargeFileName(file)),
                        "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An unreadable PNG falls back to the raw light 1x bytes. This result is not cached, so the
    // read is retried on the next call.
    if (image.isNull())
        return skinImage(piece);
    image.setDevicePixelRatio(scale);
    decoded.insert(key, image);
    return image;
}

QPixmap skinPicture(SkinPiece piece)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QImage image = skinImage(piece, ratio);
    // Covers ratios the decoded image doesn't match, such as 1.5. A 15-pixel-wide piece is then
    // resampled to ceil(22.5) = 23 pixels.
    if (ratio > 1 && ratio != image.devicePixelRatio()) {
        const SkinPieceFile &file = pieceFile(piece);
        image = image.scaled(int(std::ceil(file.width * ratio)), int(std::ceil(file.height * ratio)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
    }
    return QPixmap::fromImage(std::move(image));
}

std::array<QPixmap, 4> skinIndicatorPictures()
{
    constexpr int kSize = 15;
    const QPixmap all = skinPicture(SkinPiece::Indicators);
    const qreal ratio = all.devicePixelRatio();
    // Converts a 15-unit cell to device pixels; at ratio 1.5 the cell at 15 starts at 22 and spans
    // 23 pixels. The cells come back in the order top-left, top-right, bottom-left, bottom-right.
    const auto cut = [&](int x, int y) {
        const int from = int(x * ratio), to = int(y * ratio), extent = int(std::ceil(kSize * ratio));
        QPixmap piece = all.copy(from, to, extent, extent);
        piece.setDevicePixelRatio(ratio);
        return piece;
    };
    return {cut(0, 0), cut(kSize, 0), cut(0, kSize), cut(kSize, kSize)};
}

QImage skinTabPicture(const QImage &source, int width, TabLook look)
{
    constexpr int kHeight = 19;
    const int scale = std::max(1, int(source.devicePixelRatio()));
    QImage tab(std::max(width, 0) * scale, kHeight * scale, QImage::Format_ARGB32_Premultiplied);
    tab.setDevicePixelRatio(scale);
    tab.fill(Qt::transparent);
    if (width <= 0)
        return tab;
    // In the source's pixels.
    const int top = (1 + 20 * int(look)) * scale, height = kHeight * scale;
    const int end = std::min(2, width) * scale, pixels = width * scale;
    QImage plain = source;
    plain.setDevicePixelRatio(1);
    QPainter p(&tab);
    // Source mode lets the end caps overwrite the repeated middle columns instead of blending over
    // them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // With the copy's ratio reset to 1, drawing happens in source pixels, so each drawImage copies
    // pixel for pixel.
    p.scale(1.0 / scale, 1.0 / scale);
    for (int x = 0; x < pixels; x += scale)
        p.drawImage(x, 0, plain, 20 * scale, top, scale, height);
    p.drawImage(0, 0, plain, 0, top, end, height);
    // The right cap comes from the strip's last columns, just before column 40. A width of 1 uses
    // only one column for each cap.
    p.drawImage(pixels - end, 0, plain, 40 * scale - end, top, end, height);
    return tab;
}
