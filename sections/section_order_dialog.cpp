/*
 * Lets the user reorder the sections of the current category on a sprite canvas. Each row has an
 * icon sprite and a text sprite. m_order maps each row position to the section number it held when
 * the dialog opened, and m_titles is indexed by that original number. Mouse hover, press and
 * release, or arrow keys, swap entries in m_order and redraw only the affected texts. Scrolling
 * moves the sprites through placeRows. Nothing reaches the disk until done(), which calls
 * applySectionOrder once to write the permutation through reorderSectionFiles and then reloads the
 * launcher.
 */
#include "sections/section_order_dialog.h"

#include "platform/picture_file.h"
#include "sections/section_commands.h"
#include "sections/section_files.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/look.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {
// Vertical distance between the tops of two rows, in pixels; row i starts at 5 + 21 × (i − 1)
// before scrolling.
constexpr int kRowPitch = 21;
const QColor kMarkerPen = colourFromBgr(0x808080);
const QColor kTargetPen = colourFromBgr(0xFF8080);
} // namespace

SectionOrderDialog::SectionOrderDialog(const CommandContext &context) : QDialog(&context.window), m_context(context)
{
    setWindowTitle(QStringLiteral("栏目排序"));
    // Only the close box is shown, and the dialog stays on top when the context provides an
    // alwaysOnTop callback that returns true.
    closeBoxOnly(*this, context.alwaysOnTop && context.alwaysOnTop());
    setModal(true);
    setFixedSize(dialogClientSize({282, 312}));

    auto *label = new QLabel(QStringLiteral("请通过拖动来交换栏目位置："), this);
    label->setGeometry(10, 12, 248, 16);
    m_canvas = new SpriteCanvas(this);
    m_canvas->setGeometry(10, 31, 256, 216);
    m_canvas->setBackgroundColour(look::colours().ground);
    m_canvas->setPenColour(kMarkerPen);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setGeometry(186, 252, 80, 24);
    // With autoDefault off, Enter does not press Close, so keys reach the canvas's filter instead.
    close->setAutoDefault(false);
    // Closing through accept goes through done(), which applies the order.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    SpriteTemplate icon;
    icon.setPicture(platform::iconPicture(context.paths.shippedIcon(QStringLiteral("栏目排序")), 16));
    SpriteTemplate text;
    text.setFont(ShortcutGrid::titleFont());
    text.setTextColour(look::colours().text);
    const auto sections = context.files.snapshot(
        context.paths.sectionFile(context.launcher.state().selection.currentCategory));
    const int count = context.launcher.sectionCount();
    for (int i = 1; i <= count; ++i) {
        // If the section file cannot be read, each title is empty but a row is still made for
        // every section the launcher counts.
        m_titles.append(sections ? sections->read(i, SectionTitle) : QString());
        m_order.append(i);
        // Sprites are created at top 0; placeRows gives them their real positions.
        m_icons.append(m_canvas->createSprite(icon, 5, 0));
        text.setText(QStringLiteral("(%1)%2").arg(i).arg(m_titles.last()));
        m_texts.append(m_canvas->createSprite(text, 26, 0));
    }

    // Rows that do not fit scroll; the bar takes its width from the canvas.
    m_bar = new QScrollBar(Qt::Vertical, this);
    // With 12 rows the content is 5 + 252 = 257 px against a 216 px canvas, so the overflow is 41:
    // the bar ranges 0..41, appears, and the canvas narrows by 18 px to make room for it.
    const int overflow = 5 + kRowPitch * count - m_canvas->height();
    m_bar->setRange(0, std::max(0, overflow));
    m_bar->setSingleStep(kRowPitch);
    m_bar->setPageStep(m_canvas->height());
    m_bar->setVisible(overflow > 0);
    if (overflow > 0) {
        m_canvas->setGeometry(10, 31, 256 - 18, 216);
        m_bar->setGeometry(10 + 256 - 18, 31, 18, 216);
    }
    connect(m_bar, &QScrollBar::valueChanged, this, &SectionOrderDialog::placeRows);
    connect(m_canvas, &SpriteCanvas::wheel, this,
            [this](int notches) { m_bar->setValue(m_bar->value() - notches * kRowPitch); });
    placeRows();

    connect(m_canvas, &SpriteCanvas::pointerMoved, this, &SectionOrderDialog::pointerMoved);
    connect(m_canvas, &SpriteCanvas::leftButtonDown, this, &SectionOrderDialog::buttonDown);
    connect(m_canvas, &SpriteCanvas::leftButtonUp, this, &SectionOrderDialog::buttonUp);
    settleDialogFrame(*this);

    // The keys start on the section shown: Up and Down choose a row, Ctrl+Up and Ctrl+Down
    // exchange it with its neighbour.
    m_keyRow =
        std::clamp(context.launcher.state().selection.currentSection, count > 0 ? 1 : 0, count);
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->installEventFilter(this);
    m_canvas->setFocus();
}

SectionOrderDialog::~SectionOrderDialog() = default;

void SectionOrderDialog::placeRows()
{
    for (int i = 1; i <= rowCount(); ++i) {
        // With row 3 and the bar at 10, the top is 5 + 42 − 10 = 37; the text sits 3 px lower than
        // its icon.
        const int top = 5 + kRowPitch * (i - 1) - m_bar->value();
        m_canvas->moveSprite(m_icons[i - 1], 5, top);
        m_canvas->moveSprite(m_texts[i - 1], 26, top + 3);
    }
    // The picked marker is redrawn at the row's new position; otherwise any drawing from the old
    // scroll position is cleared.
    if (m_pickedRow != 0)
        drawPickedMarker();
    else
        m_canvas->clearDrawing();
    showKeyRow();
}

void SectionOrderDialog::showKeyRow()
{
    // The frame is removed when there is no valid key row or when the canvas lacks focus, so it
    // shows only while the keys act.
    if (m_keyRow < 1 || m_keyRow > rowCount() || !m_canvas->hasFocus()) {
        m_canvas->setFocusFrame({});
        return;
    }
    const int icon = m_icons[m_keyRow - 1], text = m_texts[m_keyRow - 1];
    const int top = m_canvas->spriteTop(icon);
    const int right = m_canvas->spriteLeft(text) + m_canvas->spriteWidth(text);
    // The right edge is limited to the canvas width minus 3 so that a long title keeps the frame
    // inside the canvas.
    m_canvas->setFocusFrame(
        QRect(QPoint(2, top - 3), QPoint(std::min(right + 2, m_canvas->width() - 3), top + 18)));
}

bool SectionOrderDialog::rowKey(const QKeyEvent &key)
{
    const int n = rowCount();
    // The keypad flag is dropped so the keypad arrows behave like the main ones.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const int k = key.key();
    const bool step = k == Qt::Key_Up || k == Qt::Key_Down;
    // Returning false lets any other key, or any other modifier, pass through to normal handling;
    // Ctrl is accepted only with Up and Down.
    if (n == 0 || !(step || k == Qt::Key_Home || k == Qt::Key_End) ||
        !(mods == Qt::NoModifier || (mods == Qt::ControlModifier && step)))
        return false;
    // Home and End jump to the first or last row; Up and Down step one row and stop at the ends.
    const int to = k == Qt::Key_Home  ? 1
                   : k == Qt::Key_End ? n
                                      : std::clamp(m_keyRow + (k == Qt::Key_Up ? -1 : 1), 1, n);
    // Ctrl swaps the two entries of m_order, and only their two texts are redrawn; at an end, to
    // equals m_keyRow and nothing is swapped.
    if (mods == Qt::ControlModifier && to != m_keyRow) {
        m_order.swapItemsAt(m_keyRow - 1, to - 1);
        showRowText(m_keyRow);
        showRowText(to);
    }
    m_keyRow = to;
    // The row comes into view with the bar's least move.
    const int top = 5 + kRowPitch * (to - 1);
    // The bar value is held between the two limits that keep the row fully visible. For row 12,
    // top is 236, so the value must lie in 41..231; a value of 0 becomes 41.
    m_bar->setValue(std::clamp(m_bar->value(), top + kRowPitch - m_canvas->height(), top - 5));
    showKeyRow();
    return true;
}

bool SectionOrderDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas) {
        // A handled row key is consumed so that the canvas does not also act on it.
        if (event->type() == QEvent::KeyPress && rowKey(*static_cast<QKeyEvent *>(event)))
            return true;
        // Gaining or losing focus shows or hides the key frame.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            showKeyRow();
    }
    return QDialog::eventFilter(watched, event);
}

void SectionOrderDialog::showRowText(int row)
{
    // The text carries the original section number, so after a swap row 1 may read "(3)…" with
    // section 3's title.
    m_canvas->setSpriteText(
        m_texts[row - 1],
        QStringLiteral("(%1)%2").arg(m_order[row - 1]).arg(m_titles[m_order[row - 1] - 1]),
        ShortcutGrid::titleFont(), look::colours().text);
}

QString SectionOrderDialog::rowText(int row) const
{
    // An out-of-range row reads sprite id 0 through value().
    return m_canvas->getSpriteText(m_texts.value(row - 1));
}

void SectionOrderDialog::setHovered(int row, bool hovered)
{
    const int id = m_texts.value(row - 1);
    // The text is set again unchanged; only its colour switches between accent and normal.
    m_canvas->setSpriteText(id, m_canvas->getSpriteText(id), ShortcutGrid::titleFont(),
                            hovered ? look::colours().accentText : look::colours().text);
}

void SectionOrderDialog::drawPickedMarker()
{
    // Draws two lines along the top and left of the picked row's icon, forming a corner mark.
    const int icon = m_icons.value(m_pickedRow - 1);
    const int top = m_canvas->spriteTop(icon);
    const int width = m_canvas->spriteWidth(icon), height = m_canvas->spriteHeight(icon);
    m_canvas->clearDrawing();
    m_canvas->drawLine(3, top - 2, width + 7, top - 2);
    m_canvas->drawLine(3, top - 2, 3, top + height + 2);
}

void SectionOrderDialog::pointerMoved(int x, int y)
{
    // Sprite bounds are inclusive on every edge.
    const auto inside = [&](int id) {
        const int left = m_canvas->spriteLeft(id), top = m_canvas->spriteTop(id);
        return left <= x && x <= left + m_canvas->spriteWidth(id) && top <= y && y <= top + m_canvas->spriteHeight(id);
    };
    // With no row picked, the first row whose icon or text is under the pointer becomes the hover
    // row, marked by lines along the icon's right and bottom and by accent text.
    if (m_pickedRow == 0) {
        int found = 0;
        for (int i = 1; i <= rowCount() && found == 0; ++i)
            if (inside(m_icons[i - 1]) || inside(m_texts[i - 1]))
                found = i;
        // The previous hover row loses its accent only when the pointer has left it.
        if (m_hoverRow != 0 && found != m_hoverRow)
            setHovered(m_hoverRow, false);
        if (found == 0) {
            m_hoverRow = 0;
            m_canvas->clearDrawing();
            return;
        }
        const int icon = m_icons[found - 1];
        const int left = m_canvas->spriteLeft(icon), top = m_canvas->spriteTop(icon);
        const int width = m_canvas->spriteWidth(icon), height = m_canvas->spriteHeight(icon);
        m_canvas->clearDrawing();
        m_canvas->drawLine(width + 7, top - 2, width + 7, top + height + 2);
        m_canvas->drawLine(3, top + height + 2, left + width + 3, top + height + 2);
        setHovered(found, true);
        m_hoverRow = found;
        return;
    }

    // While a row is picked, the drop row is found from y alone: the first other row whose icon
    // band from top − 4 to bottom + 2 contains it.
    m_dropRow = 0;
    for (int i = 1; i <= rowCount() && m_dropRow == 0; ++i) {
        const int top = m_canvas->spriteTop(m_icons[i - 1]);
        if (i != m_pickedRow && top - 4 <= y && y <= top + m_canvas->spriteHeight(m_icons[i - 1]) + 2)
            m_dropRow = i;
    }
    drawPickedMarker();
    if (m_dropRow != 0) {
        const int icon = m_icons[m_dropRow - 1];
        const int left = m_canvas->spriteLeft(icon), top = m_canvas->spriteTop(icon);
        m_canvas->setPenStyle(SpriteCanvas::PenStyle::Dotted);
        m_canvas->setPenColour(kTargetPen);
        // A dotted frame in the target colour spans from the drop row's icon to near the canvas's
        // right edge; the solid marker pen is restored afterwards.
        m_canvas->drawRoundRect(left - 4, top - 4, m_canvas->width() - 3, top + m_canvas->spriteHeight(icon) + 2, 2, 2);
        m_canvas->setPenStyle(SpriteCanvas::PenStyle::Solid);
        m_canvas->setPenColour(kMarkerPen);
    }
}

void SectionOrderDialog::buttonDown()
{
    // A press picks a row only when one is hovered; the hover row is not updated while a row is
    // picked.
    if (m_hoverRow == 0)
        return;
    m_pickedRow = m_hoverRow;
    m_keyRow = m_hoverRow; // the keys go on from the row clicked
    drawPickedMarker();
    showKeyRow();
}

void SectionOrderDialog::buttonUp(int x, int y)
{
    // Releasing with no drop row keeps the row picked, so a later press and release on another row
    // completes the swap.
    if (m_pickedRow != 0 && m_dropRow != 0) {
        m_order.swapItemsAt(m_pickedRow - 1, m_dropRow - 1);
        showRowText(m_pickedRow);
        showRowText(m_dropRow);
        m_pickedRow = 0;
        m_dropRow = 0;
    }
    // The drawing is cleared, then pointerMoved redraws the hover or the drop marks for the
    // release point.
    m_canvas->clearDrawing();
    pointerMoved(x, y);
}

void SectionOrderDialog::done(int result)
{
    // The m_applied flag makes the write happen once even if done() is reached more than once.
    if (!m_applied) {
        m_applied = true;
        applySectionOrder();
    }
    QDialog::done(result);
}

void SectionOrderDialog::applySectionOrder()
{
    // With no rows there is nothing to order.
    if (m_texts.isEmpty())
        return;
    const QList<int> order = m_order;
    bool unchanged = true;
    // The identity order is not written, so closing without swaps leaves the files alone.
    for (int i = 1; i <= rowCount(); ++i)
        unchanged = unchanged && order[i - 1] == i;
    if (unchanged)
        return;
    // The dialog is disabled while the files are rewritten and the launcher reloads.
    setEnabled(false);
    const Status applied = reorderSectionFiles(m_context.files, m_context.paths,
                                               m_context.launcher.state().selection.currentCategory, order);
    // The section that now stands at the number shown becomes the one shown.
    reloadSections(m_context);
    // The warning is parented to this dialog, which is still open at this point.
    if (!applied)
        showNotice(applied.message(), {NoticeButtons::Ok, NoticeIcon::Warning}, kNoticeCaption, this);
    setEnabled(true);
}
