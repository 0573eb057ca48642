#pragma once

class DataPaths;
class RecordFileService;

// How much a destructive command would take away, counted from the files (opened when they are
// not, and left open; the current file and its record stay as they were). A file that does not
// exist or cannot be read counts 0.

// The shortcuts of section m of category n.
int sectionShortcutCount(RecordFileService &files, const DataPaths &paths, int n, int m);

struct CategoryContents
{
    int sections = 0;
    int shortcuts = 0;
};
// The sections of category n and the shortcuts in all of them.
CategoryContents categoryContents(RecordFileService &files, const DataPaths &paths, int n);
