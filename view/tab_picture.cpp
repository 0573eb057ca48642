/*
 * Builds a tab picture by stretching one source column across the whole width, then drawing the
 * two-column ends over it; the look only picks which source rows are read.
 */
#include "view/tab_picture.h"

#include "view/tab_layout.h"

#include <QPainter>

QImage drawTabPicture(const QImage &source, int width, TabLook look)
{
    const int top = look == TabLook::Normal ? 1 : 21;
    QImage picture(qMax(width, 0), kTabHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // A zero or negative width gives a null image, which cannot be painted on.
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    // Nearest-pixel scaling repeats the middle column exactly.
    painter.drawImage(QRect(0, 0, width, kTabHeight), source, QRect(20, top, 1, kTabHeight));
    // The ends go after the fill so they cover its first and last two columns; widths under 4 make
    // them overlap.
    painter.drawImage(QPoint(0, 0), source, QRect(0, top, 2, kTabHeight));
    painter.drawImage(QPoint(width - 2, 0), source, QRect(38, top, 2, kTabHeight));
    return picture;
}
