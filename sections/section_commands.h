#pragma once

#include <QString>

struct CommandContext;

// The commands that change the list of sections of the category shown (N) and the section
// shown (M). Each reaches the disk before it returns; messages go through showNotice.

// Appends section S + 1 titled title (already checked) and shows it; it is stored as the
// category's last section.
void addSection(const CommandContext &context, const QString &title);
// Gives section M this title (already checked) and redraws the tabs.
void renameSection(const CommandContext &context, const QString &title);
// Asks, then empties section M's shortcut file; the section and its settings stay.
void clearSection(const CommandContext &context);
// Asks, then deletes section M with its shortcuts and renumbers the later ones, all or nothing;
// section 1 is shown and stored afterwards. The last section of a category cannot go.
void deleteSection(const CommandContext &context);
// The bottom bar's section-order button: the order dialog, or why it cannot be shown.
void orderSections(const CommandContext &context);
// Shows what the files hold for the category now, section M (or 1 when M is gone).
void reloadSections(const CommandContext &context);
