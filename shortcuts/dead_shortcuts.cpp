/*
 * Finds a category's shortcuts whose targets are gone, and deletes the ones chosen. start resets
 * the state and schedules readSlice. readSlice reads each listed section's shortcut records in
 * time-limited slices, resuming from m_section and m_record, then hands all the addresses to the
 * icon provider. judged keeps those reported neither present nor unanswered and emits done. A
 * generation counter drops callbacks from an earlier start, and deleteShortcuts rewrites each
 * affected shortcut file through one FileChangeSet.
 */
#include "shortcuts/dead_shortcuts.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTimer>

namespace {
// Every record of the file; none when it is missing or cannot be read.
QList<QStringList> recordsOf(RecordFileService &files, const QString &path)
{
    // A missing file gives no records rather than an error.
    if (!QFileInfo::exists(path))
        return {};
    auto snapshot = files.snapshot(path);
    return snapshot ? std::move(snapshot->records) : QList<QStringList>{};
}
} // namespace

DeadShortcutCheck::DeadShortcutCheck(RecordFileService &files, const DataPaths &paths,
                                     platform::IconProvider &icons, QObject *parent)
    : QObject(parent), m_files(files), m_paths(paths), m_icons(icons)
{
}

void DeadShortcutCheck::start(int n, const QList<int> &sections)
{
    // A new generation makes any callbacks queued by an earlier run do nothing.
    ++m_generation;
    m_category = n;
    m_sections = sections;
    m_sectionTitles.clear();
    for (const QStringList &record : recordsOf(m_files, m_paths.sectionFile(n)))
        m_sectionTitles << record.value(SectionTitle - 1);
    m_section = 0;
    m_record = 0;
    m_all.clear();
    m_dead.clear();
    m_unanswered = 0;
    m_running = true;
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation)
            readSlice();
    });
}

void DeadShortcutCheck::readSlice()
{
    QElapsedTimer clock;
    clock.start();
    bool sliceOver = false;
    while (!sliceOver && m_section < m_sections.size()) {
        const int m = m_sections[m_section];
        const QString path = m_paths.shortcutFile(m_category, m);
        // A section being resumed was already found, so only a fresh one is checked for existence;
        // one that cannot be opened is passed over.
        if ((m_record > 0 || QFileInfo::exists(path)) && m_files.open(path).ok()) {
            const int count = m_files.recordCountOf(path);
            while (m_record < count && !sliceOver) {
                ++m_record;
                m_all.append({m, m_record, m_sectionTitles.value(m - 1),
                              m_files.readFieldOf(path, m_record, ShortcutTitle),
                              m_files.readFieldOf(path, m_record, ShortcutAddress),
                              platform::TargetState::Present});
                // The clock is checked only every 32 records; once the slice time is spent, the
                // loop stops with m_record marking where to go on.
                sliceOver =
                    m_record % 32 == 0 && std::chrono::nanoseconds(clock.nsecsElapsed()) >= kSlice;
            }
        }
        // Only a finished section moves on; a cut slice keeps the same section and record for the
        // next call.
        if (!sliceOver) {
            ++m_section;
            m_record = 0;
        }
    }
    if (sliceOver) {
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                readSlice();
        });
        return;
    }
    QStringList addresses;
    addresses.reserve(m_all.size());
    for (const DeadShortcut &s : std::as_const(m_all))
        addresses << s.address;
    // All addresses go in one call, in m_all's order, so the returned states line up with m_all by
    // index.
    m_icons.checkTargetsLater(
        addresses, this,
        [this, generation = m_generation](const QList<platform::TargetState> &states) {
            if (generation == m_generation)
                judged(states);
        },
        platform::IconProvider::DiskWait::Briefly);
}

void DeadShortcutCheck::judged(const QList<platform::TargetState> &states)
{
    for (qsizetype i = 0; i < m_all.size() && i < states.size(); ++i) {
        // Unanswered targets are only counted, since they are neither shown as dead nor taken as
        // present.
        if (states[i] == platform::TargetState::Unanswered) {
            ++m_unanswered;
        } else if (states[i] != platform::TargetState::Present) {
            m_all[i].state = states[i];
            m_dead.append(std::move(m_all[i]));
        }
    }
    m_all.clear();
    m_running = false;
    emit done();
}

Status deleteShortcuts(RecordFileService &files, const DataPaths &paths, int n, const QList<DeadShortcut> &chosen)
{
    QMap<int, QSet<int>> bySection;
    // The QSet merges a shortcut chosen twice; record numbers are 1-based.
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
    // The rewritten files are committed together, and the returned status tells whether that
    // succeeded.
    return change.commit();
}
