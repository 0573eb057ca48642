#include "shortcuts/sort_shortcuts.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"

#include <QCollator>

int compareTitles(const QString &a, const QString &b)
{
    // Chinese collation (CLDR's, through ICU): digits first, then Han characters by their
    // pinyin, then Latin letters by the alphabet. Made once; QCollator is not to be shared across
    // threads, and sorting runs on the window's thread only.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

Status sortShortcutFile(RecordFileService &files, const QString &path, SortKey key, bool ascending)
{
    if (!files.makeCurrent(path))
        return Status::failure(QStringLiteral("%1: not open").arg(path));
    const int field = key == SortKey::Title ? ShortcutTitle : ShortcutAddress;
    const bool sorted = key == SortKey::Title
                            ? files.sortRecords(files.fieldName(field), ascending, compareTitles)
                            : files.sortRecords(files.fieldName(field), ascending);
    if (!sorted)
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
