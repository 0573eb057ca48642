#include "view/section_tabs.h"

#include "assets/skin.h"
#include "platform/sprite_canvas.h"
#include "platform/sprite_template.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/shortcut_grid.h"
#include "view/tab_layout.h"

namespace {
constexpr int kTabLayer = 0;
constexpr int kTitleLayer = 1;
} // namespace

SectionTabs::SectionTabs(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                         platform::SpriteCanvas &strip)
    : m_state(state), m_files(files), m_paths(paths), m_strip(strip), m_source(skinImage(SkinPiece::TabSource))
{
    connect(&m_strip, &platform::SpriteCanvas::spriteClicked, this, &SectionTabs::click);
}

SectionTabs::~SectionTabs() = default;

void SectionTabs::drawTabPictures(int width)
{
    if (width == m_normal.width() && !m_normal.isNull())
        return;
    m_normal = QPixmap::fromImage(skinTabPicture(m_source, width, false));
    m_hover = QPixmap::fromImage(skinTabPicture(m_source, width, true));
    for (int i = 1; i <= m_state.sectionTabSprites.size(); ++i)
        m_strip.setSpritePicture(m_state.sectionTabSprites[i - 1], i == m_state.selection.hoveredTab ? m_hover : m_normal);
}

void SectionTabs::build()
{
    m_strip.destroySprites(m_state.sectionTabSprites);
    m_strip.destroySprites(m_state.sectionTitleSprites);
    m_state.selection.hoveredTab = 0;

    platform::SpriteTemplate tab;
    tab.setLayer(kTabLayer);
    tab.setPicture(m_normal);
    platform::SpriteTemplate title;
    title.setLayer(kTitleLayer);
    title.setFont(ShortcutGrid::titleFont());
    title.setTextColour(Qt::black);

    const int count = m_files.recordCount();
    for (int m = 1; m <= count; ++m) {
        m_files.goTo(m);
        const int y = 1 + kTabPitch * (m - 1);
        m_state.sectionTabSprites.append(m_strip.createSprite(tab, 1, y));
        title.setText(m_files.readField(SectionTitle));
        m_state.sectionTitleSprites.append(m_strip.createSprite(
            title, 1 + (m_strip.width() - title.templateWidth()) / 2, y + (kTabHeight - title.templateHeight()) / 2));
    }
}

QRect SectionTabs::stackTabs(const QRect &strip, QSize window)
{
    QList<QSize> titleSizes;
    for (int id : std::as_const(m_state.sectionTitleSprites))
        titleSizes.append({m_strip.spriteWidth(id), m_strip.spriteHeight(id)});
    const TabStack stack = ::stackTabs(m_state.selection.currentSection, titleSizes, strip, window);
    for (int i = 0; i < stack.tabs.size(); ++i) {
        m_strip.moveSprite(m_state.sectionTabSprites[i], stack.tabs[i].x(), stack.tabs[i].y());
        m_strip.moveSprite(m_state.sectionTitleSprites[i], stack.titles[i].x(), stack.titles[i].y());
    }
    return stack.grid;
}

void SectionTabs::hover(int x, int y)
{
    if (m_state.pressedButton != 0 || m_state.sectionTabSprites.isEmpty())
        return;
    QList<QPoint> tabs;
    for (int id : std::as_const(m_state.sectionTabSprites))
        tabs.append({m_strip.spriteLeft(id), m_strip.spriteTop(id)});
    const int i = tabAt({x, y}, tabs, m_normal.width());
    if (i == m_state.selection.hoveredTab)
        return;
    clearHover();
    if (i == 0)
        return;
    m_state.selection.hoveredTab = i;
    m_strip.setSpritePicture(m_state.sectionTabSprites[i - 1], m_hover);
}

void SectionTabs::clearHover()
{
    int &hovered = m_state.selection.hoveredTab;
    if (hovered == 0)
        return;
    m_strip.setSpritePicture(m_state.sectionTabSprites.value(hovered - 1), m_normal);
    hovered = 0;
}

void SectionTabs::click(int sprite)
{
    if (m_state.view.menuOpen == 1)
        return;
    qsizetype m = m_state.sectionTabSprites.indexOf(sprite);
    if (m < 0)
        m = m_state.sectionTitleSprites.indexOf(sprite);
    if (m >= 0)
        emit sectionChosen(int(m) + 1);
}
