/*
 * Counts records by opening each section or shortcut file through the service and asking its
 * record count; a category's contents are its section file's records plus the shortcut records of
 * each numbered section.
 */
#include "store/record_counts.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QFileInfo>

namespace {
int recordsIn(RecordFileService &files, const QString &path)
{
    // A missing file, or one that fails to open, counts 0.
    if (!QFileInfo::exists(path) || !files.open(path).ok())
        return 0;
    return files.recordCountOf(path);
}
} // namespace

int sectionShortcutCount(RecordFileService &files, const DataPaths &paths, int n, int m)
{
    return recordsIn(files, paths.shortcutFile(n, m));
}

CategoryContents categoryContents(RecordFileService &files, const DataPaths &paths, int n)
{
    CategoryContents c;
    c.sections = recordsIn(files, paths.sectionFile(n));
    // Sections are numbered from 1; a section file of 3 records means shortcut files 1 to 3 of
    // category n are added up.
    for (int m = 1; m <= c.sections; ++m)
        c.shortcuts += sectionShortcutCount(files, paths, n, m);
    return c;
}
