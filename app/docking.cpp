#include "app/docking.h"

#include "app/main_window.h"
#include "app/skin_button.h"
#include "platform/pointer_gesture.h"
#include "platform/tray.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {
// How much of a docked window is asked to stay on the screen.
constexpr int kStrip = EdgeStrips::kAsked;
// The gesture and the end of a slide-in put the pointer this far below the window's top.
constexpr int kPointerBelowTop = 18;
// ... and this far right of the minimise button's left edge.
constexpr int kPointerRightOfButton = 8;
// No place asked for.
constexpr QPoint kNowhere(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
} // namespace

QPoint edgePosition(const QRect &window, QSize desktop, QPoint pointer, const EdgeStrips &strips)
{
    const int l = window.x(), t = window.y(), w = window.width(), h = window.height();
    const int sw = desktop.width();
    // The right and bottom borders count as inside: the pointer on the 2-pixel strip of a
    // window hidden at the left is at most at l + w.
    const bool outside =
        pointer.x() < l || pointer.x() > l + w || pointer.y() < t || pointer.y() > t + h;
    QPoint to = window.topLeft();
    if (outside) {
        if (l <= 0)
            to.setX(kStrip - w);
        else if (l + w >= sw)
            to.setX(sw - kStrip);
        else if (t <= 0)
            to.setY(kStrip - h);
    } else {
        if (l <= 0)
            to.setX(0);
        else if (l + w >= sw && sw - l <= strips.right)
            to.setX(sw - w);
        else if (t <= 0)
            to.setY(0);
    }
    return to;
}

bool hiddenAtEdge(const QRect &window, QSize desktop, const EdgeStrips &strips)
{
    const int l = window.x(), t = window.y(), w = window.width(), h = window.height();
    const int sw = desktop.width();
    return (l <= 0 && l + w <= strips.left) || (l + w >= sw && sw - l <= strips.right) ||
           (t <= 0 && t + h <= strips.top);
}

bool touchesEdge(const QRect &window, QSize desktop)
{
    return window.x() <= 0 || window.x() + window.width() >= desktop.width() || window.y() <= 0;
}

int slideAwayStep(int top, int desktopHeight)
{
    return int(top + desktopHeight / 5.0);
}

int slideInStep(int top, int desktopHeight)
{
    return int(top - desktopHeight / 2.0);
}

Docking::Docking(MainWindow &window, RecordFileService &files, const DataPaths &paths)
    : m_window(window), m_files(files), m_paths(paths)
{
    m_edgeTimer.setInterval(kEdgePeriod);
    connect(&m_edgeTimer, &QTimer::timeout, this, &Docking::edgeTick);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryPeriod);
    connect(&m_retryTimer, &QTimer::timeout, this, &Docking::edgeTick);
    m_slideAwayTimer.setInterval(kSlidePeriod);
    connect(&m_slideAwayTimer, &QTimer::timeout, this, &Docking::slideAwayTick);
    m_slideInTimer.setInterval(kSlidePeriod);
    connect(&m_slideInTimer, &QTimer::timeout, this, &Docking::slideInTick);
    m_moveSettle.setSingleShot(true);
    m_moveSettle.setInterval(kMoveSettle);
    connect(&m_moveSettle, &QTimer::timeout, this, [this] {
        // Raw button events still reach us while the window manager holds the pointer.
        if (m_gesture && m_gesture->leftButtonHeld())
            m_moveSettle.start();
        else
            finishMove();
    });

    for (int i : {MainWindow::TopLeft, MainWindow::TopEdge, MainWindow::TopRight}) {
        SpriteCanvas *piece = m_window.piece(i);
        connect(piece, &SpriteCanvas::leftButtonDown, this, [this, piece](int x, int y) {
            startMove(piece, {x, y});
        });
        connect(piece, &SpriteCanvas::pointerMoved, this, [this, piece](int x, int y) {
            followPointer(piece, {x, y});
        });
        connect(piece, &SpriteCanvas::leftButtonUp, this, [this, piece] {
            if (m_moving && !m_systemMove && m_movePiece == piece)
                finishMove();
        });
    }
    m_window.installEventFilter(this);
}

Docking::~Docking() = default;

void Docking::setPointerGesture(platform::PointerGesture *gesture)
{
    if (m_gesture)
        disconnect(m_gesture, nullptr, this, nullptr);
    m_gesture = gesture;
    if (gesture) {
        connect(gesture, &platform::PointerGesture::rightPressedWhileLeftHeld, this,
                &Docking::bringToPointer);
        connect(gesture, &platform::PointerGesture::pointerMoved, this, [this] {
            // At most one check per period, however fast the pointer moves.
            if (m_edgeWatch == EdgeWatch::OnMotion && !m_edgeTimer.isActive())
                m_edgeTimer.start();
        });
    }
    // The watch chose its way before the gesture was there.
    if (m_edgeWatch != EdgeWatch::Off) {
        stopEdgeWatch();
        updateEdgeWatch();
    }
}

QRect Docking::desktop() const
{
    const QScreen *screen = m_window.screen();
    return screen ? screen->virtualGeometry() : QRect();
}

bool Docking::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
        if (m_systemMove)
            m_moveSettle.start();
        learnStrip();
        updateEdgeWatch();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // The window system reports the pointer crossing the window's border however it moved,
        // also when it was put somewhere (XTest's absolute motion makes no raw motion).
        if (m_edgeWatch == EdgeWatch::OnMotion && !m_edgeTimer.isActive())
            m_edgeTimer.start();
        break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        updateEdgeWatch();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Docking::updateEdgeWatch()
{
    // A Wayland compositor neither tells a window where it is nor lets it place itself.
    static const bool canPlace = !QGuiApplication::platformName().startsWith(u"wayland");
    const QRect d = desktop();
    const bool watch = canPlace && m_phase == Phase::Shown && !m_moving && m_window.isVisible() &&
                       !m_window.isMinimized() && !d.isEmpty() &&
                       touchesEdge(m_window.geometry().translated(-d.topLeft()), d.size());
    if (!watch) {
        stopEdgeWatch();
    } else if (m_edgeWatch == EdgeWatch::Off) {
        m_askedEdgePosition = kNowhere;
        // Where the desktop reports the pointer's motion, a docked window at rest costs
        // nothing: a check follows the next move, or the pointer crossing the window's border
        // (see eventFilter). Elsewhere the check polls.
        const bool onMotion = m_gesture && m_gesture->watchMotion(true);
        m_edgeWatch = onMotion ? EdgeWatch::OnMotion : EdgeWatch::Polling;
        m_edgeTimer.setSingleShot(onMotion);
        m_edgeTimer.start(); // one check soon, for where the pointer already is
    }
}

void Docking::stopEdgeWatch()
{
    m_edgeTimer.stop();
    m_retryTimer.stop();
    if (m_edgeWatch == EdgeWatch::OnMotion && m_gesture)
        m_gesture->watchMotion(false);
    m_edgeWatch = EdgeWatch::Off;
}

void Docking::edgeTick()
{
    // While one of our menus or dialogs is open the pointer is over that window, not lost. It
    // may be elsewhere once that closes without crossing this window's border again, so a
    // check that follows motion is tried again a little later.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        if (m_edgeWatch == EdgeWatch::OnMotion)
            m_retryTimer.start();
        return;
    }
    const QRect d = desktop();
    const QRect w = m_window.geometry().translated(-d.topLeft());
    const QPoint to = edgePosition(w, d.size(), QCursor::pos() - d.topLeft(), m_strips);
    // A window manager may keep part of a window on the screen and place it elsewhere than
    // asked; asking again every tick would not change its mind.
    if (to == w.topLeft() || to == m_askedEdgePosition)
        return;
    m_askedEdgePosition = to;
    if (to.x() == kStrip - w.width())
        m_hidingAt = Edge::Left;
    else if (to.x() == d.width() - kStrip)
        m_hidingAt = Edge::Right;
    else if (to.y() == kStrip - w.height())
        m_hidingAt = Edge::Top;
    else
        m_hidingAt = Edge::None;
    m_window.move(to + d.topLeft());
}

void Docking::learnStrip()
{
    if (m_hidingAt == Edge::None || m_moving)
        return;
    // The window manager's answer to a hide: as much of the window as it keeps on the screen,
    // when it still keeps the window across that edge (one that refused the move teaches
    // nothing).
    const QRect d = desktop();
    const QRect w = m_window.geometry().translated(-d.topLeft());
    const auto learn = [](int &strip, int shown, int whole) {
        if (shown < whole)
            strip = std::max(shown, kStrip);
    };
    switch (m_hidingAt) {
    case Edge::Left:
        learn(m_strips.left, w.x() + w.width(), w.width());
        break;
    case Edge::Right:
        learn(m_strips.right, d.width() - w.x(), w.width());
        break;
    case Edge::Top:
        learn(m_strips.top, w.y() + w.height(), w.height());
        break;
    case Edge::None:
        break;
    }
}

void Docking::startMove(SpriteCanvas *piece, QPoint at)
{
    if (m_movingLocked || m_phase != Phase::Shown)
        return;
    if (m_moving)
        finishMove(); // a press here means the last move is over, whether we saw its end or not
    m_moving = true;
    m_hidingAt = Edge::None;
    stopEdgeWatch();
    m_moveStart = m_window.pos();
    QWindow *handle = m_window.windowHandle();
    if (handle && handle->startSystemMove()) {
        m_systemMove = true;
        m_moveSettle.start();
        return;
    }
    // No window manager to ask (a bare X server): the piece follows the pointer itself.
    m_movePiece = piece;
    m_grab = piece->mapTo(&m_window, at);
}

void Docking::followPointer(SpriteCanvas *piece, QPoint at)
{
    if (!m_moving || m_systemMove || piece != m_movePiece)
        return;
    m_window.move(m_window.pos() + piece->mapTo(&m_window, at) - m_grab);
}

void Docking::finishMove()
{
    m_askedEdgePosition = kNowhere;
    m_hidingAt = Edge::None;
    m_moving = false;
    m_systemMove = false;
    m_movePiece = nullptr;
    m_moveSettle.stop();
    const QPoint at = m_window.pos();
    if (at != m_moveStart &&
        writeSetting(m_files, m_paths, int(Setting::WindowLeft), QString::number(at.x())) &&
        writeSetting(m_files, m_paths, int(Setting::WindowTop), QString::number(at.y())))
        (void)m_files.flush();
    updateEdgeWatch();
}

void Docking::slideAway()
{
    if (m_phase == Phase::SlidingAway || m_phase == Phase::SlidAway)
        return;
    if (!m_tray || !m_tray->isShown()) {
        // Without a tray icon a slid-away window would have no way back.
        m_window.showMinimized();
        return;
    }
    startSlidingAway();
}

void Docking::startSlidingAway()
{
    if (m_phase == Phase::Shown)
        m_restore = m_window.pos();
    m_slideInTimer.stop();
    m_hidingAt = Edge::None;
    m_phase = Phase::SlidingAway;
    stopEdgeWatch();
    m_slideAwayTimer.start();
}

void Docking::slideAwayTick()
{
    const QRect d = desktop();
    const int top = slideAwayStep(m_window.y() - d.top(), d.height());
    m_window.move(m_window.x(), top + d.top());
    if (top > d.height()) {
        m_slideAwayTimer.stop();
        m_phase = Phase::SlidAway;
        m_window.hide();
    }
}

void Docking::restoreFromTray()
{
    if (m_window.isMinimized()) {
        m_window.showNormal();
        showAgain();
        return;
    }
    if (m_phase != Phase::SlidingAway && m_phase != Phase::SlidAway)
        return;
    m_slideAwayTimer.stop();
    m_window.move(m_restore);
    showAgain();
}

QPoint Docking::placeAtPointer(QPoint globalPos) const
{
    return {globalPos.x() - m_window.minimiseButton()->x() - kPointerRightOfButton,
            globalPos.y() - kPointerBelowTop};
}

void Docking::bringToPointer(QPoint globalPos)
{
    if (m_moving)
        return; // the left button drags the window already
    m_hidingAt = Edge::None;
    const QPoint to = placeAtPointer(globalPos);
    if (m_phase == Phase::SlidAway) {
        m_window.move(to.x(), m_window.y());
        m_phase = Phase::SlidingIn;
        m_window.show();
        m_slideInTimer.start();
        return;
    }
    showAt(to);
}

void Docking::showAt(QPoint to)
{
    m_slideAwayTimer.stop();
    m_slideInTimer.stop();
    if (m_window.isMinimized())
        m_window.showNormal();
    m_window.move(to);
    showAgain();
}

void Docking::bringOut(QPoint globalPos)
{
    // Wholly on the screen, clear of its edges and of the panels, or it would hide again at
    // once: the pointer may be far away, on the panel's tray icon.
    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = m_window.screen();
    const QRect area = screen ? screen->availableGeometry() : desktop();
    QPoint to = placeAtPointer(globalPos);
    to.setX(std::max(std::min(to.x(), area.right() - m_window.width()), area.left() + 1));
    to.setY(std::max(std::min(to.y(), area.bottom() + 1 - m_window.height()), area.top() + 1));
    m_hidingAt = Edge::None;
    showAt(to);
}

bool Docking::isHiddenAtEdge() const
{
    const QRect d = desktop();
    return m_window.isVisible() && !d.isEmpty() &&
           hiddenAtEdge(m_window.geometry().translated(-d.topLeft()), d.size(), m_strips);
}

void Docking::toggleShown(QPoint globalPos)
{
    if (m_moving)
        return;
    switch (m_phase) {
    case Phase::SlidingAway:
    case Phase::SlidAway:
        restoreFromTray();
        return;
    case Phase::SlidingIn:
        return; // on its way already
    case Phase::Shown:
        break;
    }
    if (m_window.isMinimized() || !m_window.isVisible()) {
        restoreFromTray();
        showAgain();
    } else if (isHiddenAtEdge()) {
        bringOut(globalPos);
    } else if (!m_window.isActiveWindow()) {
        showAgain();
    } else {
        startSlidingAway();
    }
}

void Docking::slideInTick()
{
    const QRect d = desktop();
    const int top = slideInStep(m_window.y() - d.top(), d.height()) + d.top();
    const int pointerY = QCursor::pos().y();
    if (top >= pointerY) {
        m_window.move(m_window.x(), top);
        return;
    }
    m_slideInTimer.stop();
    m_window.move(m_window.x(), pointerY - kPointerBelowTop);
    showAgain();
}

void Docking::showAgain()
{
    m_askedEdgePosition = kNowhere;
    m_hidingAt = Edge::None;
    m_phase = Phase::Shown;
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
    // Told that a hidden window lost the focus, Qt waits a moment for the focus to come back
    // before it lets go of the window. Shown again within that moment (the show/hide key pressed
    // just after the window slid away), the window gets the focus back without Qt's widgets
    // hearing of it: it would take keys yet count as behind other windows, and the next press
    // of the key would not send it away.
    if (QGuiApplication::focusWindow() == m_window.windowHandle() &&
        !QApplication::activeWindow()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(&m_window);
        QT_WARNING_POP
    }
    updateEdgeWatch();
}
