#pragma once

#include <QString>

class DataPaths;
class RecordFileService;

inline constexpr int kMinWindowWidth = 260;
inline constexpr int kMaxWindowWidth = 460;
inline constexpr int kMinWindowHeight = 400;
inline constexpr int kMaxWindowHeight = 700;

// The records of the settings file, read once at start. A missing record or one that does
// not hold what it should gives the first-start value, so a damaged or shortened file still
// starts a usable window.
struct StoredSettings
{
    int windowWidth = 260;
    int windowHeight = 500;
    int shownCategory = 1;
    int defaultTitleColour = 0;
    int hoverTitleColour = 16711680;
    int windowLeft = 50;
    int windowTop = 50;
    QString lastSearch;
    bool alwaysOnTop = true;
    bool movingLocked = false;

    // Keys that work anywhere on the desktop.
    QString showHideHotkey = QStringLiteral("Ctrl+Alt+Space");
    bool shortcutHotkeys = false;
    bool pinyinMatching = true;
};

// Opens the settings file (it stays open) and reads it. The window size is kept within the
// size limits and a negative left or top edge becomes 0.
StoredSettings readSettings(RecordFileService &files, const DataPaths &paths);

// Writes one settings record into the open settings file; the caller flushes.
bool writeSetting(RecordFileService &files, const DataPaths &paths, int record, const QString &value);

// The category to show: the stored one when it exists, otherwise the first.
int validCategory(int stored, int categoryCount);

// ---- Named settings -----------------------------------------------------------------------
// Settings that come after every numbered record (kLastSetting) live in the records after them, as
// "name=value" in field 1, found by their name rather than their number, so features added
// side by side never claim the same record. A file without a name reads as empty; writing one
// appends its record the first time (after the numbered ones, which a shortened file gets back).

// The setting's value, empty when the file holds none of that name.
QString readNamedSetting(RecordFileService &files, const DataPaths &paths, const QString &name);
// Writes the value into the open settings file; the caller flushes.
bool writeNamedSetting(RecordFileService &files, const DataPaths &paths, const QString &name, const QString &value);

// The names in use.
// The folder the last picker of a kind ended in; the next one of the kind starts there: files
// and folders to add, pictures (icons, backgrounds), backups.
inline constexpr char16_t kPickerFolderSetting[] = u"picker.folder";
inline constexpr char16_t kPictureFolderSetting[] = u"picker.pictures";
inline constexpr char16_t kBackupFolderSetting[] = u"picker.backups";
// Finding by pinyin: the fuzzy pairs ("z-zh,n-l", see parseFuzzyPairs) and the double pinyin
// scheme typed besides full pinyin ("xiaohe", "ziranma", "microsoft"; empty for none).
inline constexpr char16_t kPinyinFuzzySetting[] = u"pinyin.fuzzy";
inline constexpr char16_t kDoublePinyinSetting[] = u"pinyin.double";
// "真": the search dialog and quick locate list the most used shortcuts first.
inline constexpr char16_t kUseOrderSetting[] = u"search.byUse";
// The look the windows take: "system" (the desktop's light or dark, also when none is stored),
// "light" or "dark".
inline constexpr char16_t kLookSetting[] = u"look";
