#include "assets/skin.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>

QString skinResourcePath(SkinPiece piece)
{
    const auto file = std::find_if(std::begin(kSkinPieceFiles), std::end(kSkinPieceFiles),
                                   [piece](const SkinPieceFile &f) { return f.piece == piece; });
    return QStringLiteral(":/skin/") + QString::fromUtf16(file->name);
}

QImage skinImage(SkinPiece piece)
{
    // Named as PNG: left to guess, Qt would load every image plugin to ask it first.
    QImageReader reader(skinResourcePath(piece), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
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
