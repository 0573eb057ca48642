#pragma once

#include "store/record_file.h"

#include <QString>

#include <optional>

// Where the user's record files and the shipped icons live inside the program folder, and the
// fields of each kind of record file. Category numbers N and section numbers M are 1-based
// record numbers, written into file names as plain decimals.
class DataPaths final
{
public:
    explicit DataPaths(QString appDir);

    const QString &appDir() const { return m_appDir; }
    QString dataDir() const;                        // sjk/
    QString iconDir() const;                        // tub/
    QString categoryIconDir() const;                // tub/lbtb/
    QString settingsFile() const;                   // sjk/bcsj.sjk
    QString categoryFile() const;                   // sjk/lbzl.sjk
    QString sectionFile(int n) const;               // sjk/lb<N>lmzl.sjk
    QString shortcutFile(int n, int m) const;       // sjk/lb<N>lm<M>sj.sjk
    QString usageFile() const;                      // sjk/sypl.sjk: how often shortcuts start
    QString sortScratchFile() const;                // sjk/ls.sjk
    QString parkedSectionFile(int n) const;         // sjk/lb<N>lmzl(s).sjk
    QString parkedShortcutFile(int n, int m) const; // sjk/lb<N>lm<M>sj(s).sjk

    // A shortcut's "#name" is tub/name.ico, a category's "&name" is tub/lbtb/name.ico. Any other
    // address is a path of its own and comes back unchanged.
    QString shortcutIcon(const QString &address) const;
    QString categoryIcon(const QString &address) const;
    QString shippedIcon(const QString &name) const; // tub/<name>.ico

private:
    QString m_appDir;
};

// What the name of a file the program keeps data in says: "bcsj.sjk", "lbzl.sjk",
// "lb<N>lmzl.sjk", "lb<N>lm<M>sj.sjk", "sypl.sjk", N and M decimals from 1 without leading zeros.
// This is the one rule for which files of a data folder are ours: it matches the whole name
// exactly, nothing before or after it (no line break either). Anything else in the folder is never
// read as a record file, rewritten, removed or counted.
struct DataFileName
{
    enum Kind
    {
        Settings,
        Categories,
        Sections,
        Shortcuts,
        Usage, // the launch counts; no other file needs it
    } kind;
    int category = 0; // N
    int section = 0;  // M
};
std::optional<DataFileName> parseDataFileName(QStringView name);
bool isDataFileName(QStringView name);

// The data file name that name is a copy of when a sync tool made it, beside its own file,
// because two computers changed the file: "lb1lm2sj.sync-conflict-20261214-101010-ABCDEFG.sjk"
// (Syncthing), "lb4lm2sj (1).sjk", "lbzl (conflicted copy 2026-12-14).sjk" (Dropbox, Nextcloud,
// Google Drive), "bcsj_conflict-20261214-101010.sjk" (ownCloud), "lb1lmzl-LAPTOP.sjk" (OneDrive).
// Nothing for any other name, our own names included.
std::optional<QString> syncCopyOf(QStringView name);

namespace schema {
const FieldList &settingsFields();
const FieldList &categoryFields();
const FieldList &sectionFields();
const FieldList &shortcutFields();
const FieldList &usageFields();

// Flags are stored as these texts.
inline const QString kTrue = QStringLiteral("真");
inline const QString kFalse = QStringLiteral("假");
} // namespace schema

// Record numbers of the settings file.
enum class Setting
{
    WindowWidth = 1,
    WindowHeight,
    ShownCategory,
    DefaultTitleColour,
    HoverTitleColour,
    WindowLeft,
    WindowTop,
    LastSearch,
    WindowLevel, // "1" always on top, anything else pinned to the desktop
    MovingLocked,

    // Records beyond the ten of the oldest files, added by this program later: a file without
    // them, or with one empty, reads as the default.
    // Keys that work anywhere on the desktop.
    ShowHideHotkey = 11,  // a key sequence in Qt's portable text, "Ctrl+Alt+Space"; empty: none
    ShortcutHotkeys = 12, // "真": shortcuts whose hotkey text reads as a key start by that key
    PinyinMatching = 13,  // "假": typed text finds titles as they are written only
};
// The records a first start writes.
inline constexpr int kSettingCount = 12;
// The last record the program knows; nothing is written beyond it.
inline constexpr int kLastSetting = int(Setting::PinyinMatching);

// Field numbers of the three data files.
enum CategoryField
{
    CategoryName = 1,
    CategoryIcon,
    CategoryLastSection
};
enum SectionField
{
    SectionTitle = 1,
    SectionView,
    SectionSideBySide,
    SectionBackground,
    SectionPassword
};
enum ShortcutField
{
    ShortcutTitle = 1,
    ShortcutAddress,
    ShortcutIcon,
    ShortcutColour,
    ShortcutRemark,
    ShortcutHotkey,
    ShortcutSchedule,
    ShortcutRunMode,
    ShortcutMinimiseAfter,
};
// The usage file: one record per address started, its count (a decimal that halves in a month)
// and when it was last counted (milliseconds since 1970, UTC).
enum UsageField
{
    UsageAddress = 1,
    UsageCount,
    UsageCounted,
};
