#include "platform/picture_file.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Larger pictures than these are no icons; Qt's reader still gets them.
constexpr int kLargestSide = 1024;
constexpr qint64 kLargestIconFile = 16 * 1024 * 1024;

quint16 u16(const uchar *p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 u32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// A bitmap picture of an icon file: a BITMAPINFOHEADER, the palette, the colour rows and the
// one-bit mask rows, both bottom-up and padded to four bytes, the header's height counting both.
QImage decodeBitmap(const uchar *p, qsizetype n)
{
    if (n < 40)
        return {};
    const quint32 headerSize = u32(p);
    const auto width = qint32(u32(p + 4)), heightOfBoth = qint32(u32(p + 8));
    const int depth = u16(p + 14);
    const quint32 compression = u32(p + 16);
    if (headerSize < 40 || headerSize > n || width <= 0 || width > kLargestSide || heightOfBoth < 2 ||
        heightOfBoth > 2 * kLargestSide || compression != 0)
        return {};
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)
        return {};
    const int height = heightOfBoth / 2;
    qsizetype at = headerSize;

    QList<QRgb> palette;
    if (depth <= 8) {
        const quint32 most = 1u << depth;
        quint32 colours = u32(p + 32);
        if (colours == 0 || colours > most)
            colours = most;
        if (at + 4 * qsizetype(colours) > n)
            return {};
        for (quint32 i = 0; i < colours; ++i, at += 4)
            palette.append(qRgb(p[at + 2], p[at + 1], p[at]));
    }
    const qsizetype stride = (qsizetype(width) * depth + 31) / 32 * 4;
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    if (at + stride * height > n)
        return {};
    const uchar *colourRows = p + at;
    // Some writers leave the mask out; such a picture is opaque.
    const uchar *maskRows = at + (stride + maskStride) * height <= n ? colourRows + stride * height : nullptr;

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uchar *row = colourRows + (height - 1 - y) * stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (depth == 32) {
                out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                anyAlpha = anyAlpha || row[4 * x + 3] != 0;
            } else if (depth == 24) {
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const int perByte = 8 / depth;
                const int shift = 8 - depth * (x % perByte + 1);
                const int index = row[x / perByte] >> shift & ((1 << depth) - 1);
                out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
        }
    }
    // A 32-bit picture carries its own transparency; one whose alpha is zero throughout was
    // written for the mask alone, as older ones were.
    if (depth == 32 && anyAlpha)
        return image;
    for (int y = 0; y < height; ++y) {
        const uchar *mask = maskRows ? maskRows + (height - 1 - y) * maskStride : nullptr;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool clear = mask && (mask[x / 8] >> (7 - x % 8) & 1);
            out[x] = clear ? qRgba(0, 0, 0, 0) : out[x] | 0xff000000u;
        }
    }
    return image;
}

QList<QImage> readIconFile(const QString &path)
{
    if (!path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestIconFile)
        return {};
    return decodeIconFile(file.readAll());
}

// Whether a beats b as the source of a size x size icon.
bool fitsBetter(const QImage &a, const QImage &b, int size)
{
    const auto rank = [size](const QImage &image) {
        const int extent = std::max(image.width(), image.height());
        return extent >= size ? std::pair(0, extent) : std::pair(1, -extent);
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return a.depth() > b.depth();
}

QImage bestFor(const QList<QImage> &pictures, int size)
{
    QImage best;
    for (const QImage &candidate : pictures)
        if (!candidate.isNull() && (best.isNull() || fitsBetter(candidate, best, size)))
            best = candidate;
    return best;
}

QList<QImage> readAll(QImageReader &reader)
{
    QList<QImage> pictures;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        if (QImage picture = reader.read(); !picture.isNull())
            pictures.append(std::move(picture));
    }
    return pictures;
}

} // namespace

QList<QImage> decodeIconFile(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    if (n < 6 || u16(p) != 0 || (u16(p + 2) != 1 && u16(p + 2) != 2))
        return {};
    const int count = u16(p + 4);
    if (count == 0 || 6 + 16 * qsizetype(count) > n)
        return {};
    QList<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        const uchar *entry = p + 6 + 16 * i;
        const quint32 size = u32(entry + 8), offset = u32(entry + 12);
        if (offset >= n || size > n - offset)
            return {};
        const uchar *picture = p + offset;
        QImage image;
        static constexpr uchar kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (size >= 8 && std::equal(kPngSignature, kPngSignature + 8, picture))
            image = QImage::fromData(QByteArrayView(picture, size), "png");
        else
            image = decodeBitmap(picture, size);
        if (image.isNull())
            return {};
        pictures.append(image);
    }
    return pictures;
}

QList<QImage> readPictures(const QString &path)
{
    if (QList<QImage> pictures = readIconFile(path); !pictures.isEmpty())
        return pictures;
    QImageReader reader(path);
    return readAll(reader);
}

QImage readPicture(const QString &path, int size)
{
    if (const QList<QImage> pictures = readIconFile(path); !pictures.isEmpty())
        return bestFor(pictures, size);
    QImageReader reader(path);
    if (reader.format().startsWith("svg")) {
        const QSize natural = reader.size();
        if (natural.isValid())
            reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
        return reader.read();
    }
    return bestFor(readAll(reader), size);
}

QPixmap iconPicture(const QString &path, int size)
{
    return iconPicture(path, size, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap iconPicture(const QString &path, int size, qreal devicePixelRatio)
{
    const int pixels = std::max(size, qRound(size * devicePixelRatio));
    QImage picture = readPicture(path, pixels);
    if (picture.width() > pixels || picture.height() > pixels)
        picture = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int extent = std::max(picture.width(), picture.height());
    if (extent > size)
        picture.setDevicePixelRatio(qreal(extent) / size);
    return QPixmap::fromImage(std::move(picture));
}

} // namespace platform
