#include "view/dialog_frame.h"

#include <QPushButton>

#include <algorithm>

void frameDialog(QDialog &dialog, const CommandContext &context, const QString &caption, QSize outerSize)
{
    dialog.setParent(&context.window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(dialogClientSize(outerSize));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, context.alwaysOnTop && context.alwaysOnTop());
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

namespace {
QList<QWidget *> shownControls(QDialog &dialog)
{
    QList<QWidget *> controls;
    for (QWidget *child : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden())
            controls.append(child);
    }
    return controls;
}

// Buttons of one row (the same top and height) closer than the gap: the later one moves right
// by what is missing, and so on along the row.
void spreadButtons(const QList<QWidget *> &controls)
{
    QList<QPushButton *> buttons;
    for (QWidget *w : controls) {
        if (auto *b = qobject_cast<QPushButton *>(w))
            buttons.append(b);
    }
    std::sort(buttons.begin(), buttons.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (qsizetype i = 1; i < buttons.size(); ++i) {
        const QRect left = buttons[i - 1]->geometry(), right = buttons[i]->geometry();
        if (left.top() != right.top() || left.height() != right.height())
            continue;
        if (const int missing = kButtonGap - (right.left() - left.right() - 1); missing > 0)
            buttons[i]->move(right.x() + missing, right.y());
    }
}
} // namespace

void spreadDialogButtons(QDialog &dialog)
{
    spreadButtons(shownControls(dialog));
}

void settleDialogFrame(QDialog &dialog)
{
    const QList<QWidget *> controls = shownControls(dialog);
    if (controls.isEmpty())
        return;
    spreadButtons(controls);
    QRect bounds;
    for (const QWidget *w : controls)
        bounds |= w->geometry();
    const int margin = std::max(bounds.left(), kLeastMargin);
    dialog.setFixedSize(bounds.right() + 1 + margin, bounds.bottom() + 1 + margin);
}
