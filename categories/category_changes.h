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

class DataPaths;
class RecordFileService;
class Status;

// Brings the record files in line with the rows as one all-or-nothing change: the section and
// shortcut files of removed categories go, those of kept categories move to their new numbers
// (files of categories never shown this run included), new categories get an empty section
// file and the last section "0", and the category file is rewritten in row order. Then category
// 1 is the one shown next. A failure leaves every file as it was and comes back as the result.
Status applyCategoryChanges(RecordFileService &files, const DataPaths &paths, const QList<CategoryRow> &rows);
