#pragma once

#include <QString>

#include <optional>

struct CommandContext;

// "到最顶部(&↑)" and "到最底部(&↓)": the right-clicked shortcut becomes the first or the last.
// The grid keeps its scroll position; the file is flushed.
void moveToTop(const CommandContext &context);
void moveToBottom(const CommandContext &context);

// Moves the right-clicked shortcut to position to (1 to n), keeping the scroll position, and
// flushes. Positions out of range change nothing.
void moveSelectedShortcut(const CommandContext &context, int to);

// The position typed into the move dialog: leading blanks, an optional sign and the decimal
// digits that follow; the rest is ignored ("2.5" is 2, "3abc" is 3) and text without leading
// digits is 0. Numbers too large for an int are read as the largest int.
int readPosition(const QString &text);

// The message refusing position v in a section of n shortcuts, none when v is valid.
std::optional<QString> positionRefusal(int v, int n);
