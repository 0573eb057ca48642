#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace platform {

// Whether what a shortcut starts is on this machine.
enum class TargetState {
    Present,    // there, or nothing the file system can tell (a web address, a Windows path)
    Missing,    // a local file, folder or program (of a command line or a desktop entry) is not
    NotMounted, // it lies on removable media (under /media or /run/media) that is not mounted
    Unanswered, // its disk did not answer in time (a hung network mount): not known either way
};

// The icon the desktop shows for an address: a file, folder or drive path, a web address, or
// the "Explorer.exe ..." texts of the default shortcuts. Callers resolve the program's own
// "#name" icon addresses to their files first.
//
// Lives on the GUI thread (it makes pixmaps).
class IconProvider
{
public:
    virtual ~IconProvider() = default;

    // Never null: size x size points, transparent around the icon, centred when the source is
    // not square; size is kept within 1..1024. The picture is looked up at the size it is drawn
    // in on the screen's pixels (size x pixelRatio(), its device pixel ratio set to match), so
    // a screen of two pixels per point gets the theme's 32-pixel picture for a 16-point icon,
    // never a 16-pixel one blown up. Looked up once per (address, size, ratio); later calls
    // return the same pixmap (same cacheKey()) until clearCache().
    virtual QPixmap iconFor(const QString &address, int size) = 0;

    // Asks the file system about every path among addresses in one go, ahead of the iconFor()
    // calls at size that follow, so a grid of many shortcuts waits once rather than once per
    // icon. Addresses already looked up, and those that are no paths, cost nothing.
    virtual void prepare(const QStringList &addresses, int size) = 0;

    // Forgets every looked-up icon, for when files may have changed on disk.
    virtual void clearCache() = 0;

    // Asks the file system, on the thread that answers prepare(), whether what each launch
    // address starts exists; targetState() then tells it without asking again. Every call asks
    // anew (a file may have come or gone since), and only about the addresses it is given.
    // A disk that does not answer costs a short wait and its own targets only: the targets on
    // the other disks are still told.
    virtual void checkTargets(const QStringList &addresses) = 0;
    // What the last check said of address; Present when it was never checked. Only this check
    // says Unanswered: it waits for the disk a short time, the one below as long as it takes.
    virtual TargetState targetState(const QString &address) const = 0;
    // How long checkTargetsLater waits for a disk.
    enum class DiskWait
    {
        AsLongAsItTakes, // every target is told in the end, however long a disk takes
        Briefly, // as checkTargets(): a disk that does not answer makes its targets Unanswered
    };
    // The same asked in the background: done later runs on the window's thread with one state
    // per address, unless receiver is gone by then. The calling thread neither asks nor waits.
    virtual void checkTargetsLater(const QStringList &addresses, QObject *receiver,
                                   std::function<void(const QList<TargetState> &)> done,
                                   DiskWait wait = DiskWait::AsLongAsItTakes) = 0;

    // Pixels per point the icons are drawn for: the application's (its screens' largest) unless
    // set to another value above 0.
    qreal pixelRatio() const;
    void setPixelRatio(qreal ratio) { m_pixelRatio = ratio; }

protected:
    IconProvider() = default;
    Q_DISABLE_COPY_MOVE(IconProvider)

private:
    qreal m_pixelRatio = 0;
};

// The provider of this platform. bundledIconDir holds the icons that ship with the program;
// its "unknown.ico" is shown when the desktop's icon theme has nothing better.
std::unique_ptr<IconProvider> createIconProvider(const QString &bundledIconDir);

} // namespace platform
