#pragma once

#include "shortcuts/pinyin_match.h"

#include <QObject>

#include <memory>

class DataPaths;
class MainWindow;
class QAction;
class QMenu;
class RecordFileService;
struct LauncherState;
struct StoredSettings;

// "程序总菜单", popped up from the first bottom-bar button: the window's level (always on top
// or pinned to the desktop, one of the two), the lock against moving, finding by pinyin, the
// look of the windows, and the exit. Every change is stored in the settings file at once.
class ProgramMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramMenu)

public:
    enum Entry
    {
        AlwaysOnTop,
        PinnedToDesktop,
        MovingLocked,
        // Carrying the data (their commands are wired by the application)
        BackupData,
        RestoreData,
        Quit,
        // Finding shortcuts by the pinyin of their titles, and how.
        PinyinMatching,
        PinyinSettings,
        // The look of every window, one of the three: the desktop's, light, dark.
        LookSystem,
        LookLight,
        LookDark,
        EntryCount
    };

    ProgramMenu(MainWindow &window, RecordFileService &files, const DataPaths &paths,
                LauncherState &state);
    ~ProgramMenu() override;

    // The ticks as stored; the window's level is the window's own business at start. Measures
    // the menu into state.view.popupMenuHeight.
    void applySettings(const StoredSettings &settings);

    QMenu *menu() const { return m_menu.get(); }
    QAction *action(Entry entry) const { return m_actions[entry]; }
    // The tick of "总在最上(Z)", which dialogs copy when they open.
    bool alwaysOnTop() const;
    bool movingLocked() const;
    // The tick of the pinyin entry, which quick locate and the search dialog follow, with the
    // fuzzy sounds and the double pinyin stored.
    PinyinOptions pinyinOptions() const;
    // Stores the fuzzy sounds and the double pinyin of options, as "拼音设置" does.
    void setPinyinOptions(const PinyinOptions &options);

    // Ticks the look now chosen (view/look.h).
    void showLookChoice();

    // Pops the menu up just above the window's bottom-left corner.
    void popupAboveCorner();

signals:
    void movingLockedChanged(bool locked);

private:
    void chooseLevel(bool alwaysOnTop);
    void choosePinyin();
    void chooseLook(int entry);
    void store(int record, const QString &value);

    MainWindow &m_window;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    LauncherState &m_state;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_actions[EntryCount] = {};
    FuzzyPairs m_fuzzy = 0;
    DoublePinyin m_doublePinyin = DoublePinyin::None;
};
