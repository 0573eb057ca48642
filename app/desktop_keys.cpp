/*
 * Ties the desktop's global keys to the launcher. Id 0 is the show/hide key, and ids 1 onward are
 * the shortcut hotkeys of the current plan. The held shortcuts live in two parallel lists,
 * m_shortcutKeys and m_shortcutIds, and entries at the same index belong together. Until
 * setGlobalKeys supplies the platform object, the wanted show/hide key and the on/off state are
 * only stored; that call then takes them. Late answers and refusals remove keys from the lists,
 * and keysRefused fires at most once for the object's life. A press is matched to a shortcut place
 * by reading the record files again.
 */
#include "app/desktop_keys.h"

#include "shortcuts/shortcut_search.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <algorithm>
#include <utility>

namespace {
// The id of the show/hide key; shortcut i (0-based) of a plan is i + 1.
constexpr int kShowHideId = 0;

// Held and Asked both count as holding the key, and Asked keeps counting until answered reports
// otherwise.
bool counts(platform::GlobalKeys::Grab grab)
{
    return grab == platform::GlobalKeys::Grab::Held || grab == platform::GlobalKeys::Grab::Asked;
}
} // namespace

DesktopKeys::DesktopKeys(RecordFileService &files, const DataPaths &paths) : m_files(files), m_paths(paths) {}

DesktopKeys::~DesktopKeys() = default;

void DesktopKeys::setGlobalKeys(std::unique_ptr<platform::GlobalKeys> keys)
{
    m_keys = std::move(keys);
    connect(m_keys.get(), &platform::GlobalKeys::activated, this, &DesktopKeys::pressed);
    connect(m_keys.get(), &platform::GlobalKeys::answered, this, &DesktopKeys::answered);
    connect(m_keys.get(), &platform::GlobalKeys::refused, this, &DesktopKeys::refused);
    // What was asked for meanwhile is taken now; of the refusals only the show/hide key's is
    // told, as without it the window cannot be called from anywhere.
    if (const std::optional<QKeyCombination> wanted = std::exchange(m_showHide, std::nullopt))
        if (setShowHideKey(wanted) == platform::GlobalKeys::Grab::Taken)
            emit showHideKeyTaken(*wanted);
    // This runs after the show/hide key is settled, so the plan is built with m_showHide already
    // set.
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
        // This releases id 0 and answers Held whether or not a key was held.
        m_keys->release(kShowHideId);
        m_showHide.reset();
        return platform::GlobalKeys::Grab::Held;
    }
    // The same key asked for again is neither released nor grabbed anew.
    if (m_showHide == key)
        return platform::GlobalKeys::Grab::Held;
    // A shortcut holding the key gives it up: the show/hide key comes first.
    for (qsizetype i = m_shortcutKeys.size() - 1; i >= 0; --i)
        if (m_shortcutKeys[i].key == *key) {
            // The loop runs from the end, so removing index i does not shift entries it has yet to
            // visit.
            m_keys->release(m_shortcutIds[i]);
            dropShortcutKey(i);
        }
    const std::optional<QKeyCombination> before = m_showHide;
    // On any answer but Held or Asked, the previous key is grabbed again under id 0. A shortcut
    // that gave the key up above does not get it back here.
    const platform::GlobalKeys::Grab grab = m_keys->grab(kShowHideId, *key);
    if (counts(grab))
        m_showHide = key;
    else if (before)
        (void)m_keys->grab(kShowHideId, *before);
    return grab;
}

QList<HotkeyIssue> DesktopKeys::setShortcutKeysOn(bool on)
{
    // Everything is released first, so even a call with true starts from empty lists and rebuilds
    // them from a fresh plan.
    releaseShortcutKeys();
    m_shortcutKeysOn = on;
    if (!on || !m_keys)
        return {};
    HotkeyPlan plan = planShortcutHotkeys(m_files, m_paths, m_showHide);
    for (qsizetype i = 0; i < plan.keys.size(); ++i) {
        const HotkeyShortcut &shortcut = plan.keys[i];
        // Plan index i is held under id i + 1. For example, the third planned key (i = 2) gets id
        // 3. Shortcuts not taken leave gaps in the ids.
        const int id = int(i) + 1;
        switch (m_keys->grab(id, shortcut.key)) {
        case platform::GlobalKeys::Grab::Held:
        case platform::GlobalKeys::Grab::Asked:
            m_shortcutKeys.append(shortcut);
            m_shortcutIds.append(id);
            continue;
        case platform::GlobalKeys::Grab::Taken:
            // Taken and Unknown are added to the plan's own issues; the last two fields stay
            // empty.
            plan.issues.append(
                {HotkeyIssue::Taken, shortcut.place, shortcut.title, shortcut.text, {}, {}});
            break;
        case platform::GlobalKeys::Grab::Unknown:
            plan.issues.append(
                {HotkeyIssue::Unknown, shortcut.place, shortcut.title, shortcut.text, {}, {}});
            break;
        case platform::GlobalKeys::Grab::Unavailable:
        case platform::GlobalKeys::Grab::Refused: // told once, by keysRefused
            break;
        }
    }
    return plan.issues;
}

void DesktopKeys::refreshShortcutKeys()
{
    if (!m_shortcutKeysOn || !m_keys)
        return;
    // This compares key and place pairwise, in order, and the lengths must match. A change of
    // title alone does not take the keys again.
    const HotkeyPlan plan = planShortcutHotkeys(m_files, m_paths, m_showHide);
    const auto same = [](const HotkeyShortcut &a, const HotkeyShortcut &b) { return a.key == b.key && a.place == b.place; };
    if (!std::equal(plan.keys.begin(), plan.keys.end(), m_shortcutKeys.begin(), m_shortcutKeys.end(), same))
        (void)setShortcutKeysOn(true);
}

void DesktopKeys::releaseShortcutKeys()
{
    if (!m_keys)
        return;
    // Only shortcut ids are released; the show/hide key stays held.
    for (const int id : std::as_const(m_shortcutIds))
        m_keys->release(id);
    m_shortcutKeys.clear();
    m_shortcutIds.clear();
}

void DesktopKeys::dropShortcutKey(qsizetype index)
{
    m_shortcutKeys.removeAt(index);
    m_shortcutIds.removeAt(index);
}

void DesktopKeys::answered(int id, platform::GlobalKeys::Grab grab)
{
    // Held confirms the key, so the lists stay as they are.
    if (grab == platform::GlobalKeys::Grab::Held)
        return;
    if (id == kShowHideId) {
        // A lost show/hide key is forgotten. Only Taken is reported through showHideKeyTaken; a
        // refusal is reported below.
        const std::optional<QKeyCombination> lost = std::exchange(m_showHide, std::nullopt);
        if (lost && grab == platform::GlobalKeys::Grab::Taken)
            emit showHideKeyTaken(*lost);
    } else if (const qsizetype index = m_shortcutIds.indexOf(id); index >= 0) {
        dropShortcutKey(index);
    }
    // m_refusalTold is shared with refused(), so keysRefused is emitted once across both paths.
    if (grab == platform::GlobalKeys::Grab::Refused && !std::exchange(m_refusalTold, true))
        emit keysRefused();
}

void DesktopKeys::refused()
{
    // The lists are emptied without release calls. m_shortcutKeysOn keeps its value, so a later
    // setShortcutKeysOn(true) tries again.
    m_showHide.reset();
    m_shortcutKeys.clear();
    m_shortcutIds.clear();
    if (!std::exchange(m_refusalTold, true))
        emit keysRefused();
}

void DesktopKeys::pressed(int id)
{
    if (id == kShowHideId) {
        emit showHidePressed();
        return;
    }
    // Ids already dropped or released are ignored.
    const qsizetype index = m_shortcutIds.indexOf(id);
    if (index < 0)
        return;
    // Shortcuts may have moved, or changed their keys, since the keys were taken: the record at
    // the place is asked first, then the files are read again for whoever has the key now.
    const QKeyCombination wanted = m_shortcutKeys[index].key;
    const ShortcutPlace place = m_shortcutKeys[index].place;
    const QString file = m_paths.shortcutFile(place.category, place.section);
    // In the quick path, the record at the stored place still names the same key. Otherwise the
    // first shortcut in a fresh plan with that key wins. If none has it, the press does nothing.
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
