/*
 * Removes a shortcut from the launcher in two parts: removeShortcutFromGrid destroys its sprites
 * and list entries and lays the grid out again, and removeShortcut then deletes its record from
 * the current section's file. deleteShortcut asks the user first and calls removeShortcut only on
 * Yes. The grid is always changed before the file is touched.
 */
#include "shortcuts/remove_shortcut.h"

#include "shortcuts/selected_shortcut.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

void removeShortcutFromGrid(const CommandContext &context, int k)
{
    LauncherState &state = context.launcher.state();
    ShortcutGrid &grid = context.launcher.grid();
    SpriteCanvas &canvas = grid.canvas();
    // k counts from 1; the icon sprite list sets the range, and the title and full-title lists are
    // checked on their own because they may be shorter.
    if (k < 1 || k > state.shortcutIconSprites.size())
        return;
    // Positions after k shift down by one, so a hover mark or hovered index kept from before would
    // point at the wrong shortcut.
    grid.clearHoverMark();
    state.selection.hoveredShortcut = 0;

    canvas.destroySprite(state.shortcutIconSprites.takeAt(k - 1));
    if (k <= state.shortcutTitleSprites.size())
        canvas.destroySprite(state.shortcutTitleSprites.takeAt(k - 1));
    if (k <= state.fullTitles.size())
        state.fullTitles.removeAt(k - 1);

    // With the last shortcut gone nothing is laid out, but the scroll indicators are still
    // updated.
    if (!state.shortcutIconSprites.isEmpty()) {
        // A first icon at or below kGridTop means the grid is unscrolled.
        if (canvas.spriteTop(state.shortcutIconSprites.first()) > kGridTop - 1)
            grid.layoutGrid(GridStart::FromTop);
        else if (state.view.sideBySide == 2)
            grid.layoutGrid(GridStart::LeadingPart, state.view.scrollAnchor, k - 1);
        else
            grid.layoutGrid(GridStart::AtAnchor, state.view.scrollAnchor);
    }
    grid.updateScrollIndicators();
}

void removeShortcut(const CommandContext &context, int k)
{
    removeShortcutFromGrid(context, k);
    RecordFileService &files = context.files;
    // If the file cannot be made current or record k cannot be reached, nothing more happens; the
    // grid change above stands either way.
    if (!files.makeCurrent(context.launcher.shortcutFile()) || !files.goTo(k))
        return;
    files.deleteCurrent();
    files.purge();
    (void)files.flush();
}

void deleteShortcut(const CommandContext &context)
{
    const int k = selectedShortcut(context);
    if (k == 0)
        return;
    LauncherState &state = context.launcher.state();
    // Set for the whole question and cleared whatever the answer.
    state.view.hoverSuspended = 1;
    const QString title = context.launcher.shownShortcutTitle(k);
    const int answer = showNotice(QStringLiteral("确定删除 ") + title + QStringLiteral(" 吗？"),
                                  {NoticeButtons::YesNo, NoticeIcon::Warning}, QStringLiteral("删除"),
                                  &context.window);
    if (answer == NoticeYes)
        removeShortcut(context, k);
    state.view.hoverSuspended = 0;
}
