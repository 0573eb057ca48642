#pragma once

// Checks shared by the dialog tests.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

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
    QRect bounds;
    QList<const QPushButton *> buttons;
    for (const QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w->isHidden())
            continue;
        bounds |= w->geometry();
        if (auto *b = qobject_cast<const QPushButton *>(w))
            buttons << b;
    }
    const int left = bounds.left(), right = dialog.width() - 1 - bounds.right(),
              bottom = dialog.height() - 1 - bounds.bottom();
    if (right != std::max(left, 4) || bottom != std::max(left, 4))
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
