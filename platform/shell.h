#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace platform {

// How a program started from a command line should show its first window.
enum class ShowMode
{
    Normal,
    Hidden,
    Minimised,
    Maximised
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
    // documents and web addresses go to the desktop's default application. Failures are not
    // reported; whatever the desktop shows is all the user sees.
    virtual void shellOpen(const QString &address) = 0;
    virtual void shellExecute(const QString &address) = 0;

    // The file names of the running processes' executables, as the system spells them (bytes,
    // not necessarily valid text). A name may appear more than once.
    virtual QList<QByteArray> runningExecutableNames() = 0;

protected:
    Shell() = default;
    Q_DISABLE_COPY_MOVE(Shell)
};

// The shell of this platform.
std::unique_ptr<Shell> createShell();

} // namespace platform
