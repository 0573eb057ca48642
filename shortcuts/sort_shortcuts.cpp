#include "shortcuts/sort_shortcuts.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"

Status sortShortcutFile(RecordFileService &files, const QString &path, SortKey key, bool ascending)
{
    if (!files.makeCurrent(path))
        return Status::failure(QStringLiteral("%1: not open").arg(path));
    const int field = key == SortKey::Title ? ShortcutTitle : ShortcutAddress;
    if (!files.sortRecords(files.fieldName(field), ascending))
        return Status::failure(QStringLiteral("%1: no field %2").arg(path).arg(field));
    return files.flush();
}

void sortShortcuts(const CommandContext &context, SortKey key, bool ascending)
{
    Launcher &launcher = context.launcher;
    if (launcher.state().sectionTabSprites.isEmpty())
        return;
    (void)sortShortcutFile(context.files, launcher.shortcutFile(), key, ascending);
    launcher.loadShortcuts();
    launcher.grid().updateScrollIndicators();
}
