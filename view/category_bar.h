#pragma once

#include "view/launcher_state.h"

#include <QObject>
#include <QPixmap>

class DataPaths;
class RecordFileService;
namespace platform {
class SpriteCanvas;
}

// The category cells down the window's left edge: one 31 × 39 cell per category with its icon,
// a hover marker over the cell a click would show, and the category's name as a tooltip.
class CategoryBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryBar)

public:
    static constexpr int kCellLeft = 8;
    static constexpr int kCellWidth = 31;
    static constexpr int kCellHeight = 39;

    CategoryBar(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                platform::SpriteCanvas &canvas);
    ~CategoryBar() override;

    // Rebuilds the cells from the open category file; the current category's cell is selected
    // and its last shown section becomes the current section.
    void build();
    // Moves the selected look to category n.
    void select(int n);

    void hover(int x, int y);
    // The marker goes (the pointer left the bar).
    void clearHover();

signals:
    // A click asked for this category to be shown.
    void categoryChosen(int n);

private:
    void click();

    LauncherState &m_state;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    platform::SpriteCanvas &m_canvas;
    QPixmap m_normal, m_hover, m_selected;
    int m_tooltipCategory = 0;
};
