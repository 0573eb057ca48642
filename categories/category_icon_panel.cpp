/*
 * Shows the icon library as an overlay that scrolls. open() lists the folder again, reads every
 * icon in one call and builds an icon sprite and a label sprite for each entry. It keeps three
 * lists indexed alike: icon sprites, label sprites and addresses. The scroll bar's value is the
 * vertical offset that layoutIcons uses to place every pair. Pointer moves on the canvas drive
 * hover(), which draws a box round the icon under the pointer and stores it as m_hovered
 * (1-based); a left press runs hover at the press point, hides the panel and emits chosen with
 * that icon's address.
 */
#include "categories/category_icon_panel.h"

#include "categories/icon_library.h"
#include "platform/picture_file.h"
#include "view/launcher_state.h"
#include "view/look.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"

#include <QDir>
#include <QFontMetrics>
#include <QScrollBar>
#include <QToolTip>

using namespace iconlibrary;

namespace {
// A label stands right of its icon.
constexpr QPoint kLabelOffset(21, 2);
} // namespace

// The canvas and the scroll bar are children of the panel, so they hide and show with it; the
// panel starts hidden until open().
CategoryIconPanel::CategoryIconPanel(const QString &folder, QWidget *parent)
    : QFrame(parent), m_folder(folder), m_canvas(new SpriteCanvas(this)),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    // It ends above the preview and the buttons beside it (y 232), which stay in reach.
    setGeometry(67, 14, 293, 216);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    setProperty("overlay", true); // it opens over the list, as a drop-down does
    m_canvas->setGeometry(4, 3, 285, 208);
    m_canvas->setBackgroundColour(look::colours().ground);
    m_bar->setGeometry(276, 1, 16, 212);
    m_bar->hide();
    hide();
    connect(m_bar, &QScrollBar::valueChanged, this, &CategoryIconPanel::layoutIcons);
    connect(m_canvas, &SpriteCanvas::pointerMoved, this, &CategoryIconPanel::hover);
    connect(m_canvas, &SpriteCanvas::leftButtonDown, this, &CategoryIconPanel::press);
    // One wheel notch moves one single step, which open() sets to kLineHeight; a positive count
    // scrolls up, and setValue keeps the result inside the bar's range.
    connect(m_canvas, &SpriteCanvas::wheel, this, [this](int notches) {
        m_bar->setValue(m_bar->value() - notches * m_bar->singleStep());
    });
    // This pen outlines the box that hover() draws round the icon under the pointer.
    m_canvas->setPenColour(colourFromBgr(0xFF8080));
}

CategoryIconPanel::~CategoryIconPanel() = default;

// Each icon has its short label beside it; the column pitch leaves room for three Chinese
// characters. The full file name is the icon's tooltip.
int CategoryIconPanel::pitch() const
{
    return iconlibrary::pitch(
        QFontMetrics(ShortcutGrid::titleFont()).horizontalAdvance(QChar(0x6C49)));
}

QPoint CategoryIconPanel::iconPosition(int i) const
{
    return {m_canvas->spriteLeft(m_iconSprites.value(i - 1)), m_canvas->spriteTop(m_iconSprites.value(i - 1))};
}

void CategoryIconPanel::open()
{
    m_canvas->destroySprites(m_iconSprites);
    m_canvas->destroySprites(m_labelSprites);
    m_canvas->clearDrawing();
    m_addresses.clear();
    m_hovered = 0;

    // No result means the folder did not answer in time; the panel still opens, empty, after the
    // warning.
    const std::optional<QStringList> listed = iconNames(m_folder);
    if (!listed)
        showNotice(QStringLiteral("图标库“%1”所在的磁盘没有及时回答（也许是断开的网络位置）。").arg(m_folder),
                   {NoticeButtons::Ok, NoticeIcon::Warning});
    const QStringList names = listed.value_or(QStringList());
    const QList<QPoint> at = positions(int(names.size()), pitch(), m_canvas->width(), 0);
    QStringList files;
    for (const QString &name : names)
        files.append(QDir(m_folder).filePath(name + QStringLiteral(".ico")));
    // All pictures come from one call, so a slow folder costs one wait; icons[i] pairs with
    // names[i].
    const QList<QPixmap> icons = platform::iconPictures(files, kIconSize);
    SpriteTemplate icon;
    SpriteTemplate text;
    text.setFont(ShortcutGrid::titleFont());
    text.setTextColour(look::colours().text);
    for (int i = 0; i < names.size(); ++i) {
        icon.setPicture(icons[i]);
        m_iconSprites.append(m_canvas->createSprite(icon, at[i].x(), at[i].y()));
        text.setText(label(names[i]));
        m_labelSprites.append(m_canvas->createSprite(text, at[i].x() + kLabelOffset.x(),
                                                     at[i].y() + kLabelOffset.y()));
        // The address is the icon name after an '&'; hover() drops that character again to show
        // the file name.
        m_addresses.append(u'&' + names[i]);
    }
    const int max = scrollMaximum(int(names.size()), pitch(), m_canvas->width(), m_canvas->height());
    // Signals stay blocked so that setting the range and the value does not call layoutIcons; the
    // sprites were just placed at offset 0.
    m_bar->blockSignals(true);
    m_bar->setRange(0, max);
    m_bar->setValue(0);
    m_bar->setPageStep(m_canvas->height());
    m_bar->setSingleStep(kLineHeight);
    m_bar->blockSignals(false);
    // The bar shows only when the icons need more height than the canvas has.
    m_bar->setVisible(max > 0);
    show();
    raise();
}

void CategoryIconPanel::close()
{
    hide();
}

void CategoryIconPanel::layoutIcons(int offset)
{
    const QList<QPoint> at = positions(int(m_iconSprites.size()), pitch(), m_canvas->width(), offset);
    for (int i = 0; i < at.size(); ++i) {
        m_canvas->moveSprite(m_iconSprites[i], at[i].x(), at[i].y());
        m_canvas->moveSprite(m_labelSprites[i], at[i].x() + kLabelOffset.x(),
                             at[i].y() + kLabelOffset.y());
    }
    m_canvas->clearDrawing();
    // Any hover box now stands in the wrong place, so it is wiped and the next pointer move finds
    // the icon afresh.
    m_hovered = 0;
}

void CategoryIconPanel::hover(int x, int y)
{
    // The tooltip is shown only when the pointer reaches a different icon, so moving within one
    // icon leaves it as it is.
    const int before = m_hovered;
    m_canvas->clearDrawing();
    m_hovered = 0;
    for (int i = 0; i < m_iconSprites.size(); ++i) {
        // The icon's box runs on to its label's right edge.
        const int left = m_canvas->spriteLeft(m_iconSprites[i]), top = m_canvas->spriteTop(m_iconSprites[i]);
        const int right =
            m_canvas->spriteLeft(m_labelSprites[i]) + m_canvas->spriteWidth(m_labelSprites[i]);
        const int bottom = top + kIconSize;
        if (x < left || x > right || y < top || y > bottom)
            continue;
        m_canvas->drawRoundRect(left - 2, top - 5, right + 2, bottom + 5, 2, 2);
        m_hovered = i + 1;
        if (m_hovered != before) {
            const QString file = m_addresses[i].mid(1) + QStringLiteral(".ico");
            // The tooltip sits just below the box and goes away when the pointer leaves the given
            // rectangle, which matches the drawn box.
            QToolTip::showText(m_canvas->mapToGlobal(QPoint(left, bottom + 6)), file, m_canvas,
                               QRect(left - 2, top - 5, right - left + 5, kIconSize + 11));
        }
        return;
    }
    QToolTip::hideText();
}

void CategoryIconPanel::press(int x, int y)
{
    // The hit test runs at the press point itself, so a press with no move before it still finds
    // its icon.
    hover(x, y);
    if (m_hovered == 0)
        return;
    // The address is read before close(), and the signal goes out with the panel already hidden.
    const QString address = m_addresses.value(m_hovered - 1);
    close();
    emit chosen(address);
}
