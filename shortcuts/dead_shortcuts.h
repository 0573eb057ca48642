#pragma once

#include "platform/icon_provider.h"
#include "store/status.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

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

// The check for the shortcuts of the given sections of category n (1-based numbers) whose
// targets are not there, made so that the window keeps answering over any number of them: the
// shortcut files are read on the window's thread in slices of a few milliseconds, the file
// system is asked on a thread of its own, and done() comes on the window's thread with the
// dead ones in section and record order. A target whose disk did not answer in time is not
// dead, only counted in unanswered(); a disk that hangs costs only its own targets.
class DeadShortcutCheck final : public QObject
{
    Q_OBJECT

public:
    DeadShortcutCheck(RecordFileService &files, const DataPaths &paths,
                      platform::IconProvider &icons, QObject *parent = nullptr);

    // Starts the check, dropping one still under way.
    void start(int n, const QList<int> &sections);
    bool isRunning() const { return m_running; }
    const QList<DeadShortcut> &dead() const { return m_dead; }
    int unanswered() const { return m_unanswered; }

    // The window-thread work one slice may take before it hands the thread back.
    static constexpr std::chrono::milliseconds kSlice{8};

signals:
    void done();

private:
    void readSlice();
    void judged(const QList<platform::TargetState> &states);

    RecordFileService &m_files;
    const DataPaths &m_paths;
    platform::IconProvider &m_icons;
    int m_category = 0;
    QList<int> m_sections;
    QStringList m_sectionTitles;
    qsizetype m_section = 0; // index into m_sections of the file being read
    int m_record = 0;        // records of that file read so far
    QList<DeadShortcut> m_all;
    QList<DeadShortcut> m_dead;
    int m_unanswered = 0;
    bool m_running = false;
    quint64 m_generation = 0;
};

// Deletes the chosen shortcuts of category n in one all-or-nothing change of their shortcut
// files; the other records keep their order. A failure changes nothing and says why.
Status deleteShortcuts(RecordFileService &files, const DataPaths &paths, int n, const QList<DeadShortcut> &chosen);
