#pragma once

#include "view/command_context.h"
#include "shortcuts/add_shortcuts.h"

#include <QObject>

class QMimeData;
class QDropEvent;

// The shortcuts that dropped data stands for: files, folders and desktop entries of the local
// file system, and web addresses (titled by the page title the drag carries, else by their
// host). Anything else in the drag is left out; local files that cannot be found are named in
// missing when it is given, those on a disk that did not answer in time (platform::lookAtPaths)
// in unanswered, and those whose name or address holds a control character (a NUL too, raw or
// percent-encoded) in refused, those characters shown as signs. A path whose bytes are no
// UTF-8 keeps them (platform/path_text.h).
QList<NewShortcut> droppedShortcuts(const QMimeData &data, QStringList *missing = nullptr,
                                    QStringList *unanswered = nullptr,
                                    QStringList *refused = nullptr);

// Whether the drag holds anything droppedShortcuts may take: a quick look at its addresses,
// made on every move of the pointer, that asks the file system nothing.
bool mayHoldShortcuts(const QMimeData &data);

// Inserts the shortcuts into the current section at position `at` (1-based: the first new one
// becomes shortcut `at`), or at the end when `at` is 0, lays the grid out where it was
// scrolled to and flushes. False when nothing was added.
bool insertShortcuts(const CommandContext &context, const QList<NewShortcut> &shortcuts, int at);

// Takes drags from other programs onto the grid: the drop cell under the pointer is framed as
// in the grid's own drag and drop, and a drop inserts the shortcuts there. Items whose address
// would not fit a shortcut, or that cannot be found, are named in a notice.
class ShortcutDrops final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutDrops)

public:
    explicit ShortcutDrops(const CommandContext &context);
    ~ShortcutDrops() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool acceptable(QDropEvent *event) const;
    void clearTarget();

    CommandContext m_context;
};
