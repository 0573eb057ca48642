/*
 * Keeps the section tabs on the strip canvas. build reads one title per record of the open section
 * file and makes a tab sprite and a centred title sprite for each. drawTabPictures renders the tab
 * looks for a given width and hands them to every tab. stackTabs moves tabs and titles to the
 * places the tab layout gives and returns the grid's rectangle. hover and click turn pointer input
 * into hover looks and the sectionChosen signal. Section numbers start at 1 while the sprite lists
 * start at 0, so section i's tab is sectionTabSprites[i - 1]. The selection and hover state live
 * in the shared LauncherState.
 */
#include "view/section_tabs.h"

#include "assets/skin.h"
#include "assets/skin_palette.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/launcher_access.h"
#include "view/look.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"
#include "view/tab_layout.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <utility>

namespace {
constexpr int kTabLayer = 0;
constexpr int kTitleLayer = 1;
// Room kept free between a title and each end of its tab, the tab's border included.
constexpr int kTitleInset = 6;
} // namespace

QString fitTabTitle(const QString &title, const QFont &font, int tabWidth)
{
    // The text gets the tab's width less an inset at each end, never below zero: a 100 px tab
    // leaves 88 px for its title.
    return QFontMetrics(font).elidedText(title, Qt::ElideRight,
                                         std::max(0, tabWidth - 2 * kTitleInset));
}

SectionTabs::SectionTabs(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                         SpriteCanvas &strip)
    : m_state(state), m_files(files), m_paths(paths), m_strip(strip),
      m_source(skinImage(SkinPiece::TabSource, qGuiApp->devicePixelRatio()))
{
    // Every click on any sprite of the strip arrives here; click picks out the tab and title
    // sprites.
    connect(&m_strip, &SpriteCanvas::spriteClicked, this, &SectionTabs::click);
}

SectionTabs::~SectionTabs() = default;

void SectionTabs::takeSkinPictures()
{
    // The pictures are nulled so that the next drawTabPictures cannot take its early return, even
    // at an unchanged width.
    m_source = skinImage(SkinPiece::TabSource, qGuiApp->devicePixelRatio());
    for (QPixmap &picture : m_pictures)
        picture = QPixmap();
}

void SectionTabs::drawTabPictures(int width)
{
    // tabWidth() is read from the pictures already drawn, so the same width with pictures present
    // means nothing has changed.
    if (width == tabWidth() && !m_pictures[0].isNull())
        return;
    for (const TabLook look : {TabLook::Normal, TabLook::Hover, TabLook::Selected})
        m_pictures[int(look)] = QPixmap::fromImage(skinTabPicture(m_source, width, look));
    // A new width changes how much of each title fits, so every title is shortened again from its
    // whole text; value() gives an empty title where none was read.
    for (int i = 1; i <= m_state.sectionTabSprites.size(); ++i) {
        showLook(i);
        m_strip.setSpriteText(m_state.sectionTitleSprites[i - 1],
                              fitTabTitle(m_titles.value(i - 1), ShortcutGrid::titleFont(), width));
    }
}

void SectionTabs::showLook(int i)
{
    // The open section wins over hover, so hovering the open tab keeps its selected look.
    const TabLook look = i == m_state.selection.currentSection ? TabLook::Selected
                         : i == m_state.selection.hoveredTab   ? TabLook::Hover
                                                               : TabLook::Normal;
    m_strip.setSpritePicture(m_state.sectionTabSprites.value(i - 1), m_pictures[int(look)]);
}

void SectionTabs::clear()
{
    m_strip.destroySprites(m_state.sectionTabSprites);
    m_strip.destroySprites(m_state.sectionTitleSprites);
    // Hover numbers refer to tabs that no longer exist, so hover is reset along with them.
    m_state.selection.hoveredTab = 0;
    m_titles.clear();
    LauncherAccess::itemsChanged(m_strip);
}

void SectionTabs::build()
{
    clear();

    SpriteTemplate tab;
    tab.setLayer(kTabLayer);
    tab.setPicture(m_pictures[int(TabLook::Normal)]);
    SpriteTemplate title;
    title.setLayer(kTitleLayer);
    title.setFont(ShortcutGrid::titleFont());
    title.setTextColour(QColor::fromRgb(look::skin().text));

    // Records are numbered from 1 (goTo(m)), so the loop follows the section numbering; the
    // positions set here are provisional until stackTabs moves the sprites.
    const int count = m_files.recordCount();
    for (int m = 1; m <= count; ++m) {
        m_files.goTo(m);
        // Tabs start one pitch apart from y = 1: with a pitch of 20, tab 3 is made at y = 41.
        const int y = 1 + kTabPitch * (m - 1);
        m_state.sectionTabSprites.append(m_strip.createSprite(tab, 1, y));
        m_titles.append(m_files.readField(SectionTitle));
        title.setText(
            fitTabTitle(m_titles.last(), ShortcutGrid::titleFont(), tabWidth()));
        // The title is centred on the strip horizontally and on the tab's height vertically.
        m_state.sectionTitleSprites.append(m_strip.createSprite(
            title, 1 + (m_strip.width() - title.templateWidth()) / 2, y + (kTabHeight - title.templateHeight()) / 2));
    }
}

QRect SectionTabs::stackTabs(const QRect &strip, QSize window)
{
    QList<QSize> titleSizes;
    // Sizes are gathered in tab order so that index i of the layout's result matches sprite i.
    for (int id : std::as_const(m_state.sectionTitleSprites))
        titleSizes.append({m_strip.spriteWidth(id), m_strip.spriteHeight(id)});
    // The global stackTabs does the layout; this method only applies its positions and then
    // refreshes each tab's look.
    const TabStack stack = ::stackTabs(m_state.selection.currentSection, titleSizes, strip, window);
    for (int i = 0; i < stack.tabs.size(); ++i) {
        m_strip.moveSprite(m_state.sectionTabSprites[i], stack.tabs[i].x(), stack.tabs[i].y());
        m_strip.moveSprite(m_state.sectionTitleSprites[i], stack.titles[i].x(), stack.titles[i].y());
        showLook(i + 1);
    }
    LauncherAccess::itemsChanged(m_strip);
    return stack.grid;
}

void SectionTabs::hover(int x, int y)
{
    // No hover change while a button is held down, or when there are no tabs to hover.
    if (m_state.pressedButton != 0 || m_state.sectionTabSprites.isEmpty())
        return;
    QList<QPoint> tabs;
    for (int id : std::as_const(m_state.sectionTabSprites))
        tabs.append({m_strip.spriteLeft(id), m_strip.spriteTop(id)});
    // tabAt gives a 1-based tab number, or 0 when the point is over none.
    const int i = tabAt({x, y}, tabs, tabWidth());
    if (i == m_state.selection.hoveredTab)
        return;
    // The old hovered tab is drawn in its own look first, so that two tabs never both show as
    // hovered.
    clearHover();
    if (i == 0)
        return;
    m_state.selection.hoveredTab = i;
    showLook(i);
}

void SectionTabs::clearHover()
{
    int &hovered = m_state.selection.hoveredTab;
    if (hovered == 0)
        return;
    // hoveredTab is zeroed before showLook, so the old tab is drawn as selected or plain rather
    // than hovered.
    const int was = std::exchange(hovered, 0);
    showLook(was);
}

void SectionTabs::click(int sprite)
{
    // While menuOpen is 1, clicks on tabs are ignored.
    if (m_state.view.menuOpen == 1)
        return;
    // A click on a tab's title counts as a click on that tab; sprites that belong to neither list
    // emit nothing.
    qsizetype m = m_state.sectionTabSprites.indexOf(sprite);
    if (m < 0)
        m = m_state.sectionTitleSprites.indexOf(sprite);
    if (m >= 0)
        emit sectionChosen(int(m) + 1);
}
