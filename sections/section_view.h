#pragma once

#include "store/section_backdrop.h"

#include <QString>

struct CommandContext;
class RecordFileService;

// A section's own view of the grid, as its section file record holds it: field 2 ">n" (the
// section shows in view mode n) or "<n" (it keeps the mode in effect; n is only remembered),
// field 3 "真" when shortcuts may stand side by side.
struct SectionViewSettings
{
    bool ownMode = true;
    int mode = 1; // 1 to 5
    bool sideBySide = true;
    friend bool operator==(const SectionViewSettings &, const SectionViewSettings &) = default;
};

SectionViewSettings readSectionView(RecordFileService &files, const QString &sectionFile, int m);
// Stores the view of section m and flushes; false when both fields already held it.
bool writeSectionView(RecordFileService &files, const QString &sectionFile, int m, const SectionViewSettings &view);

// Field 4 of section m: its own ground behind the grid (store/section_backdrop.h).
SectionBackdrop readSectionBackdrop(RecordFileService &files, const QString &sectionFile, int m);
// Stores it and flushes; false when the field already held it or could not be written.
bool writeSectionBackdrop(RecordFileService &files, const QString &sectionFile, int m, const SectionBackdrop &backdrop);

// The title of the section shown, as its record holds it.
QString currentSectionTitle(const CommandContext &context);
