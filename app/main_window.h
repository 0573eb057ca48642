#pragma once

#include "app/skin_geometry.h"
#include "view/launcher.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class ResizeHandle;
class SkinButton;
struct StoredSettings;
class SpriteCanvas;

// The launcher's one window: borderless, skinned, shaped by its own picture, resized by eight
// thin handles within the size limits.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The canvases the launcher fills with categories, tabs, shortcuts and bottom-bar buttons.
    LauncherCanvases canvases() const;
    void setLauncher(Launcher *launcher);
    // Called with the window size after every full layout, to be stored.
    void setSizeSaver(std::function<void(QSize)> saver) { m_saveSize = std::move(saver); }

    // Size, place and window level from the settings file.
    void applySettings(const StoredSettings &settings);
    // Keeps the window above all others, or lets others cover it.
    void setAlwaysOnTop(bool on);
    // Shows the skin pictures and grounds of the look now chosen (view/look.h).
    void showSkin();

    // Places every piece; unless partial, also shapes the window, places the handles, saves
    // the size and lays the grid out from the top.
    void layoutMainWindow(bool partial);

    // Set once the start-up steps are done; size changes before that do not lay the window out.
    bool isReady() const { return m_windowReady; }
    void setReady() { m_windowReady = true; }

    SpriteCanvas *piece(int index) const { return m_pieces[index]; }
    ResizeHandle *handle(int number) const { return m_handles[number - 1]; }
    SkinButton *minimiseButton() const { return m_minimise; }
    SkinButton *specialButton() const { return m_special; }
    SkinButton *closeButton() const { return m_close; }

    // The skin pieces, in the order of piece().
    enum Piece { TopLeft, TopEdge, TopRight, CategoryBar, RightEdge, BottomLeft, BottomEdge, BottomRight, PieceCount };

signals:
    // The window is closing: by its close button or the program menu. The program ends.
    void closing();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyShape();
    void wireFrameEvents();
    bool resizingByHand() const;

    std::array<SpriteCanvas *, PieceCount> m_pieces{};
    SpriteCanvas *m_tabStrip = nullptr;
    SpriteCanvas *m_grid = nullptr;
    SkinButton *m_minimise = nullptr;
    SkinButton *m_special = nullptr;
    SkinButton *m_close = nullptr;
    std::array<ResizeHandle *, 8> m_handles{};
    Launcher *m_launcher = nullptr;
    std::function<void(QSize)> m_saveSize;
    QTimer m_fullLayout;
    QTimer m_resizeSettle;
    bool m_systemResize = false;
    bool m_windowReady = false;
};
