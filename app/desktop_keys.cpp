#include "app/desktop_keys.h"

#include "shortcuts/shortcut_search.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <algorithm>
#include <utility>

namespace {
// The id of the show/hide key; shortcut i (0-based) is i + 1.
constexpr int kShowHideId = 0;
} // namespace

DesktopKeys::DesktopKeys(RecordFileService &files, const DataPaths &paths) : m_files(files), m_paths(paths) {}

DesktopKeys::~DesktopKeys() = default;

void DesktopKeys::setGlobalKeys(std::unique_ptr<platform::GlobalKeys> keys)
{
    m_keys = std::move(keys);
    connect(m_keys.get(), &platform::GlobalKeys::activated, this, &DesktopKeys::pressed);
    // What was asked for meanwhile is taken now; of the refusals only the show/hide key's is
    // told, as without it the window cannot be called from anywhere.
    if (const std::optional<QKeyCombination> wanted = std::exchange(m_showHide, std::nullopt))
        if (setShowHideKey(wanted) == platform::GlobalKeys::Grab::Taken)
            emit showHideKeyTaken(*wanted);
    if (m_shortcutKeysOn)
        (void)setShortcutKeysOn(true);
}

platform::GlobalKeys::Grab DesktopKeys::setShowHideKey(std::optional<QKeyCombination> key)
{
    if (!m_keys) {
        m_showHide = key; // taken with the keys
        return platform::GlobalKeys::Grab::Held;
    }
    if (!key) {
        m_keys->release(kShowHideId);
        m_showHide.reset();
        return platform::GlobalKeys::Grab::Held;
    }
    if (m_showHide == key)
        return platform::GlobalKeys::Grab::Held;
    // A shortcut holding the key gives it up: the show/hide key comes first.
    for (qsizetype i = 0; i < m_shortcutKeys.size(); ++i)
        if (m_shortcutKeys[i].key == *key)
            m_keys->release(int(i) + 1);
    const std::optional<QKeyCombination> before = m_showHide;
    const platform::GlobalKeys::Grab grab = m_keys->grab(kShowHideId, *key);
    if (grab == platform::GlobalKeys::Grab::Held)
        m_showHide = key;
    else if (before)
        (void)m_keys->grab(kShowHideId, *before);
    return grab;
}

QList<HotkeyIssue> DesktopKeys::setShortcutKeysOn(bool on)
{
    releaseShortcutKeys();
    m_shortcutKeysOn = on;
    if (!on || !m_keys)
        return {};
    HotkeyPlan plan = planShortcutHotkeys(m_files, m_paths, m_showHide);
    for (const HotkeyShortcut &shortcut : std::as_const(plan.keys)) {
        const int id = int(m_shortcutKeys.size()) + 1;
        switch (m_keys->grab(id, shortcut.key)) {
        case platform::GlobalKeys::Grab::Held:
            m_shortcutKeys.append(shortcut);
            continue;
        case platform::GlobalKeys::Grab::Taken:
            plan.issues.append(
                {HotkeyIssue::Taken, shortcut.place, shortcut.title, shortcut.text, {}, {}});
            break;
        case platform::GlobalKeys::Grab::Unknown:
            plan.issues.append(
                {HotkeyIssue::Unknown, shortcut.place, shortcut.title, shortcut.text, {}, {}});
            break;
        case platform::GlobalKeys::Grab::Unavailable:
            break;
        }
    }
    return plan.issues;
}

void DesktopKeys::refreshShortcutKeys()
{
    if (!m_shortcutKeysOn || !m_keys)
        return;
    const HotkeyPlan plan = planShortcutHotkeys(m_files, m_paths, m_showHide);
    const auto same = [](const HotkeyShortcut &a, const HotkeyShortcut &b) { return a.key == b.key && a.place == b.place; };
    if (!std::equal(plan.keys.begin(), plan.keys.end(), m_shortcutKeys.begin(), m_shortcutKeys.end(), same))
        (void)setShortcutKeysOn(true);
}

void DesktopKeys::releaseShortcutKeys()
{
    if (!m_keys)
        return;
    for (qsizetype i = 0; i < m_shortcutKeys.size(); ++i)
        m_keys->release(int(i) + 1);
    m_shortcutKeys.clear();
}

void DesktopKeys::pressed(int id)
{
    if (id == kShowHideId) {
        emit showHidePressed();
        return;
    }
    if (id < 1 || id > m_shortcutKeys.size())
        return;
    // Shortcuts may have moved, or changed their keys, since the keys were taken: the record at
    // the place is asked first, then the files are read again for whoever has the key now.
    const QKeyCombination wanted = m_shortcutKeys[id - 1].key;
    const ShortcutPlace place = m_shortcutKeys[id - 1].place;
    const QString file = m_paths.shortcutFile(place.category, place.section);
    if (m_files.open(file).ok() &&
        parseHotkey(m_files.readFieldOf(file, place.record, ShortcutHotkey)) == wanted) {
        emit shortcutPressed(place);
        return;
    }
    const HotkeyPlan plan = planShortcutHotkeys(m_files, m_paths, m_showHide);
    for (const HotkeyShortcut &shortcut : plan.keys)
        if (shortcut.key == wanted) {
            emit shortcutPressed(shortcut.place);
            return;
        }
}
