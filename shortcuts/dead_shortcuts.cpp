#include "shortcuts/dead_shortcuts.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>

namespace {
// Reads every record of an open file without moving the record the program stands on.
QList<QStringList> recordsOf(RecordFileService &files, const QString &path)
{
    QList<QStringList> records;
    if (!QFileInfo::exists(path) || !files.open(path).ok())
        return records;
    files.readAside(path, [&] {
        for (bool more = files.goFirst(); more; more = files.skip()) {
            QStringList record;
            for (int field = 1; field <= files.fieldCount(); ++field)
                record.append(files.readField(field));
            records.append(record);
        }
    });
    return records;
}
} // namespace

QList<DeadShortcut> findDeadShortcuts(RecordFileService &files, const DataPaths &paths,
                                      platform::IconProvider &icons, int n, const QList<int> &sections,
                                      int *unanswered)
{
    const QList<QStringList> sectionRecords = recordsOf(files, paths.sectionFile(n));
    QList<DeadShortcut> all;
    for (int m : sections) {
        const QList<QStringList> records = recordsOf(files, paths.shortcutFile(n, m));
        for (qsizetype k = 0; k < records.size(); ++k)
            all.append({m, int(k) + 1, sectionRecords.value(m - 1).value(SectionTitle - 1),
                        records[k].value(ShortcutTitle - 1), records[k].value(ShortcutAddress - 1),
                        platform::TargetState::Present});
    }
    QStringList addresses;
    for (const DeadShortcut &s : std::as_const(all))
        addresses << s.address;
    icons.checkTargets(addresses);
    QList<DeadShortcut> dead;
    for (DeadShortcut &s : all) {
        s.state = icons.targetState(s.address);
        if (s.state == platform::TargetState::Unanswered && unanswered)
            ++*unanswered;
        else if (s.state != platform::TargetState::Present && s.state != platform::TargetState::Unanswered)
            dead.append(std::move(s));
    }
    return dead;
}

Status deleteShortcuts(RecordFileService &files, const DataPaths &paths, int n, const QList<DeadShortcut> &chosen)
{
    QMap<int, QSet<int>> bySection;
    for (const DeadShortcut &s : chosen)
        bySection[s.section].insert(s.shortcut);
    FileChangeSet change(files, paths.dataDir());
    for (auto it = bySection.cbegin(); it != bySection.cend(); ++it) {
        const QString path = paths.shortcutFile(n, it.key());
        QList<QStringList> kept;
        const QList<QStringList> records = recordsOf(files, path);
        for (qsizetype k = 0; k < records.size(); ++k)
            if (!it.value().contains(int(k) + 1))
                kept.append(records[k]);
        change.write(path, schema::shortcutFields(), kept);
    }
    return change.commit();
}
