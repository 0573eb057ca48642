#pragma once

#include <QString>

#include <functional>
#include <future>
#include <memory>

namespace platform {

class Shell;

// A link to put on the desktop.
struct DesktopLink
{
    QString title;         // becomes the file name, made safe
    QString target;        // a path, a command line, a web address or a shell place
    QString workingFolder; // the folder a started program begins in; ignored when no folder
    QString icon;          // a picture file; empty: the icon of the target's kind
};

// What the desktop offers for a shortcut's address besides starting it: a link on the
// desktop, the file manager showing an item or its properties, and the system clipboard.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Makes a new link file in the desktop folder and returns its path; never replaces a file
    // that is there. Empty when it could not be made.
    virtual QString createDesktopLink(const DesktopLink &link) = 0;
    // The file manager shows the folder holding path with path selected; where no file
    // manager offers that, the folder opens.
    virtual void showItem(const QString &path) = 0;
    // The file manager shows the properties of path; where none offers that, otherwise runs
    // (the program shows its own).
    virtual void showItemProperties(const QString &path, std::function<void()> otherwise) = 0;
    virtual void setClipboardText(const QString &text) = 0;

protected:
    Desktop() = default;
    Q_DISABLE_COPY_MOVE(Desktop)
};

// The desktop of this platform; shell opens the folder where no file manager can select.
std::unique_ptr<Desktop> createDesktop(Shell &shell);

// Starts connecting to the desktop's message bus on a thread of its own. Showing the first
// window waits for that connection (for the desktop's accessibility services), so a start
// begins it while it loads its data. The returned future waits for the thread when it goes.
std::future<void> connectToDesktopBus();

} // namespace platform
