/*
 * Reorders the section's shortcuts and handles typed positions. moveSelectedShortcut moves the
 * right-clicked shortcut in the file and the state through moveShortcut, lays the grid out again
 * at the old scroll position and flushes. moveToTop and moveToBottom call it with 1 and n.
 * readPosition and positionRefusal serve the move dialog.
 */
#include "shortcuts/reorder_shortcuts.h"

#include "shortcuts/move_shortcut.h"
#include "shortcuts/selected_shortcut.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <climits>

void moveSelectedShortcut(const CommandContext &context, int to)
{
    Launcher &launcher = context.launcher;
    LauncherState &state = launcher.state();
    ShortcutGrid &grid = launcher.grid();
    const int n = int(state.shortcutIconSprites.size());
    const int k = selectedShortcut(context);
    // With no shortcuts n is 0, so moveToBottom's target of 0 is refused here too.
    if (k == 0 || to < 1 || to > n || to == k)
        return;
    // Read before the move, so the new layout starts where the first icon stood and the scroll
    // position holds.
    const int top = grid.canvas().spriteTop(state.shortcutIconSprites.first());
    grid.clearHoverMark();
    moveShortcut(context.files, launcher.shortcutFile(), state, to, k);
    grid.layoutGrid(GridStart::AtAnchor, top);
    grid.updateScrollIndicators();
    context.files.makeCurrent(launcher.shortcutFile());
    (void)context.files.flush();
}

void moveToTop(const CommandContext &context)
{
    moveSelectedShortcut(context, 1);
}

void moveToBottom(const CommandContext &context)
{
    moveSelectedShortcut(context, int(context.launcher.state().shortcutIconSprites.size()));
}

int readPosition(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    long long value = 0;
    // The value is capped at INT_MAX at each digit, so "99999999999" gives INT_MAX without
    // overflowing; a lone "-" gives 0, and "-5" gives -5.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (t[i].unicode() - u'0'), INT_MAX);
    return int(negative ? -value : value);
}

std::optional<QString> positionRefusal(int v, int n)
{
    // Checked first, so in an empty section (n = 0) a position of 0 gives this message and 1 gives
    // the second. With n = 10, 11 is refused and 10 is accepted.
    if (v <= 0)
        return QStringLiteral("移动的位置不能小于或等于 0");
    if (v > n)
        return QStringLiteral("移动的位置超出了快捷方式的总数!!");
    return std::nullopt;
}
