#pragma once

#include "platform/icon_provider.h"
#include "store/status.h"

#include <QList>
#include <QString>

class DataPaths;
class RecordFileService;

// A shortcut whose target is not on this machine.
struct DeadShortcut
{
    int section = 0;  // 1-based section number in its category
    int shortcut = 0; // 1-based record number in the section's shortcut file
    QString sectionTitle;
    QString title;
    QString address;
    platform::TargetState state = platform::TargetState::Missing;
};

// The shortcuts of the given sections of category n (1-based numbers) whose targets are not
// there, in section and record order. The file system is asked through icons, on its thread;
// a target whose disk did not answer in time is not dead, only counted in *unanswered.
QList<DeadShortcut> findDeadShortcuts(RecordFileService &files, const DataPaths &paths,
                                      platform::IconProvider &icons, int n, const QList<int> &sections,
                                      int *unanswered = nullptr);

// Deletes the chosen shortcuts of category n in one all-or-nothing change of their shortcut
// files; the other records keep their order. A failure changes nothing and says why.
Status deleteShortcuts(RecordFileService &files, const DataPaths &paths, int n, const QList<DeadShortcut> &chosen);
