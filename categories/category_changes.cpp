#include "categories/category_changes.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"
#include "store/settings.h"

#include <QDir>
#include <QHash>

namespace {

// The section file and the shortcut files of each category number found in the data folder,
// as names that drop the number: "lmzl.sjk", "lm3sj.sjk". Listing the folder finds the files
// of categories never shown this run, and shortcut files a damaged section file lost count of.
QHash<int, QStringList> familyFiles(const QString &folder)
{
    QHash<int, QStringList> families;
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        const auto parsed = parseDataFileName(file);
        if (parsed && parsed->category > 0)
            families[parsed->category].append(file.sliced(2 + QString::number(parsed->category).size()));
    }
    return families;
}

QString familyFile(const QString &folder, int n, const QString &rest)
{
    return folder + QStringLiteral("/lb") + QString::number(n) + rest;
}

} // namespace

CategoryChangePlan planCategoryChanges(const QList<CategoryRow> &rows, int oldCount)
{
    CategoryChangePlan plan;
    QList<bool> kept(oldCount + 1, false);
    for (int i = 1; i <= rows.size(); ++i) {
        const int o = rows[i - 1].record;
        // A record number the file does not hold (it cannot come from the manager) has no files
        // to carry: the row is made like a new one.
        if (o >= 1 && o <= oldCount && !kept[o]) {
            kept[o] = true;
            if (o != i)
                plan.moved.append({o, i});
        } else {
            plan.created.append(i);
        }
    }
    for (int k = 1; k <= oldCount; ++k) {
        if (!kept[k])
            plan.removed.append(k);
    }
    plan.renumbers = rows.size() != oldCount || !plan.moved.isEmpty() || !plan.created.isEmpty();
    return plan;
}

Status applyCategoryChanges(RecordFileService &files, const DataPaths &paths, const QList<CategoryRow> &rows)
{
    const QString folder = paths.dataDir();
    const QString categoryFile = paths.categoryFile();
    if ((!files.isOpen(categoryFile) && !files.open(categoryFile).ok()) || !files.makeCurrent(categoryFile))
        return Status::failure(QStringLiteral("%1 无法读取，类别没有改动").arg(QDir::toNativeSeparators(categoryFile)));
    const int oldCount = files.recordCount();
    const CategoryChangePlan plan = planCategoryChanges(rows, oldCount);
    if (!plan.renumbers)
        return Status::success();

    // The category file in row order; a kept category brings its record as it stands now.
    QList<QStringList> records;
    for (int i = 1; i <= rows.size(); ++i) {
        const CategoryRow &row = rows[i - 1];
        if (!plan.created.contains(i) && files.makeCurrent(categoryFile) && files.goTo(row.record))
            records.append({files.readField(CategoryName), files.readField(CategoryIcon),
                            files.readField(CategoryLastSection)});
        else
            records.append({row.name, row.iconAddress, QStringLiteral("0")});
    }

    const QHash<int, QStringList> families = familyFiles(folder);
    FileChangeSet change(files, folder);
    for (const int k : plan.removed) {
        for (const QString &rest : families.value(k))
            change.remove(familyFile(folder, k, rest));
    }
    // Numbers past the old last category hold no category; files left there (by hand, or by an
    // older program cut off) would stand in the way of the files moving there.
    for (int i = oldCount + 1; i <= rows.size(); ++i) {
        for (const QString &rest : families.value(i))
            change.remove(familyFile(folder, i, rest));
    }
    for (const auto &[from, to] : plan.moved) {
        for (const QString &rest : families.value(from))
            change.move(familyFile(folder, from, rest), familyFile(folder, to, rest));
    }
    for (const int i : plan.created)
        change.write(paths.sectionFile(i), schema::sectionFields(), {});
    change.write(categoryFile, schema::categoryFields(), records);
    // The numbers change, so the window shows the first category afterwards, in the same change:
    // a stored number would name another category now.
    if (files.isReadable(paths.settingsFile()))
        change.setField(paths.settingsFile(), int(Setting::ShownCategory), 1, QStringLiteral("1"));
    return change.commit();
}
