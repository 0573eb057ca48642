#pragma once

#include "store/record_file_service.h"

#include <QHash>
#include <QList>
#include <QString>

class DataPaths;

// How often each shortcut was started lately, for listing the most used first. Launches are
// counted per address (two shortcuts of one address are one thing started); a launch counts 1
// when it happens and half as much a month later, so what was used daily long ago sinks below
// what is used now. The counts live in the usage file of the data folder, a record file of its
// own saved in one atomic save per launch, carried by backups and exports like every data file.
// Nothing reads it before the first launch or the first list in order of use.
inline constexpr double kLaunchHalfLifeDays = 30;

// A count of kept at counted (milliseconds since 1970), as it stands at now. Time running
// backwards (a clock set back) takes nothing away.
double decayedCount(double count, qint64 counted, qint64 now);

// The positions 0 … weights.size() - 1, the largest weight first; equal weights keep their order.
QList<int> orderByWeight(const QList<double> &weights);

class LaunchCounts final
{
public:
    LaunchCounts(RecordFileService &files, const DataPaths &paths,
                 RecordFileService::Reporter tell);

    // Counts a launch of address at now and saves the usage file. Counts of addresses that have
    // sunk below a hundredth are forgotten on the way. A usage file that cannot be read is left
    // as it is: the launch is counted for this run only, and the user is told once why and what
    // to do; a missing file is made.
    void count(const QString &address, qint64 now);
    // The count of every address, as it stands at now.
    QHash<QString, double> counts(qint64 now);

private:
    struct Count
    {
        double count = 0;
        qint64 counted = 0;
    };
    // Opens the usage file, with make also when it is missing; false when it cannot be used.
    bool open(bool make);

    RecordFileService &m_files;
    const DataPaths &m_paths;
    RecordFileService::Reporter m_tell;
    bool m_told = false;
    // Launches of this run that the file could not take.
    QHash<QString, Count> m_unsaved;
};
