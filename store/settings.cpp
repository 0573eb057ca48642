/*
 * Reads and writes the settings file through a RecordFileService. Numbered records up to
 * kLastSetting each hold one value in field 1, numbered as in Setting, and "name=value" records
 * follow them. Every entry point opens the file and makes it current before touching records, so
 * no call order is needed, and writes leave flushing to the caller. Missing or unparsable values
 * keep the StoredSettings defaults, and a short file is padded with first-start values before
 * anything is written past its end.
 */
#include "store/settings.h"

#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <algorithm>
#include <optional>

namespace {
// The text is trimmed before it is parsed, so " 300 " gives 300, while "abc" or an empty string
// gives fallback.
int number(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}
} // namespace

StoredSettings readSettings(RecordFileService &files, const DataPaths &paths)
{
    StoredSettings s;
    if (!files.open(paths.settingsFile()).ok() || !files.makeCurrent(paths.settingsFile()))
        return s;
    const int count = files.recordCount();
    // A record past the end of the file gives nullopt, so the caller keeps its default. Otherwise
    // this reads field 1 of that record.
    auto text = [&](Setting record) -> std::optional<QString> {
        if (int(record) > count)
            return std::nullopt;
        files.goTo(int(record));
        return files.readField(1);
    };
    auto whole = [&](Setting record, int fallback) {
        const auto t = text(record);
        return t ? number(*t, fallback) : fallback;
    };
    // A stored 600 clamps to 460, and unparsable text keeps 260.
    s.windowWidth = std::clamp(whole(Setting::WindowWidth, s.windowWidth), kMinWindowWidth, kMaxWindowWidth);
    s.windowHeight = std::clamp(whole(Setting::WindowHeight, s.windowHeight), kMinWindowHeight, kMaxWindowHeight);
    s.shownCategory = whole(Setting::ShownCategory, s.shownCategory);
    // Only the low 24 bits are kept, so a stored -1 becomes 0xFFFFFF.
    s.defaultTitleColour = whole(Setting::DefaultTitleColour, s.defaultTitleColour) & 0xFFFFFF;
    s.hoverTitleColour = whole(Setting::HoverTitleColour, s.hoverTitleColour) & 0xFFFFFF;
    s.windowLeft = std::max(0, whole(Setting::WindowLeft, s.windowLeft));
    s.windowTop = std::max(0, whole(Setting::WindowTop, s.windowTop));
    s.lastSearch = text(Setting::LastSearch).value_or(QString());
    // Only an exact "1" turns this on. Any other stored text turns off the default true.
    if (const auto level = text(Setting::WindowLevel))
        s.alwaysOnTop = *level == QStringLiteral("1");
    if (const auto locked = text(Setting::MovingLocked))
        s.movingLocked = *locked == schema::kTrue;

    // Keys that work anywhere on the desktop.
    if (const auto hotkey = text(Setting::ShowHideHotkey))
        s.showHideHotkey = hotkey->trimmed();
    if (const auto on = text(Setting::ShortcutHotkeys))
        s.shortcutHotkeys = *on == schema::kTrue;
    // Pinyin matching stays on unless the text is exactly schema::kFalse, so an empty or
    // unexpected value keeps it on.
    if (const auto pinyin = text(Setting::PinyinMatching))
        s.pinyinMatching = *pinyin != schema::kFalse;
    return s;
}

bool writeSetting(RecordFileService &files, const DataPaths &paths, int record, const QString &value)
{
    if (!files.open(paths.settingsFile()).ok() || !files.makeCurrent(paths.settingsFile()))
        return false;
    // A shortened file grows back to hold the record, with first-start values in the gap (and
    // empty records, read as their defaults, beyond the first ten).
    if (record < 1 || record > kLastSetting)
        return false;
    const QStringList defaults = firstStartSettings();
    // defaults.value(n) is the first-start value for record n + 1, and past the list's end it is
    // an empty string. For example, a three-record file written at record 5 gets defaults[3] and
    // defaults[4] appended first.
    while (files.recordCount() < record)
        files.append({defaults.value(files.recordCount())});
    return files.goTo(record) && files.writeField(1, value);
}

int validCategory(int stored, int categoryCount)
{
    // With 5 categories, a stored 0 or 7 gives 1 and a stored 3 gives 3.
    return stored >= 1 && stored <= categoryCount ? stored : 1;
}

// ---- Named settings -----------------------------------------------------------------------

namespace {
// The record holding name, or 0.
int namedRecord(RecordFileService &files, const QString &prefix)
{
    // Named records follow every numbered one.
    for (int k = kLastSetting + 1; k <= files.recordCount(); ++k) {
        // The prefix includes the '=', so the name must match in full, and the first matching
        // record wins.
        if (files.goTo(k) && files.readField(1).startsWith(prefix))
            return k;
    }
    return 0;
}
} // namespace

QString readNamedSetting(RecordFileService &files, const DataPaths &paths, const QString &name)
{
    if (!files.open(paths.settingsFile()).ok() || !files.makeCurrent(paths.settingsFile()))
        return {};
    const QString prefix = name + u'=';
    const int k = namedRecord(files, prefix);
    // The comma operator moves to record k before reading it, and mid() removes the "name=" part.
    return k == 0 ? QString() : (files.goTo(k), files.readField(1).mid(prefix.size()));
}

bool writeNamedSetting(RecordFileService &files, const DataPaths &paths, const QString &name, const QString &value)
{
    if (!files.open(paths.settingsFile()).ok() || !files.makeCurrent(paths.settingsFile()))
        return false;
    const QString prefix = name + u'=';
    if (const int k = namedRecord(files, prefix); k != 0)
        return files.goTo(k) && (files.readField(1) == prefix + value || files.writeField(1, prefix + value));
    const QStringList defaults = firstStartSettings();
    // The numbered records are padded first, so the new record lands after kLastSetting, where
    // namedRecord searches.
    while (files.recordCount() < kLastSetting)
        files.append({defaults.value(files.recordCount())});
    return files.append({prefix + value});
}
