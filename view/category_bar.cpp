/*
 * Builds and runs the category bar, a column of cells on one sprite canvas with one cell per
 * record of the category file, each a background sprite with a centred icon. build reads the file,
 * loads every icon in one call, makes the sprites and records their ids and names in the shared
 * LauncherState, then placeCells lays them out through categoryBarView, which picks the first
 * shown cell, the arrow bands and the clip. Hovering a cell other than the current one puts a
 * marker on it and sets pendingCategory, which click turns into categoryChosen. The wheel and the
 * arrows scroll the view, and hover runs again at the remembered pointer.
 */
#include "view/category_bar.h"

#include "assets/skin.h"
#include "platform/picture_file.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/launcher_access.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"
#include "view/tooltip.h"

#include <QGuiApplication>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {
// Cell backgrounds lie below, the hover marker over them, the icons on top.
constexpr int kCellLayer = 0;
constexpr int kMarkerLayer = 1;
constexpr int kIconLayer = 2;
constexpr int kIconSize = 16;
// Arrows lie above everything, and placeCells never clips their layer, so they still show in the
// bands outside the cells' clip.
constexpr int kArrowLayer = 3;
constexpr int kArrowSize = 15;

// Whole cells that fit between top and the bar's foot, the foot's arrow band kept free when
// more cells follow than fit.
int cellsFitting(int count, int height, int first, int top)
{
    // If every remaining cell fits below top, no foot band is kept. Otherwise the foot band is
    // given up and at least one cell counts as fitting, even when the room is smaller than one
    // cell.
    const int room = height - top;
    if ((count - first) * CategoryBar::kCellHeight <= room)
        return count - first;
    return std::max(1, (room - kCategoryArrowBand) / CategoryBar::kCellHeight);
}
} // namespace

// Decides which cells show for a given height. first is a 0-based index, while keep is a 1-based
// category number that must stay in view, with 0 meaning none. top and bottom bound the cell area
// between the arrow bands.
CategoryBarView categoryBarView(int count, int height, int first, int keep)
{
    CategoryBarView view;
    view.bottom = height;
    // If all cells fit, the default view is returned with bottom set to the full height.
    if (count * CategoryBar::kCellHeight <= height)
        return view;
    // The top band is kept only once the view is scrolled, because only then is there anything
    // above to show.
    const auto topOf = [](int f) { return f > 0 ? kCategoryArrowBand : 0; };
    // The last scroll position: the fewest categories above that leaves the rest whole.
    int last = 0;
    // last ends as the smallest first from which every remaining cell fits, and never goes past
    // count - 1.
    while (last < count - 1 && cellsFitting(count, height, last, topOf(last)) < count - last)
        ++last;
    first = std::clamp(first, 0, last);
    // The view first moves up until category keep is not above it, then down until it is not
    // below. For example, keep 1 with first 3 walks first down to 0.
    if (keep >= 1 && keep <= count) {
        while (first > 0 && keep - 1 < first)
            --first;
        while (first < last && keep > first + cellsFitting(count, height, first, topOf(first)))
            ++first;
    }
    view.first = first;
    view.top = topOf(first);
    view.up = first > 0;
    view.down = first + cellsFitting(count, height, first, view.top) < count;
    // When more cells follow, the foot band is taken out of the cell area for the down arrow.
    view.bottom = view.down ? height - kCategoryArrowBand : height;
    return view;
}

CategoryBar::CategoryBar(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                         SpriteCanvas &canvas)
    : m_state(state), m_files(files), m_paths(paths), m_canvas(canvas),
      m_normal(skinPicture(SkinPiece::CategoryNormal)),
      m_hover(skinPicture(SkinPiece::CategoryHover)),
      m_selected(skinPicture(SkinPiece::CategorySelected)), m_arrows(skinIndicatorPictures())
{
    connect(&m_canvas, &SpriteCanvas::spriteClicked, this, &CategoryBar::click);
    connect(&m_canvas, &SpriteCanvas::leftButtonDown, this, &CategoryBar::press);
    // Steps are negated, so a wheel step of +1 scrolls up by one cell.
    connect(&m_canvas, &SpriteCanvas::wheel, this, [this](int steps) { scroll(-steps); });
}

CategoryBar::~CategoryBar() = default;

// Only the stored pictures change here. Sprites that already exist are not touched.
void CategoryBar::takeSkinPictures()
{
    m_normal = skinPicture(SkinPiece::CategoryNormal);
    m_hover = skinPicture(SkinPiece::CategoryHover);
    m_selected = skinPicture(SkinPiece::CategorySelected);
    m_arrows = skinIndicatorPictures();
}

void CategoryBar::build()
{
    // Everything is reset first, so if the file fails to open, the bar is left empty with no stale
    // ids.
    m_canvas.destroyAllSprites();
    m_state.categorySprites.clear();
    m_state.categoryIconSprites.clear();
    m_state.categoryNames.clear();
    m_iconProblems.clear();
    m_state.selection.categoryHoverSprite = 0;
    m_state.selection.selectedCategorySprite = 0;
    m_upArrow = m_downArrow = 0;
    m_tooltipCategory = 0;

    const QString file = m_paths.categoryFile();
    if (!m_files.isOpen(file) && !m_files.open(file).ok())
        return;
    // The file is made current before goTo and readField, which act on the current file.
    m_files.makeCurrent(file);
    const int count = m_files.recordCount();
    QStringList iconFiles;
    for (int n = 1; n <= count; ++n) {
        m_files.goTo(n);
        iconFiles.append(m_paths.categoryIcon(m_files.readField(CategoryIcon)));
    }
    // All icons in one read: a folder that stopped answering costs one wait.
    iconFiles.append(m_paths.categoryIcon(QStringLiteral("&Folder")));
    QStringList problems;
    const QList<QPixmap> icons = platform::iconPictures(
        iconFiles, kIconSize, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0, problems);
    // An icon that cannot be shown says why in the category's tooltip; no icon named is no fault.
    for (int n = 1; n <= count; ++n)
        m_iconProblems.append(iconFiles[n - 1].isEmpty() ? QString() : problems.value(n - 1));
    for (int n = 1; n <= count; ++n) {
        m_files.goTo(n);
        m_state.categoryNames.append(m_files.readField(CategoryName));
        // This top is provisional, since placeCells moves each cell to its scrolled place at the
        // end.
        const int top = kCellHeight * (n - 1);

        SpriteTemplate cell;
        cell.setLayer(kCellLayer);
        const bool current = n == m_state.selection.currentCategory;
        cell.setPicture(current ? m_selected : m_normal);
        const int id = m_canvas.createSprite(cell, kCellLeft, top);
        m_state.categorySprites.append(id);
        if (current) {
            m_state.selection.selectedCategorySprite = id;
            // currentCategory is 1-based. The current category also restores its last section.
            m_state.selection.currentSection = m_files.readField(CategoryLastSection).toInt();
        }

        SpriteTemplate icon;
        icon.setLayer(kIconLayer);
        icon.setPicture(icons.value(n - 1));
        if (icon.templateWidth() == 0) // a missing icon file still leaves a cell to click
            icon.setPicture(icons.constLast());
        const int w = icon.templateWidth(), h = icon.templateHeight();
        m_state.categoryIconSprites.append(
            m_canvas.createSprite(icon, kCellLeft + (kCellWidth - w) / 2, top + (kCellHeight - h) / 2));
    }
    placeCells(m_state.selection.currentCategory);
}

// value returns 0 for a number out of range, and placeCells then keeps category n in view.
void CategoryBar::select(int n)
{
    Selection &s = m_state.selection;
    m_canvas.setSpritePicture(s.selectedCategorySprite, m_normal);
    s.selectedCategorySprite = m_state.categorySprites.value(n - 1);
    m_canvas.setSpritePicture(s.selectedCategorySprite, m_selected);
    placeCells(n);
}

void CategoryBar::fitToHeight()
{
    // The cells are laid out again only when the height differs from the last placement.
    if (m_canvas.height() != m_placedHeight)
        placeCells(m_state.selection.currentCategory);
}

void CategoryBar::placeCells(int keep)
{
    const int count = int(m_state.categorySprites.size());
    // Passing the old first keeps the scroll position, and keep pulls the view just far enough to
    // show that category.
    m_view = categoryBarView(count, m_canvas.height(), m_view.first, keep);
    m_placedHeight = m_canvas.height();
    // A marker would no longer lie on the cell a click shows.
    m_canvas.destroySprite(std::exchange(m_state.selection.categoryHoverSprite, 0));
    m_state.selection.pendingCategory = 0;
    for (int n = 1; n <= count; ++n) {
        // Cells above first get tops above the band and are hidden by the clip. For example, with
        // first 2, cell 1 sits two cell heights above m_view.top.
        const int top = m_view.top + kCellHeight * (n - 1 - m_view.first);
        const int cell = m_state.categorySprites[n - 1],
                  icon = m_state.categoryIconSprites.value(n - 1);
        // An icon keeps its own left and moves with its cell, centred vertically.
        m_canvas.moveSprite(icon, m_canvas.spriteLeft(icon),
                            top + (kCellHeight - m_canvas.spriteHeight(icon)) / 2);
        m_canvas.moveSprite(cell, kCellLeft, top);
    }
    // The clip is set only when the view scrolls. When every cell fits, an empty rectangle is
    // passed.
    const QRect cells = m_view.up || m_view.down
                            ? QRect(0, m_view.top, m_canvas.width(), m_view.bottom - m_view.top)
                            : QRect();
    for (const int layer : {kCellLayer, kMarkerLayer, kIconLayer})
        m_canvas.setLayerClip(layer, cells);
    // m_arrows[0] is the up picture and m_arrows[2] the down one. Each is centred in its band, and
    // the +1 rounds the lower one half a pixel down.
    showArrow(m_upArrow, m_view.up, (kCategoryArrowBand - kArrowSize) / 2, m_arrows[0]);
    showArrow(m_downArrow, m_view.down, m_view.bottom + (kCategoryArrowBand - kArrowSize + 1) / 2,
              m_arrows[2]);
    LauncherAccess::itemsChanged(m_canvas);
}

// Creates, moves or removes one arrow. id is taken by reference, so m_upArrow or m_downArrow
// follows it.
void CategoryBar::showArrow(int &id, bool shown, int y, const QPixmap &picture)
{
    const int x = kCellLeft + (kCellWidth - kArrowSize) / 2;
    if (!shown) {
        m_canvas.destroySprite(id);
        id = 0;
    } else if (id == 0) {
        SpriteTemplate arrow;
        arrow.setLayer(kArrowLayer);
        arrow.setPicture(picture);
        id = m_canvas.createSprite(arrow, x, y);
    } else {
        m_canvas.moveSprite(id, x, y);
    }
}

void CategoryBar::scroll(int cells)
{
    const int count = int(m_state.categorySprites.size());
    // No keep is passed, so the wanted first is only clamped. Scrolling past either end returns
    // here unchanged.
    const CategoryBarView wanted = categoryBarView(count, m_canvas.height(), m_view.first + cells);
    if (wanted.first == m_view.first)
        return;
    m_view = wanted;
    // The pointer is copied because clearHover resets it.
    const std::optional<QPoint> pointer = m_pointer;
    clearHover();
    // m_view already holds the new first, which placeCells reuses as its starting point.
    placeCells(0); // the user scrolls the shown category out of view if they like
    if (pointer)   // the cell under the pointer is another one now
        hover(pointer->x(), pointer->y());
}

void CategoryBar::press(int x, int y)
{
    const int arrowLeft = kCellLeft + (kCellWidth - kArrowSize) / 2;
    // Only presses in the arrow column count. A press above top hits the up band, and a press at
    // or below bottom hits the down band.
    if (x < arrowLeft || x >= arrowLeft + kArrowSize)
        return;
    if (m_view.up && y < m_view.top)
        scroll(-1);
    else if (m_view.down && y >= m_view.bottom)
        scroll(1);
}

void CategoryBar::hover(int x, int y)
{
    Selection &s = m_state.selection;
    m_pointer = QPoint(x, y);
    int hovered = 0;
    bool made = false;
    for (int n = 1; n <= m_state.categorySprites.size(); ++n) {
        const int id = m_state.categorySprites[n - 1];
        const int l = m_canvas.spriteLeft(id), t = m_canvas.spriteTop(id);
        // Cell bounds are inclusive on the right and bottom. Cells clipped outside the visible
        // band cannot be hovered.
        if (x < l || x > l + kCellWidth || y < t || y > t + kCellHeight || y < m_view.top ||
            y >= m_view.bottom)
            continue;
        m_canvas.destroySprite(s.categoryHoverSprite);
        s.categoryHoverSprite = 0;
        // The current category gets no marker, and clicking it chooses nothing.
        if (n == s.currentCategory) {
            s.pendingCategory = 0;
        } else {
            SpriteTemplate marker;
            marker.setLayer(kMarkerLayer);
            marker.setPicture(m_hover);
            s.categoryHoverSprite = m_canvas.createSprite(marker, l, t);
            s.pendingCategory = n;
            made = true;
        }
        hovered = n;
        break;
    }
    // The tooltip is redone only when the hovered cell changes. If showTooltip fails,
    // m_tooltipCategory stays 0, so the next move tries again.
    if (hovered != m_tooltipCategory) {
        m_tooltipCategory = 0;
        if (hovered == 0) {
            QToolTip::hideText();
        } else {
            const int id = m_state.categorySprites[hovered - 1];
            const QRect cell(m_canvas.spriteLeft(id), m_canvas.spriteTop(id), kCellWidth,
                             kCellHeight);
            // While a button is held nothing shows; the next move tries again.
            QString text = m_state.categoryNames.value(hovered - 1);
            if (const QString problem = m_iconProblems.value(hovered - 1); !problem.isEmpty())
                text += QStringLiteral("\n（图标无法显示：%1）").arg(problem);
            if (showTooltip(m_canvas, cell, text, TooltipPlace::Beside))
                m_tooltipCategory = hovered;
            else
                QToolTip::hideText();
        }
    }
    // This clears any marker left when the pointer is on no cell or on the current one.
    if (!made && s.categoryHoverSprite != 0) {
        m_canvas.destroySprite(s.categoryHoverSprite);
        s.categoryHoverSprite = 0;
    }
    if (hovered == 0)
        s.pendingCategory = 0;
}

void CategoryBar::clearHover()
{
    // The pointer left the bar: back on a cell, its name shows again.
    if (std::exchange(m_tooltipCategory, 0) != 0)
        QToolTip::hideText();
    m_pointer.reset();
    m_canvas.destroySprite(m_state.selection.categoryHoverSprite);
    m_state.selection.categoryHoverSprite = 0;
    m_state.selection.pendingCategory = 0;
}

void CategoryBar::click()
{
    // A click chooses only the cell hover marked.
    if (const int p = m_state.selection.pendingCategory; p != 0)
        emit categoryChosen(p);
}
