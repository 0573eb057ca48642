#include "view/tooltip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTextLayout>
#include <QToolTip>

namespace {
constexpr int kGap = 3; // between the area and the tooltip
} // namespace

QStringList wrapTooltipLines(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    const QStringList paragraphs = text.split(u'\n');
    for (QString paragraph : paragraphs) {
        paragraph.remove(u'\r');
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
            any = true;
        }
        layout.endLayout();
        if (!any)
            lines.append(QString());
    }
    return lines;
}

QWidget *shownTooltip()
{
    if (!QToolTip::isVisible())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

QString plainTooltipText(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    return QStringLiteral("<div style=\"white-space:pre\">%1</div>").arg(lines.join(u"<br>"));
}

bool showTooltip(QWidget &owner, const QRect &area, const QString &text, TooltipPlace place)
{
    if (text.isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    // Rich text that keeps the lines as wrapped here: a plain text tooltip would not wrap at
    // all, and the text itself is never read as markup.
    const QString html = plainTooltipText(wrapTooltipLines(text, QToolTip::font()).join(u'\n'));
    const QPoint corner = place == TooltipPlace::Below
                              ? QPoint(area.left(), area.bottom() + 1 + kGap)
                              : QPoint(area.right() + 1 + kGap, area.top());
    const QPoint at = owner.mapToGlobal(corner);
    QToolTip::showText(at, html, &owner);
    QWidget *tip = shownTooltip();
    if (!tip)
        return true;
    // Qt puts a tooltip under the pointer's image; this one goes beside the area, and on the
    // other side of it when the screen ends first.
    QPoint pos = at;
    if (const QScreen *screen = owner.screen()) {
        const QRect room = screen->availableGeometry();
        const QRect global(owner.mapToGlobal(area.topLeft()), area.size());
        if (place == TooltipPlace::Below && pos.y() + tip->height() > room.bottom())
            pos.setY(global.top() - kGap - tip->height());
        if (place == TooltipPlace::Beside && pos.x() + tip->width() > room.right())
            pos.setX(global.left() - kGap - tip->width());
        pos.setX(std::clamp(pos.x(), room.left(),
                            std::max(room.left(), room.right() + 1 - tip->width())));
        pos.setY(std::clamp(pos.y(), room.top(),
                            std::max(room.top(), room.bottom() + 1 - tip->height())));
    }
    tip->move(pos);
    return true;
}
