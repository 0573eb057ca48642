#include "app/main_window.h"

#include "app/resize_handle.h"
#include "app/skin_button.h"
#include "app/window_place.h"
#include "assets/skin.h"
#include "assets/skin_palette.h"
#include "store/settings.h"
#include "view/bottom_bar.h"
#include "view/category_bar.h"
#include "view/look.h"
#include "view/section_tabs.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"
#include "view/tab_layout.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

namespace {
// Skin pixels of this colour lie outside the window's shape.
const QColor kShapeColour = QColor::fromRgb(kSkinKeyColour);

// The skin picture of each piece, in the order of MainWindow::Piece.
constexpr SkinPiece kPiecePictures[] = {SkinPiece::TopLeft,    SkinPiece::TopEdge,     SkinPiece::TopRight,
                                        SkinPiece::CategoryBar, SkinPiece::RightEdge,  SkinPiece::BottomLeft,
                                        SkinPiece::BottomEdge, SkinPiece::BottomRight};
// How long a size must stay the same before a resize run by the window manager counts as ended.
constexpr int kResizeSettleMs = 250;
} // namespace

// Made on top, the level the settings usually hold: changing the level of a shown window
// re-creates it, which costs a round of the window system at every start.
MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Kandrelo"));
    setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    setMaximumSize(kMaxWindowWidth, kMaxWindowHeight);

    // Later children lie above earlier ones: the corners above the edges, the category bar
    // above the top-left corner it overlaps by a row, the grid above the tab strip.
    for (int i :
         {TopEdge, TopLeft, TopRight, RightEdge, BottomEdge, BottomLeft, BottomRight, CategoryBar})
        m_pieces[i] = new SpriteCanvas(this);
    // The strip's skin is its ground colour alone; a picture of it would only cost memory.
    m_tabStrip = new SpriteCanvas(this);
    m_grid = new SpriteCanvas(this);
    showSkin();

    m_minimise = new SkinButton(SkinPiece::MinimiseButton, SkinPiece::MinimiseButtonHover,
                                SkinPiece::MinimiseButtonPressed, QStringLiteral("最小化"), this);
    m_special = new SkinButton(SkinPiece::SpecialButton, SkinPiece::SpecialButtonHover,
                               SkinPiece::SpecialButtonPressed, QStringLiteral("搜索"), this);
    m_close = new SkinButton(SkinPiece::CloseButton, SkinPiece::CloseButtonHover, SkinPiece::CloseButtonPressed,
                             QStringLiteral("关闭"), this);
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);

    const Qt::Edges edges[8] = {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge,
                                Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
    for (int i = 0; i < 8; ++i) {
        m_handles[i] = new ResizeHandle(edges[i], this);
        connect(m_handles[i], &ResizeHandle::resizeFinished, this, [this] { layoutMainWindow(false); });
        connect(m_handles[i], &ResizeHandle::systemResizeStarted, this, [this] {
            m_systemResize = true;
            m_resizeSettle.start();
        });
    }
    // The window manager sends no end of its resize: the size has settled when it has not
    // changed for a while. Only then is the window laid out in full and the size saved.
    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(kResizeSettleMs);
    connect(&m_resizeSettle, &QTimer::timeout, this, [this] {
        m_systemResize = false;
        layoutMainWindow(false);
    });

    // Several size changes in one go (a drag, the window manager) give one full layout.
    m_fullLayout.setSingleShot(true);
    m_fullLayout.setInterval(0);
    connect(&m_fullLayout, &QTimer::timeout, this, [this] { layoutMainWindow(false); });

    resize(260, 500);
    layoutMainWindow(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::showSkin()
{
    const SkinColours &skin = look::skin();
    for (int i = 0; i < int(std::size(kPiecePictures)); ++i) {
        m_pieces[i]->setBackgroundColour(QColor::fromRgb(skin.frameGround));
        m_pieces[i]->setBackgroundPicture(skinPicture(kPiecePictures[i]));
    }
    m_tabStrip->setBackgroundColour(QColor::fromRgb(skin.stripGround));
    // The grid's ground is the section's (ShortcutGrid::showBackdrop) once a section is shown.
    m_grid->setBackgroundColour(QColor::fromRgb(skin.gridGround));
}

LauncherCanvases MainWindow::canvases() const
{
    return {m_pieces[CategoryBar], m_tabStrip, m_grid, m_pieces[BottomLeft], m_pieces[BottomEdge]};
}

void MainWindow::setLauncher(Launcher *launcher)
{
    m_launcher = launcher;
    m_launcher->setWindowLayout([this](bool partial) { layoutMainWindow(partial); });
    wireFrameEvents();
}

void MainWindow::applySettings(const StoredSettings &settings)
{
    setAlwaysOnTop(settings.alwaysOnTop);
    resize(settings.windowWidth, settings.windowHeight);
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QPoint saved(settings.windowLeft, settings.windowTop);
    const QSize size(settings.windowWidth, settings.windowHeight);
    move(primary ? windowPlace(saved, size, screens, primary->availableGeometry()) : saved);
}

void MainWindow::setAlwaysOnTop(bool on)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a flag may re-create the native window, which hides it.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setVisible(visible);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closing();
}

bool MainWindow::resizingByHand() const
{
    return std::any_of(m_handles.begin(), m_handles.end(), [](const ResizeHandle *h) { return h->isDragging(); });
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_windowReady)
        return;
    // While a border is dragged only the pieces move; the rest follows when the drag ends.
    if (resizingByHand()) {
        layoutMainWindow(true);
    } else if (m_systemResize) {
        layoutMainWindow(true);
        m_resizeSettle.start();
    } else {
        m_fullLayout.start();
    }
}

void MainWindow::layoutMainWindow(bool partial)
{
    const QSize s = size();
    const SkinGeometry g = skinGeometry(s);
    int section = 0, sections = 0;
    if (m_launcher) {
        m_launcher->tabs().drawTabPictures(g.tabStrip.width() - 2);
        m_launcher->tabs().stackTabs(g.tabStrip, s);
        section = m_launcher->state().selection.currentSection;
        sections = m_launcher->sectionCount();
    }

    const QRect rects[PieceCount] = {g.topLeft, g.topEdge, g.topRight, g.categoryBar,
                                     g.rightEdge, g.bottomLeft, g.bottomEdge, g.bottomRight};
    for (int i = 0; i < PieceCount; ++i) {
        m_pieces[i]->setGeometry(rects[i]);
        m_pieces[i]->setVisible(!rects[i].isEmpty());
    }
    if (m_launcher)
        m_launcher->categoryBar().fitToHeight();
    m_tabStrip->setGeometry(g.tabStrip);
    m_grid->setGeometry(gridRect(g.tabStrip, s, section, sections, GridHeightRule::FullLayout));
    m_minimise->setGeometry(g.minimiseButton);
    m_special->setGeometry(g.specialButton);
    m_close->setGeometry(g.closeButton);
    if (partial)
        return;

    applyShape();
    for (int i = 0; i < 8; ++i) {
        m_handles[i]->setGeometry(g.handles[i]);
        m_handles[i]->raise();
    }
    if (m_saveSize)
        m_saveSize(s);
    if (m_launcher) {
        m_launcher->grid().layoutGrid();
        m_launcher->grid().updateScrollIndicators();
    }
}

void MainWindow::applyShape()
{
    // The shape is the window less the pixels of the shape colour in its skin. Only the skin's
    // outer corners hold that colour, so only the four corner pieces' pictures are looked at,
    // as each piece draws its own (from its top-left corner, unscaled). What is drawn over them,
    // the buttons or a picture on the bottom bar, never cuts the window.
    clearMask();
    QRegion shape(rect());
    for (int i : {TopLeft, TopRight, BottomLeft, BottomRight}) {
        const QRect area = m_pieces[i]->geometry();
        if (area.isEmpty())
            continue;
        const QPixmap &skin = m_pieces[i]->backgroundPicture();
        QImage picture = skin.toImage();
        // The shape is cut on the grid of points. A picture of two pixels per point keys whole
        // 2 x 2 blocks of the points it cuts, so any one pixel of a block tells.
        if (picture.size() != skin.deviceIndependentSize().toSize())
            picture = picture.scaled(skin.deviceIndependentSize().toSize());
        picture = picture.copy(QRect(QPoint(0, 0), area.size()));
        const QBitmap inside =
            QBitmap::fromImage(picture.createMaskFromColor(kShapeColour.rgb(), Qt::MaskInColor)
                                   .convertToFormat(QImage::Format_Mono));
        shape = shape.subtracted(area).united(QRegion(inside).translated(area.topLeft()));
    }
    setMask(shape);
}

void MainWindow::wireFrameEvents()
{
    SectionTabs &tabs = m_launcher->tabs();
    ShortcutGrid &grid = m_launcher->grid();
    ::CategoryBar &bar = m_launcher->categoryBar();
    BottomBar &buttons = m_launcher->bottomBar();

    // Over the frame nothing stays hovered or held.
    for (int i = 0; i < PieceCount; ++i) {
        connect(m_pieces[i], &SpriteCanvas::pointerMoved, this, [&tabs, &grid, &buttons](int, int) {
            tabs.clearHover();
            grid.clearHoverMark();
            buttons.cancelPress();
        });
    }
    for (int i : {TopLeft, BottomLeft, BottomEdge})
        connect(m_pieces[i], &SpriteCanvas::pointerMoved, this,
                [&bar](int, int) { bar.clearHover(); });
    for (int i : {TopLeft, TopEdge, TopRight, CategoryBar, RightEdge, BottomRight})
        connect(m_pieces[i], &SpriteCanvas::leftButtonUp, this,
                [&buttons](int, int) { buttons.cancelPress(); });
    connect(m_pieces[CategoryBar], &SpriteCanvas::pointerMoved, this,
            [&bar](int x, int y) { bar.hover(x, y); });

    connect(m_tabStrip, &SpriteCanvas::pointerMoved, this, [&tabs, &grid, &bar](int x, int y) {
        grid.clearHoverMark();
        bar.clearHover();
        tabs.hover(x, y);
    });

    // The grid's own pointer handling is the launcher's; here only what the frame clears.
    connect(m_grid, &SpriteCanvas::pointerMoved, this, [&bar](int, int) { bar.clearHover(); });
}
