#pragma once

#include "view/command_context.h"
#include "view/launcher.h"

// The right-clicked shortcut k, or 0 when it is not one of the grid's.
inline int selectedShortcut(const CommandContext &context)
{
    const LauncherState &state = context.launcher.state();
    const int k = state.view.selectedShortcut;
    return k >= 1 && k <= state.shortcutIconSprites.size() ? k : 0;
}
