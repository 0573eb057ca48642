#pragma once

#include "view/grid_metrics.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// What is shown now: the category and section, and what the pointer marks. Fields are 0 when
// unset; numbers of categories, sections and shortcuts are 1-based record numbers.
struct Selection
{
    int selectedCategorySprite = 0; // background sprite of the category shown
    int categoryHoverSprite = 0;    // hover marker on the category bar
    int currentCategory = 0;        // N
    int currentSection = 0;         // M
    int pendingCategory = 0;        // category a click on the bar will show
    int hoveredTab = 0;             // tab drawn in its hover look
    int hoveredShortcut = 0;        // shortcut under the pointer
    int focusedShortcut = 0;        // shortcut the keyboard acts on
};

struct ViewState
{
    int defaultTitleColour = 0; // 0x00BBGGRR, given to new shortcuts
    int hoverTitleColour = 0;   // 0x00BBGGRR, title under the pointer
    int dropTarget = 0;         // shortcut framed as drop target during a drag
    int tooltipTicks = 0;
    int viewMode = 0;   // 1 to 5
    int sideBySide = 0; // 1: several shortcuts share a row; 2: one per row
    int selectedShortcut = 0;
    int hoverSuspended = 0; // while not 0 the hover mark does not follow the pointer
    int scrollAnchor = 0;   // top of icon 1 when last recorded
    int menuOpen = 0;       // 1 while a context menu is open
    int resultTooltipTicks = 0;
    int popupMenuHeight = 0; // estimated height of the main pop-up menu
};

// Everything the views are built from, kept in one place that commands receive. The sprite
// lists name sprites on the main window's canvases; entry k - 1 of a list belongs to record k
// of its file: categories of the category file, sections of the current section file,
// shortcuts of the current shortcut file.
struct LauncherState
{
    Selection selection;
    ViewState view;

    QStringList categoryNames;
    QList<int> categorySprites;
    QList<int> categoryIconSprites;
    QList<int> sectionTabSprites;
    QList<int> sectionTitleSprites;
    QList<int> shortcutIconSprites;
    QList<int> shortcutTitleSprites; // view modes 1, 3 and 5 only
    QStringList fullTitles;          // one shortcut per row: titles before fitting
    // Pixel widths of "汉" and "w" in the title font; measured when titles are first fitted, since
    // loading the font costs megabytes that should not add to the record key's derivation.

    GridMetrics metrics;
    int upIndicator = 0; // sprite ids on the grid, 0 when not shown
    int downIndicator = 0;
    int autoScrollDirection = 0; // 0 none, 1 up, 2 down
    int pressedButton = 0;       // bottom-bar button held down, 0 for none
    bool pressActive = false;    // a left press on a marked shortcut is held
    QString tooltipText;         // the grid's remembered tooltip, empty for none
};

// Colours are stored as 0x00BBGGRR numbers: "255" is red.
inline QColor colourFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
