#pragma once

class RecordFileService;
struct LauncherState;
class QString;

// Moves the shortcut at position `from` of the current section to position `to`; the ones
// between shift by one towards `from`. The section's shortcut file (open, at shortcutFile) and
// the grid's per-shortcut lists change in step; no sprite moves and nothing is flushed: the
// caller lays the grid out and flushes. Positions out of range change nothing.
void moveShortcut(RecordFileService &files, const QString &shortcutFile, LauncherState &state, int to, int from);

// Moves the count shortcuts from position `from` on, in their order, so that the first lands at
// position to, as moveShortcut does for one; one pass over the section whatever count is.
void moveShortcuts(RecordFileService &files, const QString &shortcutFile, LauncherState &state, int to, int from,
                   int count);
