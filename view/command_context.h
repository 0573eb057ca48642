#pragma once

#include <functional>

class DataPaths;
class Launcher;
struct PinyinOptions;
class QWidget;
class RecordFileService;
namespace platform {
class Desktop;
class FilePickers;
class IconProvider;
class Shell;
} // namespace platform

// What a command and its dialog work on, and all they get of the program: the record files,
// the launcher's state and views, and the platform services. app/ builds one and hands it to
// every command; nothing reaches the main window or a global.
struct CommandContext
{
    RecordFileService &files;
    const DataPaths &paths;
    Launcher &launcher;            // the state, the grid, the tabs, the category bar, reloads
    platform::IconProvider &icons; // icons of addresses, cached
    platform::Shell &shell;        // starting and opening things
    platform::Desktop &desktop;    // desktop links, the file manager, the system clipboard
    platform::FilePickers &pickers; // choosing files and folders
    QWidget &window;               // the owner of every dialog (modal over it)
    // The tick of "总在最上(Z)", which every dialog copies when it opens.
    std::function<bool()> alwaysOnTop;
    // The tick of the program menu's pinyin entry (typed text finds titles by pinyin too) and
    // the fuzzy sounds and double pinyin chosen in "拼音设置".
    std::function<PinyinOptions()> pinyinMatching;
};
