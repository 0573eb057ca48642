#pragma once

// Checks shared by the dialog tests.

#include "view/sprite_canvas.h"
#include "view/look.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

// The texts of the labels, check boxes and buttons that do not fit their controls in the
// program's face; a button keeps a few pixels of its frame free on each side.
inline QStringList clippedTexts(const QWidget &dialog)
{
    QStringList clipped;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty() && label->width() < label->sizeHint().width())
            clipped << label->text();
    for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->width() < box->sizeHint().width())
            clipped << box->text();
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        if (!button->text().isEmpty() && button->width() < button->fontMetrics().horizontalAdvance(button->text()) + 8)
            clipped << button->text();
    return clipped;
}

// What breaks the shared dialog frame: the room right of and below the controls differing from
// the room left of them, and buttons side by side closer than six pixels.
inline QStringList frameFaults(const QWidget &dialog)
{
    QStringList faults;
    QRect bounds, buttonBounds;
    QList<const QPushButton *> buttons;
    for (const QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w->isHidden())
            continue;
        bounds |= w->geometry();
        if (auto *b = qobject_cast<const QPushButton *>(w)) {
            buttons << b;
            buttonBounds |= b->geometry();
        }
    }
    const int left = bounds.left(), right = dialog.width() - 1 - bounds.right(),
              bottom = dialog.height() - 1 - bounds.bottom();
    // Buttons keep 8 pixels from the edges, which may make that margin wider.
    const int wantRight = std::max(
        {left, 4, buttonBounds.isNull() ? 0 : 8 - (bounds.right() - buttonBounds.right())});
    const int wantBottom = std::max(
        {left, 4, buttonBounds.isNull() ? 0 : 8 - (bounds.bottom() - buttonBounds.bottom())});
    if (right != wantRight || bottom != wantBottom)
        faults << QStringLiteral("margins left %1 right %2 bottom %3").arg(left).arg(right).arg(bottom);
    for (const QPushButton *a : buttons) {
        for (const QPushButton *b : buttons) {
            const QRect ra = a->geometry(), rb = b->geometry();
            if (a != b && ra.top() == rb.top() && ra.left() < rb.left() && rb.left() - ra.right() - 1 < 6 &&
                rb.left() - ra.right() - 1 > -ra.width())
                faults << a->text() + QStringLiteral(" touches ") + b->text();
        }
    }
    return faults;
}

// The controls a person sees in a window: its shown children, and the children of plain
// containers among them (a widget, a frame, a group box, a button box); the parts inside a
// compound control (a list's viewport, a combo box's editor) are that control's own business.
inline QList<const QWidget *> shownControls(const QWidget &window)
{
    QList<const QWidget *> controls;
    for (const QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !w->isVisibleTo(&window))
            continue;
        controls << w;
        const char *kind = w->metaObject()->className();
        if (qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0 ||
            qobject_cast<const QGroupBox *>(w) || qobject_cast<const QDialogButtonBox *>(w))
            for (const QWidget *inner : shownControls(*w))
                controls << inner;
        // The page a tab widget shows is looked at like the window itself.
        if (auto *tabs = qobject_cast<const QTabWidget *>(w); tabs && tabs->currentWidget())
            for (const QWidget *inner : shownControls(*tabs->currentWidget()))
                controls << inner;
    }
    return controls;
}

inline QString controlName(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.left(20));
}

// The layout rule every dialog and message box keeps: each control lies inside the client area,
// no two controls side by side overlap, buttons keep 8 pixels from the edges, no text is cut
// (a label that elides its text on purpose shows "…"), and a separator line between rows of
// boxes reaches from the row's left to the boxes' right edge, as a line of underscores never did
// at every scale.
inline QStringList layoutFaults(const QWidget &window)
{
    QStringList faults;
    const QList<const QWidget *> controls = shownControls(window);
    const auto placed = [&window](const QWidget *w) {
        return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    };
    const QRect client = window.rect();
    for (const QWidget *w : controls) {
        const QRect r = placed(w);
        if (!client.contains(r))
            faults << controlName(w) + QStringLiteral(" outside the window");
        const bool button =
            qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w);
        if (button && w->parentWidget() != nullptr &&
            (r.left() < 8 || r.top() < 8 || client.right() - r.right() < 8 ||
             client.bottom() - r.bottom() < 8))
            faults << controlName(w) + QStringLiteral(" closer than 8 pixels to an edge");
        for (const QWidget *other : controls) {
            // A panel that opens over others (as a drop-down does) may cover them.
            if (other <= w || other->parentWidget() != w->parentWidget() ||
                w->property("overlay").toBool() || other->property("overlay").toBool())
                continue;
            if (r.intersects(placed(other)))
                faults << controlName(w) + QStringLiteral(" overlaps ") + controlName(other);
        }
        if (auto *line = qobject_cast<const QFrame *>(w);
            line && line->frameShape() == QFrame::HLine && w->parentWidget() != nullptr) {
            int boxesRight = -1;
            for (const QWidget *other : controls)
                if (other->parentWidget() == w->parentWidget() &&
                    (qobject_cast<const QLineEdit *>(other) ||
                     qobject_cast<const QComboBox *>(other)))
                    boxesRight = std::max(boxesRight, placed(other).right());
            if (boxesRight >= 0 && r.right() < boxesRight - 2)
                faults << controlName(w) +
                              QStringLiteral(" ends %1 pixels short of the boxes' right edge")
                                  .arg(boxesRight - r.right());
        }
        if (qobject_cast<const QLabel *>(w) &&
            qobject_cast<const QLabel *>(w)->text().count(u'_') > 8)
            faults << controlName(w) + QStringLiteral(" is a line drawn with underscores");
        if (auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty()) {
            const bool cut = label->wordWrap()
                                 ? label->heightForWidth(label->width()) > label->height()
                                 : label->width() < label->sizeHint().width();
            if (cut && !label->text().contains(QChar(0x2026)))
                faults << controlName(w) + QStringLiteral(" cut");
        } else if (auto *push = qobject_cast<const QPushButton *>(w);
                   push && !push->text().isEmpty()) {
            if (push->width() <
                    push->fontMetrics().horizontalAdvance(push->text().remove(u'&')) + 8 ||
                push->height() < push->fontMetrics().height())
                faults << controlName(w) + QStringLiteral(" cut");
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            if (w->width() < w->sizeHint().width() || w->height() < w->fontMetrics().height())
                faults << controlName(w) + QStringLiteral(" cut");
        }
    }
    return faults;
}

// The ground a text lies on, in the window's pixels: of the pixels in `area` and outside `text`,
// the one of middle lightness. The ground covers more of them than the text, and a ground drawn
// as a gradient (a button's face) has no one colour most of its pixels share.
inline QColor middleGround(const QImage &window, QRect area, const QRect &text = {})
{
    area = area.intersected(window.rect());
    QList<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!text.contains(x, y))
                colours << window.pixel(x, y);
    if (colours.isEmpty())
        return {};
    const auto middle = colours.begin() + colours.size() / 2;
    std::nth_element(colours.begin(), middle, colours.end(),
                     [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
    return QColor::fromRgb(*middle);
}

// Texts that read at less than 4.5 : 1 on their ground, measured on the window as it is drawn:
// each shown, enabled control's text colour (its palette's) against the ground inside its frame,
// and each text on a sprite canvas against the canvas's pixels round it.
inline QStringList contrastFaults(QWidget &window)
{
    QStringList faults;
    const QImage picture = window.grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const auto pixels = [ratio](const QRect &points) {
        return QRect(points.topLeft() * ratio, points.size() * ratio);
    };
    const auto report = [&](const QString &what, const QColor &text, const QColor &ground) {
        if (const double contrast = look::contrast(text, ground); contrast < 4.5)
            faults << QStringLiteral("%1: %2 on %3 is %4 : 1")
                          .arg(what, text.name(), ground.name())
                          .arg(contrast, 0, 'f', 2);
    };
    const auto placed = [&window](const QWidget *w) {
        return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    };
    // A control's text lies somewhere inside it, on the ground inside its frame.
    const auto check = [&](const QString &what, const QColor &text, const QWidget *w) {
        QRect inside = pixels(placed(w));
        if (const int frame = int(3 * ratio);
            inside.width() > 4 * frame && inside.height() > 4 * frame)
            inside.adjust(frame, frame, -frame, -frame);
        report(what, text, middleGround(picture, inside));
    };
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled() || w->window() != &window)
            continue;
        if (auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty()) {
            check(controlName(w), label->palette().color(label->foregroundRole()), w);
        } else if (auto *button = qobject_cast<const QAbstractButton *>(w);
                   button && !button->text().isEmpty()) {
            check(controlName(w), button->palette().color(button->foregroundRole()), w);
        } else if (auto *edit = qobject_cast<const QLineEdit *>(w);
                   edit && !edit->text().isEmpty()) {
            check(QStringLiteral("QLineEdit \"%1\"").arg(edit->text().left(20)),
                  edit->palette().color(QPalette::Text), w);
        } else if (auto *canvas = qobject_cast<const SpriteCanvas *>(w)) {
            // Every text sprite a point of the canvas finds, each once; a sprite is as large as
            // its text, so its ground is the ring of pixels round it.
            QSet<int> seen;
            for (int y = 0; y < canvas->height(); y += 2) {
                for (int x = 0; x < canvas->width(); x += 2) {
                    const int id = canvas->spriteAt(QPoint(x, y));
                    const Sprite *sprite = canvas->sprite(id);
                    if (id == 0 || seen.contains(id) || !sprite || !sprite->isText() ||
                        sprite->text().isEmpty())
                        continue;
                    seen.insert(id);
                    const QRect text =
                        pixels(QRect(canvas->spriteLeft(id), canvas->spriteTop(id),
                                     canvas->spriteWidth(id), canvas->spriteHeight(id))
                                   .intersected(canvas->rect())
                                   .translated(placed(w).topLeft()));
                    const int ring = int(3 * ratio);
                    report(QStringLiteral("text \"%1\"").arg(sprite->text().left(20)),
                           sprite->colour(),
                           middleGround(picture, text.adjusted(-ring, -ring, ring, ring), text));
                }
            }
        }
    }
    return faults;
}
