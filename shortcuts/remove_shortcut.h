#pragma once

struct CommandContext;

// Removes shortcut k from the grid: its sprites and list entries go, and the rest are laid out
// again. An unscrolled grid is laid out from the top. A scrolled one stays scrolled: with one
// shortcut per row, shortcuts 1 to k - 1 move down one row from the anchor the context menu
// recorded and the later ones stay; with several per row, the first row stays at the anchor
// and the later shortcuts close the gap. The record itself is not touched.
void removeShortcutFromGrid(const CommandContext &context, int k);

// Removes shortcut k from the grid and its record from the current section's file, and flushes.
void removeShortcut(const CommandContext &context, int k);

// "删除(&D)": asks "确定删除 <title> 吗？" and removes the right-clicked shortcut on Yes. The
// grid's hover mark stays still while the question is shown.
void deleteShortcut(const CommandContext &context);
