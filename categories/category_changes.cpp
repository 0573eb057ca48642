#include "categories/category_changes.h"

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
