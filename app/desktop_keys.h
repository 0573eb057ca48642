#pragma once

#include "platform/global_keys.h"
#include "shortcuts/shortcut_hotkeys.h"

#include <QObject>

#include <memory>
#include <optional>

class DataPaths;
class RecordFileService;

// The keys that reach the launcher from anywhere on the desktop: the show/hide key and, while
// switched on, the hotkeys of the shortcuts. Knows which key is whose; what a key does is the
// application's business (the signals).
class DesktopKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopKeys)

public:
    DesktopKeys(RecordFileService &files, const DataPaths &paths);
    ~DesktopKeys() override;

    // The desktop's keys come after the window's first frame; until then the keys asked for
    // are only noted, and taken here (a show/hide key another program holds is signalled).
    void setGlobalKeys(std::unique_ptr<platform::GlobalKeys> keys);
    bool isAvailable() const { return m_keys && m_keys->isAvailable(); }

    // The show/hide key; none releases it. A key another program holds is not taken, and the
    // one held before is kept: the answer says which. Where the desktop answers later (Asked)
    // the key counts as held until it says otherwise.
    platform::GlobalKeys::Grab setShowHideKey(std::optional<QKeyCombination> key);
    std::optional<QKeyCombination> showHideKey() const { return m_showHide; }

    // Takes the shortcuts' keys as the record files name them now, or lets them all go.
    // Returns the shortcuts whose keys are not taken, and why.
    QList<HotkeyIssue> setShortcutKeysOn(bool on);
    bool shortcutKeysOn() const { return m_shortcutKeysOn; }
    // The shortcuts' keys held now, in the order of the plan.
    const QList<HotkeyShortcut> &shortcutKeys() const { return m_shortcutKeys; }
    // After a command that may have deleted, pasted or moved shortcuts: takes the keys afresh,
    // quietly, when the record files name other keys or places than those held.
    void refreshShortcutKeys();

signals:
    void showHidePressed();
    // The show/hide key asked for before the desktop's keys came is held by another program:
    // emitted once, when they come (at start), so that the user can be told.
    void showHideKeyTaken(QKeyCombination key);
    // The desktop, or its user, refused the program its global keys, or some of them: said
    // once, so that the user can be told where to allow them.
    void keysRefused();
    // The shortcut that had the pressed key when the keys were last taken, if it still has it.
    void shortcutPressed(ShortcutPlace place);

private:
    void pressed(int id);
    // The desktop's late word on a key: anything but Held lets it go from the lists.
    void answered(int id, platform::GlobalKeys::Grab grab);
    void refused();
    void releaseShortcutKeys();
    void dropShortcutKey(qsizetype index);

    RecordFileService &m_files;
    const DataPaths &m_paths;
    std::unique_ptr<platform::GlobalKeys> m_keys;
    std::optional<QKeyCombination> m_showHide;
    bool m_shortcutKeysOn = false;
    bool m_refusalTold = false;
    QList<HotkeyShortcut> m_shortcutKeys;
    QList<int> m_shortcutIds; // the id each of m_shortcutKeys is held under
};
