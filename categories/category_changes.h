#pragma once

#include "categories/category_rows.h"

#include <QList>

#include <utility>

// What closing the category manager does to the record files, worked out from the rows in
// their final order and the number of records the category file held.
struct CategoryChangePlan
{
    // False when every row still has its own number and none was added or removed: no file
    // changes its name, and only names or icons written while the manager was open may need
    // showing.
    bool renumbers = false;
    QList<int> removed;                 // old numbers whose section and shortcut files go
    QList<std::pair<int, int>> moved;   // old number -> new number, only where they differ
    QList<int> created;                 // new numbers that get an empty section file
};

CategoryChangePlan planCategoryChanges(const QList<CategoryRow> &rows, int oldCount);
