#pragma once

#include "view/launcher.h"

#include <QObject>

#include <array>
#include <cstdint>

class DataPaths;
class QWidget;
class RecordFileService;
class CanvasAccessible;
class QAccessibleInterface;

// What the main window's canvases draw, told to screen readers through Qt's accessibility
// interfaces: the category bar and the section tabs as page tab lists (the shown category and
// section selected), the grid as a list of its shortcuts (named by title, described by remark
// or address), the bottom bar's buttons named by their tooltips, and the scroll arrows of the
// bar and the grid as buttons. Each item's default action does what a click on it does.
//
// Nothing is made before a screen reader asks: Qt makes a canvas's interface when it is first
// asked for, and the canvas makes an item's interface when that item is first asked for. While
// no screen reader listens (QAccessible::isActive() is false) the keys and the views cost no
// more than a flag test.
class LauncherAccess final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LauncherAccess)

public:
    enum class Part
    {
        CategoryBar,
        Tabs,
        Grid,
        Corner,
        Edge
    };
    static constexpr int kParts = 5;

    LauncherAccess(Launcher &launcher, RecordFileService &files, const DataPaths &paths,
                   const LauncherCanvases &canvases);
    ~LauncherAccess() override;

    // The items the canvas shows may have changed (a load, a layout, a scroll): a screen reader
    // that asked for them is told once the event loop turns. Cheap when none asked.
    static void itemsChanged(const QWidget &canvas);

    // What the interfaces read. An item is named by a key that stays with it while it is on
    // screen: a sprite id, a bottom-bar button, or one of the two arrows.
    enum class Kind : std::uint8_t
    {
        Item,
        UpArrow,
        DownArrow
    };
    struct Key
    {
        Kind kind = Kind::Item;
        int id = 0;
        bool operator==(const Key &) const = default;
    };
    SpriteCanvas &canvas(Part part) const { return *m_canvases[int(part)]; }
    int itemCount(Part part) const;
    Key keyAt(Part part, int index) const;
    // -1 when the item is gone.
    int indexOf(Part part, Key key) const;
    // The item the keyboard is on in this part, when the part has the keyboard.
    std::optional<Key> focusedKey(Part part) const;
    QString name(Part part, Key key) const;
    QString description(Part part, Key key) const;
    QRect rect(Part part, Key key) const; // in the canvas
    bool isSelected(Part part, Key key) const;
    bool isShown(Part part, Key key) const;
    QString partName(Part part) const;
    // Runs the item's click once the event loop turns (a screen reader's call must return
    // before a dialog the click opens); nothing when the item is gone by then.
    void press(Part part, Key key);
    // Gives the part the keyboard, on this item.
    void focus(Part part, Key key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CanvasAccessible;
    // Qt's factory for the canvases' interfaces.
    static QAccessibleInterface *makeInterface(const QString &className, QObject *object);
    // Tells the screen reader about the item the keyboard is on, after Qt has told it about
    // the canvas.
    void announceFocusLater();
    void announceFocus();
    void refresh(int parts);
    // The record number of shortcut key's sprite, 0 when it is gone.
    int shortcutOf(Key key) const;

    Launcher &m_launcher;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    std::array<SpriteCanvas *, kParts> m_canvases{};
    std::array<CanvasAccessible *, kParts> m_interfaces{}; // made by the factory, owned by Qt
    int m_changed = 0;                                     // parts to refresh, one bit each
    bool m_announcePending = false;
    int m_focusPart = -1; // what was last announced
    Key m_focusKey;
};
