#pragma once

#include <QString>

class RecordFileService;

namespace platform {
class Shell;
}

struct LaunchResult
{
    // The shortcut asks for the main window to slide away now; the window does that itself.
    bool minimiseAfter = false;
    // Something was started: not refused, not left out as already running.
    bool started = false;
};

// Starts what a shortcut's address points to. With withRecord, record (1-based) of
// shortcutFile supplies the run mode (field 8: "非显示", "最小", "最大" or "非重复", the whole
// field compared exactly) and the minimise flag (field 9, "真"); without it the start is
// plain and shortcutFile and record are not used (a start from the search results). Reading
// the record leaves shortcutFile current, at that record.
//
// The address decides how it starts, first match wins:
//  1. it begins with "/" or "~/": a folder opens (shell open), anything else is handed to
//     shell execute;
//  2. it contains "\": shell execute when the text after the last "\" has a ".", else shell
//     open (a folder);
//  3. it contains ",": a command line ("Explorer.exe /n,::{...}");
//  4. it contains ":": a command line when it contains "::{", else shell open (a URI);
//  5. it contains "/" or ".": shell open (a web address);
//  6. anything else is a command line: a program found by name, with arguments.
// Only a command line gets the run mode's show mode. With "非重复", nothing starts while a
// process runs whose executable's file name equals the address's file name (after the last
// "/" or "\") byte for byte. What cannot start is reported to the user with the reason: the
// target is gone, a launcher file is none or names a program that is not installed, nothing
// opens the address. A launcher (.desktop) file that is neither executable nor trusted starts
// only after the user said yes to a question showing what it runs; it is then trusted.
LaunchResult launchShortcut(platform::Shell &shell, RecordFileService &files,
                            const QString &address, const QString &shortcutFile, bool withRecord,
                            int record);
