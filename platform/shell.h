#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// How a program started from a command line should show its first window.
enum class ShowMode
{
    Normal,
    Hidden,
    Minimised,
    Maximised
};

// Why shell open or shell execute started nothing.
enum class StartProblem
{
    None,
    Missing,        // the path does not exist, or the address names nothing
    NotRegularFile, // a pipe, a device or a socket; detail: the path
    NotLauncher,    // a .desktop file that is no launcher: no [Desktop Entry], no Exec or URL
    ProgramMissing, // the program a launcher names is not installed; detail: its name
    NoHandler,      // no application opens it, or it failed to start; detail: the address
    NoAnswer,       // the disk it is on did not answer in time (a hung network mount); detail: the path
};

struct StartOutcome
{
    StartProblem problem = StartProblem::None;
    QString detail;
    bool started() const { return problem == StartProblem::None; }
};

// Starting programs, documents, folders and web addresses the way the desktop does. Nothing
// here runs a text through a command interpreter: a command line is split into a program and
// its arguments, and every character of an argument reaches the program as it was written.
class Shell
{
public:
    virtual ~Shell() = default;

    // Starts the program of commandLine with its arguments, detached from this process. True
    // when the program was found and started. The desktop may not honour the show mode.
    virtual bool runCommandLine(const QString &commandLine, ShowMode mode) = 0;

    // Opens a path or address by its type: folders in the file manager, programs are started,
    // documents and web addresses go to the desktop's default application. Says why nothing
    // could be started; what the started program does after that is not known here.
    virtual StartOutcome shellOpen(const QString &address) = 0;
    virtual StartOutcome shellExecute(const QString &address) = 0;
    // For a launcher (.desktop) file that is neither executable nor marked trusted, or that
    // another user owns (root's excepted), what it would run (its command line, or the address
    // it opens), so that the user can be asked first, as file managers do; nullopt for any
    // other address.
    virtual std::optional<QString> untrustedLauncher(const QString &address)
    {
        Q_UNUSED(address);
        return std::nullopt;
    }
    // Marks such a launcher as trusted (executable for its owner, and trusted where the desktop
    // keeps such a mark), after the user said so.
    virtual void trustLauncher(const QString &address) { Q_UNUSED(address); }
    // The file names of the running processes' executables, as the system spells them (bytes,
    // not necessarily valid text). A name may appear more than once.
    virtual QList<QByteArray> runningExecutableNames() = 0;

protected:
    Shell() = default;
    Q_DISABLE_COPY_MOVE(Shell)
};

// The shell of this platform.
std::unique_ptr<Shell> createShell();

// What the user is shown of an address or icon text: for the Windows Explorer lines the first
// start writes ("Explorer.exe /n,::{...}", and "Explorer.exe" alone as an icon), the Linux
// place they open (computer:/// or "/", the documents folder, trash:///); any other text as a
// path is shown (path_text.h). The stored text stays as it is.
QString shownAddress(const QString &text);

// The Linux name of the shell place such an Explorer line names, as file managers call it:
// "计算机", "文档", "回收站", "网络" (where the desktop opens network:///, else the line opens
// the computer); empty for any other text.
QString placeName(const QString &text);

} // namespace platform
