/*
 * Frames the program's dialogs and fits them to their controls. frameDialog parents a dialog to
 * the context's window, sets its flags, modality, caption and fixed client size. After the
 * controls are placed, spreadButtons pushes apart push buttons that share a row, and
 * settleDialogFrame then shifts all shown controls so that buttons clear the top and left margins
 * and fixes the dialog's size to their bounds. Both work only on direct children that are not
 * windows and not hidden.
 */
#include "view/dialog_frame.h"

#include <QPushButton>

#include <algorithm>

void closeBoxOnly(QWidget &dialog, bool onTop)
{
    // CustomizeWindowHint drops the default decorations, so only the caption and close box listed
    // here remain.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    dialog.setWindowFlags(flags);
}

void frameDialog(QDialog &dialog, const CommandContext &context, const QString &caption, QSize outerSize)
{
    dialog.setParent(&context.window, Qt::Dialog);
    // An empty alwaysOnTop function counts as not ticked.
    closeBoxOnly(dialog, context.alwaysOnTop && context.alwaysOnTop());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(caption);
    // A design drawn at 300 × 200 gets a 294 × 175 client area.
    dialog.setFixedSize(dialogClientSize(outerSize));
}

namespace {
QList<QWidget *> shownControls(QDialog &dialog)
{
    QList<QWidget *> controls;
    for (QWidget *child : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // isWindow leaves out child dialogs; isHidden leaves out controls hidden on purpose.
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
    // Sorting by top, then left puts neighbours of a row next to each other, and only consecutive
    // pairs are compared below.
    std::sort(buttons.begin(), buttons.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (qsizetype i = 1; i < buttons.size(); ++i) {
        const QRect left = buttons[i - 1]->geometry(), right = buttons[i]->geometry();
        if (left.top() != right.top() || left.height() != right.height())
            continue;
        // Left at x 20 width 80 ends at 99; right at 102 leaves a gap of 2, so it moves 4 to 106.
        // The next pair reads this moved geometry, so moves carry along the row.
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
    // Both start null; uniting a null rectangle with another gives the other, and buttons stays
    // null when there are no buttons.
    QRect bounds, buttons;
    for (const QWidget *w : controls) {
        bounds |= w->geometry();
        if (qobject_cast<const QPushButton *>(w))
            buttons |= w->geometry();
    }
    // Buttons keep kButtonMargin from every edge: the controls move right or down when one is
    // closer to the left or top edge.
    const QPoint shift(std::max(0, kButtonMargin - buttons.left()),
                       std::max(0, kButtonMargin - buttons.top()));
    // Without buttons the shift computed from a null rectangle is ignored.
    if (!buttons.isNull() && !shift.isNull()) {
        for (QWidget *w : controls)
            w->move(w->pos() + shift);
        bounds.translate(shift);
        buttons.translate(shift);
    }
    // Right and bottom margins copy the left margin: bounds from x 10 to 289 and down to 149 give
    // 300 × 160.
    const int margin = std::max(bounds.left(), kLeastMargin);
    int width = bounds.right() + 1 + margin, height = bounds.bottom() + 1 + margin;
    if (!buttons.isNull()) {
        // Buttons may enlarge the size further to keep kButtonMargin on the right and below.
        width = std::max(width, buttons.right() + 1 + kButtonMargin);
        height = std::max(height, buttons.bottom() + 1 + kButtonMargin);
    }
    dialog.setFixedSize(width, height);
}
