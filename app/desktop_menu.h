#pragma once

#include "shortcuts/shortcut_hotkeys.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DataPaths;
class DesktopKeys;
class ProgramMenu;
class QAction;
class QWidget;
class RecordFileService;
struct StoredSettings;
namespace platform {
class SessionEntries;
}

// The program menu's entries for the launcher's place on the desktop, in a block of their own
// above the exit: starting with the session, the applications menu, the shortcuts' hotkeys and
// the show/hide key. The two entries that write desktop entries are ticked while their file is
// there; the two key settings are stored in the settings file.
class DesktopMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopMenu)

public:
    enum Entry
    {
        StartWithSession,
        ApplicationsMenu,
        ShortcutHotkeys,
        ShowHideKey,
        EntryCount
    };

    // pictures: the program's icon, for the applications menu. Nothing is owned.
    DesktopMenu(ProgramMenu &menu, QWidget &owner, RecordFileService &files, const DataPaths &paths,
                DesktopKeys &keys, const platform::SessionEntries &entries,
                std::function<QList<QImage>()> pictures);
    ~DesktopMenu() override;

    // Takes the stored keys from the desktop, quietly: a start says nothing of refused keys.
    void applySettings(const StoredSettings &settings);

    QAction *action(Entry entry) const { return m_actions[entry]; }

    // A shortcut was saved by the edit dialog: its keys are taken again, and what concerns it
    // and did not work is told.
    void shortcutSaved(ShortcutPlace place);
    // Opens the show/hide key dialog.
    void chooseShowHideKey();

    // Reads the ticks from the files (a file removed by hand unticks its entry).
    void updateTicks();

private:
    void startWithSession(bool on);
    void listInApplicationsMenu(bool on);
    void switchShortcutHotkeys(bool on);
    void store(int record, const QString &value);

    ProgramMenu &m_menu;
    QWidget &m_owner;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    DesktopKeys &m_keys;
    const platform::SessionEntries &m_entries;
    std::function<QList<QImage>()> m_pictures;
    QString m_showHideText; // as stored
    QAction *m_actions[EntryCount] = {};
};
