#include "assets/skin.h"

#include <QPainter>
#include <QResource>

#include <algorithm>

namespace {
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

QImage skinImageFromBytes(const SkinPieceFile &file, QByteArrayView bytes)
{
    const qsizetype rowBytes = qsizetype(file.width) * 4;
    if (bytes.size() != rowBytes * file.height)
        return {};
    // The image refers to the bytes, which the caller keeps; copies detach.
    return QImage(reinterpret_cast<const uchar *>(bytes.data()), file.width, file.height, rowBytes,
                  QImage::Format_ARGB32_Premultiplied);
}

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
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return skinImageFromBytes(pieceFile(piece), QByteArrayView(resource.data(), resource.size()));
}

QPixmap skinPicture(SkinPiece piece)
{
    return QPixmap::fromImage(skinImage(piece));
}

std::array<QPixmap, 4> skinIndicatorPictures()
{
    constexpr int kSize = 15;
    const QPixmap all = skinPicture(SkinPiece::Indicators);
    return {all.copy(0, 0, kSize, kSize), all.copy(kSize, 0, kSize, kSize),
            all.copy(0, kSize, kSize, kSize), all.copy(kSize, kSize, kSize, kSize)};
}

QImage skinTabPicture(const QImage &source, int width, TabLook look)
{
    constexpr int kHeight = 19;
    QImage tab(std::max(width, 0), kHeight, QImage::Format_ARGB32_Premultiplied);
    tab.fill(Qt::transparent);
    if (width <= 0)
        return tab;
    const int top = 1 + 20 * int(look);
    QPainter p(&tab);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int x = 0; x < width; ++x)
        p.drawImage(x, 0, source, 20, top, 1, kHeight);
    p.drawImage(0, 0, source, 0, top, std::min(2, width), kHeight);
    p.drawImage(width - std::min(2, width), 0, source, 40 - std::min(2, width), top,
                std::min(2, width), kHeight);
    return tab;
}
