#include "shortcuts/move_shortcut.h"

#include "store/record_file_service.h"
#include "view/launcher_state.h"

#include <QString>
#include <QStringList>

namespace {
template <typename List>
void rotate(List &list, int to, int from)
{
    if (list.size() >= std::max(to, from))
        list.move(from - 1, to - 1);
}
} // namespace

void moveShortcut(RecordFileService &files, const QString &shortcutFile, LauncherState &state, int to, int from)
{
    if (!files.makeCurrent(shortcutFile))
        return;
    const int n = files.recordCount();
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return;
    files.moveRecord(from, to);
    rotate(state.shortcutIconSprites, to, from);
    rotate(state.shortcutTitleSprites, to, from);
    rotate(state.fullTitles, to, from);
    // A mark still set names the same shortcut at its new place.
    int &hovered = state.selection.hoveredShortcut;
    if (hovered == from)
        hovered = to;
    else if (hovered != 0 && (hovered - from) * (hovered - to) <= 0)
        hovered += to > from ? -1 : 1;
}
