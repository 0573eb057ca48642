/*
 * Rewrites a category's section file and its per-section shortcut files together. Each operation
 * first takes a snapshot of the section file. It then queues removals, renames and the rewritten
 * section records in one FileChangeSet and commits them. Numbering is 1-based, and record k of the
 * snapshot is section k.
 */
#include "sections/section_files.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"

#include <QFileInfo>

#include <algorithm>

namespace {
Status unreadable(const QString &path)
{
    return Status::failure(QStringLiteral("栏目文件 %1 无法读取，栏目没有改动").arg(path));
}
} // namespace

Status removeSectionFiles(RecordFileService &files, const DataPaths &paths, int n, int m)
{
    const QString sectionFile = paths.sectionFile(n);
    auto sections = files.snapshot(sectionFile);
    // An unreadable section file stops the operation before any change is queued.
    if (!sections)
        return unreadable(sectionFile);
    const int count = sections->count();
    // A section number outside 1..count is treated as nothing to delete and reports success.
    if (m < 1 || m > count)
        return Status::success();
    FileChangeSet change(files, paths.dataDir());
    change.remove(paths.shortcutFile(n, m));
    // Later files move down in ascending order; with 4 sections and m = 2, file 3 becomes 2 and
    // file 4 becomes 3.
    for (int k = m + 1; k <= count; ++k)
        change.move(paths.shortcutFile(n, k), paths.shortcutFile(n, k - 1));
    sections->records.removeAt(m - 1);
    change.write(sectionFile, schema::sectionFields(), std::move(sections->records));
    // The category shows its first section afterwards, in the same change: the number it stored
    // names another section now.
    if (files.isReadable(paths.categoryFile()))
        change.setField(paths.categoryFile(), n, CategoryLastSection, QStringLiteral("1"));
    // The commit's status is returned as it is.
    return change.commit();
}

Status reorderSectionFiles(RecordFileService &files, const DataPaths &paths, int n, const QList<int> &order)
{
    const QString sectionFile = paths.sectionFile(n);
    const auto sections = files.snapshot(sectionFile);
    if (!sections)
        return unreadable(sectionFile);
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // The sorted order must read 1, 2, …, S; for example {2, 1, 2} sorts to {1, 2, 2} and fails at
    // the third entry.
    for (qsizetype i = 0; i < sorted.size(); ++i)
        if (sorted[i] != i + 1 || sorted.size() != sections->count())
            return Status::failure(QStringLiteral("栏目顺序不完整，栏目没有改动"));

    FileChangeSet change(files, paths.dataDir());
    QList<QStringList> reordered;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The file of old section order[i] takes number i + 1, and its record is carried along in
        // the same position.
        change.move(paths.shortcutFile(n, order[i]), paths.shortcutFile(n, int(i) + 1));
        reordered.append(sections->records.at(order[i] - 1));
    }
    // An empty change set writes nothing and reports success.
    if (change.isEmpty())
        return Status::success();
    change.write(sectionFile, schema::sectionFields(), std::move(reordered));
    return change.commit();
}

int sectionNumberOfRow(const QString &text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u')', open + 1);
    // For "(3)abc", open is 0 and close is 2, so the text between them is "3" and the result is 3.
    // Without a ")" after the "(" the result is 0, and so is any non-numeric text between them.
    return close < 0 ? 0 : text.mid(open + 1, close - open - 1).toInt();
}
