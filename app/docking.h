#pragma once

#include "platform/pointer_gesture.h"
#include "platform/tray.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

class DataPaths;
class MainWindow;
class RecordFileService;
class SpriteCanvas;

// How much of a window hidden at each edge may stay on the screen: the 2 pixels asked for, or
// more where the window manager keeps more of a window on the screen than that.
struct EdgeStrips
{
    static constexpr int kAsked = 2;
    int left = kAsked;
    int right = kAsked;
    int top = kAsked;
    bool operator==(const EdgeStrips &) const = default;
};

// The edge rules, in coordinates relative to the desktop's top-left corner. A window that
// touches or crosses the left, right or top edge hides to a 2-pixel strip there while the
// pointer is away from it, and comes out again when the pointer touches the strip. Left wins
// over right, right over top. A window at the right edge counts as hidden while no more of it
// than its strip is on the screen. Returns the window's new top-left corner (its own when
// nothing changes).
QPoint edgePosition(const QRect &window, QSize desktop, QPoint pointer,
                    const EdgeStrips &strips = {});
// True when no more of the window than its strip at the left, right or top edge is on the
// desktop.
bool hiddenAtEdge(const QRect &window, QSize desktop, const EdgeStrips &strips);
// True when the window touches or crosses the left, right or top edge: only then can an edge
// check move it.
bool touchesEdge(const QRect &window, QSize desktop);
// One step of sliding away (down by a fifth of the desktop's height) and of sliding in (up by
// half of it), from a top relative to the desktop; truncated toward zero.
int slideAwayStep(int top, int desktopHeight);
int slideInStep(int top, int desktopHeight);

// Moves the borderless window when its top skin is dragged, docks it at the desktop's edges,
// slides it away when minimised and brings it back from the tray or by the pointer gesture.
// The window's place after a move by the user is stored in the settings file.
//
// The edge check runs only while the window touches an edge, so a window in the open costs
// no timer at all; where the desktop reports the pointer's motion it runs only after the
// pointer moved or crossed the window's border, so a docked window at rest costs nothing either.
class Docking final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Docking)

public:
    enum class Phase
    {
        Shown,
        SlidingAway,
        SlidAway,
        SlidingIn
    };

    static constexpr int kEdgePeriod = 50;  // ms between edge checks
    // ms until a check that found one of the program's menus or dialogs open is tried again.
    static constexpr int kRetryPeriod = 500;
    static constexpr int kSlidePeriod = 50; // ms between slide steps
    static constexpr int kMoveSettle =
        300; // ms without a move that end a move by the window manager

    Docking(MainWindow &window, RecordFileService &files, const DataPaths &paths);
    ~Docking() override;

    // While locked, dragging the top skin does not move the window; docking still works.
    void setMovingLocked(bool locked) { m_movingLocked = locked; }
    bool isMovingLocked() const { return m_movingLocked; }
    // A slid-away window comes back through the tray icon; without a shown one, the window
    // is minimised the usual way instead. Not owned; may go away first.
    void setTrayIcon(platform::TrayIcon *tray) { m_tray = tray; }
    // Brings the window to the pointer on its gesture; also tells when the user lets go of a
    // move the window manager runs. Not owned; may go away first.
    void setPointerGesture(platform::PointerGesture *gesture);

    // The minimise button, and "minimise after start" of a launch.
    void slideAway();
    // The tray icon's click: a slid-away window comes back at its old place.
    void restoreFromTray();
    // The gesture: puts the window's minimise button under the pointer, sliding the window in
    // from below when it had slid away.
    void bringToPointer(QPoint globalPos);
    // The show/hide key and the tray icon's click: a window in front goes away as the minimise
    // button sends it (no tray is needed: the key brings it back); a slid-away or minimised one
    // comes back at its place; one hidden at an edge comes out at the pointer, wholly on the
    // screen; one behind other windows comes to the front.
    void toggleShown(QPoint globalPos);
    // The window is hidden at an edge, its strip all that shows.
    bool isHiddenAtEdge() const;
    // What the window manager left on the screen of a window hidden at each edge, learnt from
    // where it put the window when asked to hide it.
    EdgeStrips edgeStrips() const { return m_strips; }
    // Starts or stops the edge check for the window's current place.
    void updateEdgeWatch();

    Phase phase() const { return m_phase; }
    bool isMoving() const { return m_moving; }
    bool isEdgeWatchRunning() const { return m_edgeWatch != EdgeWatch::Off; }
    // The check follows the pointer's motion rather than a clock.
    bool isEdgeWatchOnMotion() const { return m_edgeWatch == EdgeWatch::OnMotion; }
    bool isEdgeCheckPending() const { return m_edgeTimer.isActive(); }
    QPoint restorePosition() const { return m_restore; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startMove(SpriteCanvas *piece, QPoint at);
    void followPointer(SpriteCanvas *piece, QPoint at);
    void finishMove();
    void edgeTick();
    void stopEdgeWatch();
    void startSlidingAway();
    void slideAwayTick();
    void slideInTick();
    void showAgain();
    QPoint placeAtPointer(QPoint globalPos) const;
    void showAt(QPoint to);
    void bringOut(QPoint globalPos);
    // The whole desktop: the edges between two monitors are no place to dock.
    QRect desktop() const;

    MainWindow &m_window;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    QPointer<platform::TrayIcon> m_tray;
    QPointer<platform::PointerGesture> m_gesture;
    Phase m_phase = Phase::Shown;
    bool m_movingLocked = false;

    enum class EdgeWatch
    {
        Off,
        Polling,  // every kEdgePeriod
        OnMotion, // kEdgePeriod after a motion of the pointer or its crossing the border, once
    };
    EdgeWatch m_edgeWatch = EdgeWatch::Off;
    QTimer m_edgeTimer;
    QTimer m_retryTimer;
    QPoint m_askedEdgePosition; // the last place an edge check asked for, relative to the desktop
    // The edge the last check hid the window at, while the window manager may still answer.
    enum class Edge
    {
        None,
        Left,
        Right,
        Top
    };
    Edge m_hidingAt = Edge::None;
    EdgeStrips m_strips;
    void learnStrip();
    QTimer m_slideAwayTimer;
    QTimer m_slideInTimer;
    QPoint m_restore;

    // A move by the top skin: run by the window manager (it ends when the moves settle) or
    // followed here while the button pressed on a piece is held.
    bool m_moving = false;
    bool m_systemMove = false;
    QTimer m_moveSettle;
    SpriteCanvas *m_movePiece = nullptr;
    QPoint m_grab; // the pressed point, in window coordinates
    QPoint m_moveStart;
};
