#pragma once

#include "view/launcher_state.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QStringList>

#include <array>
#include <optional>

class DataPaths;
class RecordFileService;
class SpriteCanvas;

// Which cells of the category bar show when more categories exist than fit its height.
struct CategoryBarView
{
    int first = 0;  // categories scrolled away above the first cell shown
    int top = 0;    // y of the first cell shown; the band above it holds the up arrow
    int bottom = 0; // y below which the band of the down arrow begins (the bar's height without it)
    bool up = false; // more categories above
    bool down = false;
};

// The view of count cells in a bar height pixels high, scrolled by first categories (corrected
// into range) and moved the least so that category `keep` (1-based, 0 for none) shows whole.
// Everything fits: no arrows, cells from the top. Otherwise each arrow takes a band
// kCategoryArrowBand high at its end of the bar while there is more that way.
inline constexpr int kCategoryArrowBand = 18;
CategoryBarView categoryBarView(int count, int height, int first, int keep = 0);

// The category cells down the window's left edge: one 31 × 39 cell per category with its icon,
// a hover marker over the cell a click would show, and the category's name as a tooltip. When
// the categories do not fit, the wheel scrolls the cells and arrows like the grid's show that
// more lie above or below; a click on an arrow scrolls by one cell.
class CategoryBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryBar)

public:
    static constexpr int kCellLeft = 8;
    static constexpr int kCellWidth = 31;
    static constexpr int kCellHeight = 39;

    CategoryBar(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                SpriteCanvas &canvas);
    ~CategoryBar() override;

    // Takes the skin pictures of the look now chosen; the next build shows them.
    void takeSkinPictures();
    // Rebuilds the cells from the open category file; the current category's cell is selected
    // and its last shown section becomes the current section.
    void build();
    // Moves the selected look to category n and scrolls it into view.
    void select(int n);
    // After a resize: places the cells for the bar's new height, the shown category in view.
    void fitToHeight();
    // Scrolls by whole cells, negative towards the first category.
    void scroll(int cells);
    const CategoryBarView &view() const { return m_view; }

    void hover(int x, int y);
    // The marker goes (the pointer left the bar).
    void clearHover();

signals:
    // A click asked for this category to be shown.
    void categoryChosen(int n);

private:
    void click();
    void press(int x, int y);
    // Places the cells, scrolled so that category keep (0 for none) shows whole.
    void placeCells(int keep);
    void showArrow(int &id, bool shown, int y, const QPixmap &picture);

    LauncherState &m_state;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    SpriteCanvas &m_canvas;
    QPixmap m_normal, m_hover, m_selected;
    std::array<QPixmap, 4> m_arrows;
    int m_upArrow = 0, m_downArrow = 0;
    CategoryBarView m_view;
    int m_tooltipCategory = 0;
    QStringList m_iconProblems; // why each category's icon is not shown; empty when it is
    int m_placedHeight = -1;
    std::optional<QPoint> m_pointer; // where the pointer is while it is over the bar
};
