#pragma once

#include "view/launcher_state.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRect>

class DataPaths;
class RecordFileService;
namespace platform {
class SpriteCanvas;
}

// The tabs of the current category's sections, stacked like an accordion around the grid:
// tabs 1 to M at the top of the strip, the grid below tab M, the others at the strip's bottom.
class SectionTabs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionTabs)

public:
    SectionTabs(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                platform::SpriteCanvas &strip);
    ~SectionTabs() override;

    // Draws the normal and hover tab pictures for a strip this wide and gives them to the tabs.
    void drawTabPictures(int width);
    // Makes one tab and title per record of the open section file.
    void build();
    // Places tabs and titles for the current section; returns where the grid goes, in main
    // window coordinates (strip is the strip's rectangle there).
    QRect stackTabs(const QRect &strip, QSize window);

    void hover(int x, int y);
    void clearHover();

signals:
    void sectionChosen(int m);

private:
    void click(int sprite);

    LauncherState &m_state;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    platform::SpriteCanvas &m_strip;
    QImage m_source;
    QPixmap m_normal, m_hover;
};
