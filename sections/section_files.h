#pragma once

#include "store/status.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataPaths;
class RecordFileService;

// The files of a category's sections change together: record k of the section file
// lb<N>lmzl.sjk is section k, and its shortcuts are in lb<N>lm<k>sj.sjk. Both changes here go
// through one FileChangeSet, so they are applied whole or not at all, and a failure comes back
// as the message to show. Open files they touch are closed; reopen them from the disk.

// Deletes section m of category n: its shortcut file goes, the later ones move down one number,
// and the section file loses record m; the category shows its first section afterwards.
Status removeSectionFiles(RecordFileService &files, const DataPaths &paths, int n, int m);

// Puts the sections of category n in a new order: order[i - 1] is the old number of the section
// that stands at position i. Each section keeps its shortcuts and its settings. The same order
// as before changes no file; anything but a permutation of 1..S is refused.
Status reorderSectionFiles(RecordFileService &files, const DataPaths &paths, int n, const QList<int> &order);

// The number n of a row text "(n)title" of the order dialog; 0 when there is none. Brackets in
// the title do not count: the number is what stands between the first "(" and the first ")".
int sectionNumberOfRow(const QString &text);
