#pragma once

#include "platform/shell.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// What the Linux desktop does with an address given to shell open or shell execute; both
// open by type. Deciding it starts nothing, so the choice can be checked on its own.
struct ShellAction
{
    enum class Kind
    {
        Nothing,      // a local path that does not exist, or text that names nothing; target:
                      // a path that exists but is no file or folder (a pipe, a device)
        OpenFolder,   // target: a local folder, shown by the desktop's file manager
        StartProgram, // target: an executable file, started in its own folder
        LaunchEntry,  // target: a .desktop file, launched as its entry says
        OpenUri,      // target: a URI for the desktop's default application
    };
    Kind kind = Kind::Nothing;
    QString target;

    bool operator==(const ShellAction &) const = default;
};

// Whether the desktop can open URIs of a scheme, such as "computer" or "trash".
using SchemeCheck = std::function<bool(const QString &scheme)>;

// Whether this desktop opens URIs of scheme (a default handler, or gvfs mounts it).
bool schemeUnderstood(const QString &scheme);

// Marks a desktop entry file as trusted (GIO's metadata::trusted), as GNOME wants before it
// starts one from the desktop. False where GIO or its metadata store is missing.
bool markTrusted(const QString &path);

// The rules, first match wins:
//  - "Explorer.exe ..." (any case): the place it names, see explorerAction;
//  - "www...": http:// in front, to the default application;
//  - a URI ("scheme:..." with a scheme of two letters or more): file: URIs as local paths,
//    others to the default application;
//  - a path ("~/" is the home folder; a relative path is taken from the working folder):
//    a folder, a .desktop file, an executable program (a binary or a "#!" script), any other
//    existing file to the default application; a path that does not exist is Nothing.
ShellAction shellActionFor(const QString &address, const SchemeCheck &understood);

// The Linux counterpart of the Windows Explorer command lines the default shortcuts carry:
// the computer (computer:///, or "/" where the desktop does not know that scheme), the XDG
// documents folder (home when it does not exist) and the trash (trash:///, or the trash's
// files folder). Another shell folder shows the computer too; "Explorer.exe PATH" (after
// optional "/n," or "/e," switches) opens PATH by its type. nullopt when text does not
// begin with the word "Explorer.exe".
std::optional<ShellAction> explorerAction(const QString &text, const SchemeCheck &understood);

// The words of a command line with POSIX shell quoting (single and double quotes,
// backslash) and nothing else: no variables, no command substitution, no operators; ";",
// "|", "&&", "$(...)" and backquotes are plain text. nullopt for an empty line or unbalanced
// quotes.
std::optional<QStringList> splitCommandLine(const QString &commandLine);

// The shell of the Linux desktop. Through GIO when the build found it (desktop entries,
// default applications, the gvfs places), else through QDesktopServices. A command line's show
// mode is asked of the window manager for the started program's first window (start_modes.h).
class LinuxShell final : public Shell
{
public:
    LinuxShell() = default;

    bool runCommandLine(const QString &commandLine, ShowMode mode) override;
    StartOutcome shellOpen(const QString &address) override;
    StartOutcome shellExecute(const QString &address) override;
    std::optional<QString> untrustedLauncher(const QString &address) override;
    void trustLauncher(const QString &address) override;
    QList<QByteArray> runningExecutableNames() override;
};

} // namespace platform
