/*
 * Moves a block of shortcuts within a section. It moves the records in the shortcut file, rotates
 * the launcher state's three per-shortcut lists the same way, and then renumbers the hovered mark.
 */
#include "shortcuts/move_shortcut.h"

#include "store/record_file_service.h"
#include "view/launcher_state.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace {
template <typename List>
void rotate(List &list, int to, int from, int count)
{
    // Positions are 1-based, and a list shorter than this bound is left as it is.
    if (list.size() < std::max(to, from) + count - 1)
        return;
    const auto at = [&](int position) { return list.begin() + (position - 1); };
    if (from < to)
        std::rotate(at(from), at(from + count), at(to + count));
    else
        std::rotate(at(to), at(from), at(from + count));
}
} // namespace

void moveShortcut(RecordFileService &files, const QString &shortcutFile, LauncherState &state, int to, int from)
{
    moveShortcuts(files, shortcutFile, state, to, from, 1);
}

void moveShortcuts(RecordFileService &files, const QString &shortcutFile, LauncherState &state, int to, int from,
                   int count)
{
    if (!files.makeCurrent(shortcutFile))
        return;
    const int n = files.recordCount();
    if (count < 1 || from < 1 || from + count - 1 > n || to < 1 || to + count - 1 > n || from == to)
        return;
    files.moveRecords(from, count, to);
    rotate(state.shortcutIconSprites, to, from, count);
    rotate(state.shortcutTitleSprites, to, from, count);
    rotate(state.fullTitles, to, from, count);
    // A mark still set names the same shortcut at its new place.
    int &hovered = state.selection.hoveredShortcut;
    // For example, moving 2 shortcuts from 5 to 2 sends a hover at 6 to 3, and a hover at 3, which
    // lies between the target and the block, to 5.
    if (hovered >= from && hovered < from + count)
        hovered += to - from;
    else if (hovered != 0 && from < to && hovered >= from + count && hovered < to + count)
        hovered -= count;
    else if (hovered != 0 && to < from && hovered >= to && hovered < from)
        hovered += count;
}
