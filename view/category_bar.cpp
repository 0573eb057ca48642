#include "view/category_bar.h"

#include "assets/skin.h"
#include "platform/sprite_canvas.h"
#include "platform/sprite_template.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QCursor>
#include <QIcon>
#include <QToolTip>

namespace {
// Cell backgrounds lie below, the hover marker over them, the icons on top.
constexpr int kCellLayer = 0;
constexpr int kMarkerLayer = 1;
constexpr int kIconLayer = 2;
constexpr int kIconSize = 16;
} // namespace

CategoryBar::CategoryBar(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                         platform::SpriteCanvas &canvas)
    : m_state(state), m_files(files), m_paths(paths), m_canvas(canvas),
      m_normal(skinPicture(SkinPiece::CategoryNormal)), m_hover(skinPicture(SkinPiece::CategoryHover)),
      m_selected(skinPicture(SkinPiece::CategorySelected))
{
    connect(&m_canvas, &platform::SpriteCanvas::spriteClicked, this, &CategoryBar::click);
}

CategoryBar::~CategoryBar() = default;

void CategoryBar::build()
{
    m_canvas.destroyAllSprites();
    m_state.categorySprites.clear();
    m_state.categoryIconSprites.clear();
    m_state.categoryNames.clear();
    m_state.selection.categoryHoverSprite = 0;
    m_state.selection.selectedCategorySprite = 0;
    m_tooltipCategory = 0;

    const QString file = m_paths.categoryFile();
    if (!m_files.isOpen(file) && !m_files.open(file).ok())
        return;
    m_files.makeCurrent(file);
    const int count = m_files.recordCount();
    for (int n = 1; n <= count; ++n) {
        m_files.goTo(n);
        m_state.categoryNames.append(m_files.readField(CategoryName));
        const int top = kCellHeight * (n - 1);

        platform::SpriteTemplate cell;
        cell.setLayer(kCellLayer);
        const bool current = n == m_state.selection.currentCategory;
        cell.setPicture(current ? m_selected : m_normal);
        const int id = m_canvas.createSprite(cell, kCellLeft, top);
        m_state.categorySprites.append(id);
        if (current) {
            m_state.selection.selectedCategorySprite = id;
            m_state.selection.currentSection = m_files.readField(CategoryLastSection).toInt();
        }

        const QString iconFile = m_paths.categoryIcon(m_files.readField(CategoryIcon));
        platform::SpriteTemplate icon;
        icon.setLayer(kIconLayer);
        icon.setPicture(QIcon(iconFile).pixmap(kIconSize, kIconSize));
        if (icon.templateWidth() == 0) // a missing icon file still leaves a cell to click
            icon.setPicture(QIcon(m_paths.categoryIcon(QStringLiteral("&Folder"))).pixmap(kIconSize, kIconSize));
        const int w = icon.templateWidth(), h = icon.templateHeight();
        m_state.categoryIconSprites.append(
            m_canvas.createSprite(icon, kCellLeft + (kCellWidth - w) / 2, top + (kCellHeight - h) / 2));
    }
}

void CategoryBar::select(int n)
{
    Selection &s = m_state.selection;
    m_canvas.setSpritePicture(s.selectedCategorySprite, m_normal);
    s.selectedCategorySprite = m_state.categorySprites.value(n - 1);
    m_canvas.setSpritePicture(s.selectedCategorySprite, m_selected);
}

void CategoryBar::hover(int x, int y)
{
    Selection &s = m_state.selection;
    int hovered = 0;
    bool made = false;
    for (int n = 1; n <= m_state.categorySprites.size(); ++n) {
        const int id = m_state.categorySprites[n - 1];
        const int l = m_canvas.spriteLeft(id), t = m_canvas.spriteTop(id);
        if (x < l || x > l + kCellWidth || y < t || y > t + kCellHeight)
            continue;
        m_canvas.destroySprite(s.categoryHoverSprite);
        s.categoryHoverSprite = 0;
        if (n == s.currentCategory) {
            s.pendingCategory = 0;
        } else {
            platform::SpriteTemplate marker;
            marker.setLayer(kMarkerLayer);
            marker.setPicture(m_hover);
            s.categoryHoverSprite = m_canvas.createSprite(marker, l, t);
            s.pendingCategory = n;
            made = true;
        }
        hovered = n;
        break;
    }
    if (hovered != m_tooltipCategory) {
        if (hovered == 0)
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), m_state.categoryNames.value(hovered - 1), &m_canvas);
        m_tooltipCategory = hovered;
    }
    if (!made && s.categoryHoverSprite != 0) {
        m_canvas.destroySprite(s.categoryHoverSprite);
        s.categoryHoverSprite = 0;
    }
    if (hovered == 0)
        s.pendingCategory = 0;
}

void CategoryBar::clearHover()
{
    m_canvas.destroySprite(m_state.selection.categoryHoverSprite);
    m_state.selection.categoryHoverSprite = 0;
    m_state.selection.pendingCategory = 0;
}

void CategoryBar::click()
{
    if (const int p = m_state.selection.pendingCategory; p != 0)
        emit categoryChosen(p);
}
