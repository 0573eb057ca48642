#pragma once

#include "view/launcher_state.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QStringList>

class QFont;

class DataPaths;
class RecordFileService;
class SpriteCanvas;

// The title as a tab `tabWidth` wide shows it: whole, or cut with "…" so that it stays clear of
// the tab's ends.
QString fitTabTitle(const QString &title, const QFont &font, int tabWidth);

// The tabs of the current category's sections, stacked like an accordion around the grid:
// tabs 1 to M at the top of the strip, the grid below tab M, the others at the strip's bottom.
class SectionTabs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionTabs)

public:
    SectionTabs(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                SpriteCanvas &strip);
    ~SectionTabs() override;

    // Takes the tab source of the look now chosen; the next drawTabPictures draws from it.
    void takeSkinPictures();
    // Draws the normal and hover tab pictures for a strip this wide and gives them to the tabs.
    void drawTabPictures(int width);
    // Removes every tab and title.
    void clear();
    // Makes one tab and title per record of the open section file.
    void build();
    // Places tabs and titles for the current section; returns where the grid goes, in main
    // window coordinates (strip is the strip's rectangle there).
    QRect stackTabs(const QRect &strip, QSize window);

    void hover(int x, int y);
    void clearHover();
    // Section m's whole title, as its record holds it.
    QString title(int m) const { return m_titles.value(m - 1); }

signals:
    void sectionChosen(int m);

private:
    void click(int sprite);
    // Tab i in the look it has now: open, hovered or plain.
    void showLook(int i);

    LauncherState &m_state;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    SpriteCanvas &m_strip;
    QImage m_source;
    QPixmap m_pictures[3]; // by TabLook
    int tabWidth() const { return int(m_pictures[0].deviceIndependentSize().width()); }
    QStringList m_titles;  // whole titles; the tabs show them shortened to fit
};
