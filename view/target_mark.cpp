/*
 * Produces a shortcut icon marked by its target's state: a dimmed copy with a round badge in the
 * lower right corner. It also gives the matching tooltip text. Present and Unanswered states, and
 * null icons, return the icon unchanged.
 */
#include "view/target_mark.h"

#include <QPainter>
#include <QPainterPath>

QPixmap markedIcon(const QPixmap &icon, platform::TargetState state)
{
    if (state == platform::TargetState::Present || state == platform::TargetState::Unanswered || icon.isNull())
        return icon;
    QPixmap out(icon.size());
    // The copy keeps the icon's pixel ratio so it paints at the same logical size, and the sizes
    // below are logical for that reason.
    out.setDevicePixelRatio(icon.devicePixelRatio());
    out.fill(Qt::transparent);
    const QSizeF size = icon.deviceIndependentSize();
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.4);
    p.drawPixmap(0, 0, icon);
    p.setOpacity(1);

    // The badge diameter is 45% of the shorter side, at least 7: a 32 × 32 icon gives 14.4, a 12 ×
    // 12 one gives 7.
    const qreal d = std::max<qreal>(7, std::min(size.width(), size.height()) * 0.45);
    const QRectF badge(size.width() - d, size.height() - d, d, d);
    const bool missing = state == platform::TargetState::Missing;
    p.setPen(QPen(Qt::white, std::max<qreal>(1, d / 10)));
    p.setBrush(missing ? QColor(0xd0, 0x20, 0x20) : QColor(0x70, 0x70, 0x70));
    // The half-pixel inset keeps a one-pixel outline inside the icon's edge.
    p.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
    // The sign fills the middle 40% of the badge, with 30% cut from each side: 4.32 pixels for d =
    // 14.4.
    const QRectF in = badge.adjusted(d * 0.3, d * 0.3, -d * 0.3, -d * 0.3);
    if (missing) {
        p.setPen(QPen(Qt::white, std::max<qreal>(1.2, d / 7), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    } else {
        // An eject sign: a triangle over a bar.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath triangle;
        triangle.moveTo(in.center().x(), in.top());
        triangle.lineTo(in.right(), in.top() + in.height() * 0.6);
        triangle.lineTo(in.left(), in.top() + in.height() * 0.6);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawRect(QRectF(in.left(), in.top() + in.height() * 0.75, in.width(), in.height() * 0.25));
    }
    return out;
}

QString targetStateText(platform::TargetState state)
{
    switch (state) {
    case platform::TargetState::Missing:
        return QStringLiteral("目标不存在");
    case platform::TargetState::NotMounted:
        return QStringLiteral("目标所在的移动存储没有接入");
    case platform::TargetState::Unanswered:
        return QStringLiteral("目标所在的磁盘没有及时回答");
    case platform::TargetState::Present:
        break;
    }
    return {};
}
