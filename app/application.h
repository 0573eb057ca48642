#pragma once

#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <future>
#include <memory>
#include <optional>

class CommandWiring;
class DesktopKeys;
class DesktopMenu;
class FirstFrame;
class Docking;
class Launcher;
class MainWindow;
class ProgramMenu;
class QMenu;
namespace platform {
class Desktop;
class FilePickers;
class IconProvider;
class Shell;
class PointerGesture;
class SessionEntries;
class TrayIcon;
} // namespace platform
struct ShortcutPlace;

// The running program: its data, its window, its tray icon and the pointer gesture, started in
// the documented order. The program ends when its window closes, with every record file
// flushed.
class Application final
{
public:
    // Keeps its record keys to itself: tests and benchmarks leave nothing in the login session.
    explicit Application(const QString &appDir);
    // With the record files of appDir opened ahead, by openRecordFiles().
    Application(const QString &appDir, std::unique_ptr<RecordFileService> files);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Runs the start-up steps, shows the window and runs the event loop. Returns the exit code.
    int run();

    // The record files of a program folder. Their key starts being derived at once, on a thread
    // of its own, unless the login session kept it from an earlier start (the program keeps its
    // keys there); a start opens them before the application object exists, so the derivation
    // runs while Qt connects to the display.
    static std::unique_ptr<RecordFileService> openRecordFiles(const QString &appDir, KeyKeeping keeping);

    MainWindow &window() { return *m_window; }
    Launcher &launcher() { return *m_launcher; }
    Docking &docking() { return *m_docking; }
    ProgramMenu &programMenu() { return *m_programMenu; }
    CommandWiring &commands() { return *m_commands; }
    platform::TrayIcon *trayIcon() { return m_tray.get(); }
    // The tray icon's menu: "显示/隐藏", then the program menu's entries.
    QMenu &trayMenu() { return *m_trayMenu; }
    // The keys that work anywhere (taken with the desktop services) and the program menu's
    // entries for the desktop.
    DesktopKeys &desktopKeys() { return *m_desktopKeys; }
    DesktopMenu &desktopMenu() { return *m_desktopMenu; }
    // This folder's entries for the session and the applications menu.
    const platform::SessionEntries &sessionEntries() const { return *m_sessionEntries; }
    RecordFileService &files() { return *m_files; }
    const DataPaths &paths() const { return m_paths; }

    // The start-up steps: prepareWindow() and addDesktopServices() at once. Returns the failure
    // text when a record file could not be created; the program must then end.
    std::optional<QString> createWindow();
    // What the window's first frame needs: the data loaded, the window placed and laid out.
    std::optional<QString> prepareWindow();
    // The tray icon, the pointer gesture and the keys that work anywhere, which talk to the
    // desktop and can wait until the window is first drawn.
    void addDesktopServices();
    // Shows the prepared window; the desktop services follow its first frame.
    void showWindow();
    // Creates missing record files (the defaults on a first start) and loads the data.
    std::optional<QString> prepareDataStore();

    // Shows the window in front, back from the tray or the task bar; a later start on the same
    // folder asks for it.
    void bringToFront();

    // Flushes every record file, removes the tray icon and the pointer gesture and ends the
    // event loop. Runs when the window closes; later calls do nothing.
    void shutDown();

private:
    // Starts the shortcut at place, as a click on it would.
    void launchFromHotkey(const ShortcutPlace &place);

    std::future<void> m_desktopBus;
    DataPaths m_paths;
    std::unique_ptr<RecordFileService> m_files;
    std::unique_ptr<platform::IconProvider> m_icons;
    std::unique_ptr<platform::Shell> m_shell;
    std::unique_ptr<platform::Desktop> m_desktop;
    std::unique_ptr<platform::FilePickers> m_pickers;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Launcher> m_launcher;
    std::unique_ptr<Docking> m_docking;
    std::unique_ptr<ProgramMenu> m_programMenu;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<platform::TrayIcon> m_tray;
    std::unique_ptr<platform::PointerGesture> m_gesture;
    std::unique_ptr<CommandWiring> m_commands;
    // The desktop's keys and entries.
    std::unique_ptr<platform::SessionEntries> m_sessionEntries;
    std::unique_ptr<DesktopKeys> m_desktopKeys;
    std::unique_ptr<DesktopMenu> m_desktopMenu;
    std::unique_ptr<FirstFrame> m_firstFrame;
    bool m_shutDown = false;
};
