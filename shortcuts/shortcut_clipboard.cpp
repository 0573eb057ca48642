/*
 * Copies, cuts and pastes one shortcut record through a ShortcutClipboard. Copy reads the
 * right-clicked shortcut's nine fields from its shortcut file into the clipboard, cut copies and
 * then removes the shortcut, and paste appends the held fields as a new record of the current
 * section, gives it sprites, lays the grid out, flushes and empties the clipboard.
 */
#include "shortcuts/shortcut_clipboard.h"

#include "shortcuts/remove_shortcut.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "shortcuts/selected_shortcut.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"

namespace {
constexpr int kFields = 9;

} // namespace

void ShortcutClipboard::hold(const QStringList &fields)
{
    for (int i = 0; i < kFields; ++i)
        m_elements[i] = fields.value(i);
    // Element 10 is what isFull checks, so only a hold makes a paste possible.
    m_elements[9] = QStringLiteral("1");
}

void ShortcutClipboard::empty()
{
    for (int i = 0; i < kFields; ++i)
        m_elements[i].clear();
    m_elements[9] = QStringLiteral("0");
}

void copyShortcut(const CommandContext &context, ShortcutClipboard &clipboard)
{
    const int k = selectedShortcut(context);
    RecordFileService &files = context.files;
    if (k == 0 || !files.makeCurrent(context.launcher.shortcutFile()) || !files.goTo(k))
        return;
    QStringList fields;
    for (int f = 1; f <= kFields; ++f)
        fields.append(files.readField(f));
    clipboard.hold(fields);
}

void cutShortcut(const CommandContext &context, ShortcutClipboard &clipboard)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    // The copy comes first, while record k still exists to be read.
    copyShortcut(context, clipboard);
    removeShortcut(context, k);
}

void pasteShortcut(const CommandContext &context, ShortcutClipboard &clipboard)
{
    Launcher &launcher = context.launcher;
    RecordFileService &files = context.files;
    LauncherState &state = launcher.state();
    if (!clipboard.isFull() || state.sectionTabSprites.isEmpty() || !files.makeCurrent(launcher.shortcutFile()))
        return;
    // Taken before the append: an empty grid is laid out from the top, otherwise at the scroll
    // anchor it stood at.
    const bool wasEmpty = state.shortcutIconSprites.isEmpty();
    if (!files.append(clipboard.fields()))
        return;
    launcher.addShortcutSprites(files.recordNumber());
    if (wasEmpty)
        launcher.grid().layoutGrid(GridStart::FromTop);
    else
        launcher.grid().layoutGrid(GridStart::AtAnchor, state.view.scrollAnchor);
    launcher.grid().updateScrollIndicators();
    files.makeCurrent(launcher.shortcutFile());
    (void)files.flush();
    // Emptied last, so a paste whose append failed keeps the record for another try.
    clipboard.empty();
}
