/*
 * Reads, checks and reports the hotkeys kept in shortcut records. parseHotkey turns key text as
 * people write it into one key combination that holds Ctrl, Alt or Meta. planShortcutHotkeys walks
 * every category, section and shortcut file, parses each non-blank hotkey field and sorts the
 * shortcuts into usable keys and issues. issuesOf picks the issues that touch one shortcut, and
 * hotkeyNotice turns a list of issues into the text of a notice.
 */
#include "shortcuts/shortcut_hotkeys.h"

#include "shortcuts/shortcut_search.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/shown_place.h"

#include <QKeySequence>

#include <algorithm>

namespace {
std::optional<QKeyCombination> oneKey(const QString &text, QKeySequence::SequenceFormat format)
{
    const QKeySequence sequence = QKeySequence::fromString(text, format);
    // A text of more than one chord, or one Qt does not recognise, names no single key.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || sequence[0].key() == 0)
        return std::nullopt;
    return sequence[0];
}

bool isModifierKey(Qt::Key key)
{
    // A hotkey whose own key is one of these names only modifiers, so it is refused.
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R;
}
} // namespace

std::optional<QKeyCombination> parseHotkey(const QString &text)
{
    // Spaces around the pluses ("Ctrl + Alt + N") and full-width pluses are how people write
    // keys; Qt reads neither.
    // A plain loop, not a regular expression: the start reads the stored keys, and the
    // expression engine would cost it half a megabyte.
    const QString given = text.trimmed();
    QString t;
    t.reserve(given.size());
    for (qsizetype i = 0; i < given.size();) {
        if (!given[i].isSpace()) {
            t.append(given[i] == u'＋' ? QChar(u'+') : given[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < given.size() && given[end].isSpace())
            ++end;
        // A run of spaces is dropped when it touches a plus on either side and kept otherwise:
        // "Ctrl + Alt + N" becomes "Ctrl+Alt+N", while the space in "Ctrl+Page Up" stays.
        const bool byPlus = t.endsWith(u'+') || (end < given.size() && (given[end] == u'+' || given[end] == u'＋'));
        if (!byPlus)
            t.append(QStringView(given).sliced(i, end - i));
        i = end;
    }
    // Qt reads a comma as the break between chords, so any comma is refused.
    if (t.isEmpty() || t.contains(u','))
        return std::nullopt;
    // Portable names are tried first, then the platform's own names, so either spelling is read.
    std::optional<QKeyCombination> key = oneKey(t, QKeySequence::PortableText);
    if (!key)
        key = oneKey(t, QKeySequence::NativeText);
    if (!key)
        return std::nullopt;
    // The keypad flag is dropped so a number-pad key matches the same key on the main keyboard;
    // Shift alone is not enough, so "Shift+N" gives no key.
    const Qt::KeyboardModifiers mods = key->keyboardModifiers() & ~Qt::KeypadModifier;
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        isModifierKey(key->key()))
        return std::nullopt;
    return QKeyCombination(mods, key->key());
}

QString hotkeyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

HotkeyPlan planShortcutHotkeys(RecordFileService &files, const DataPaths &paths,
                               std::optional<QKeyCombination> reserved)
{
    // Read without moving any file's current record: a key may be pressed while a command
    // stands on one.
    HotkeyPlan plan;
    const QString categoryFile = paths.categoryFile();
    // Without a readable category file the plan is empty: no keys and no issues.
    if (!files.open(categoryFile).ok())
        return plan;
    const int categories = files.recordCountOf(categoryFile);
    // The order of the loops decides duplicates: the first shortcut by category, section and
    // position keeps a key, and each later one becomes a Duplicate naming it.
    for (int n = 1; n <= categories; ++n) {
        const QString sectionFile = paths.sectionFile(n);
        if (!files.open(sectionFile).ok())
            continue;
        const int sections = files.recordCountOf(sectionFile);
        for (int m = 1; m <= sections; ++m) {
            const QString shortcutFile = paths.shortcutFile(n, m);
            if (!files.open(shortcutFile).ok())
                continue;
            const int count = files.recordCountOf(shortcutFile);
            for (int k = 1; k <= count; ++k) {
                const QString text = files.readFieldOf(shortcutFile, k, ShortcutHotkey);
                if (text.trimmed().isEmpty())
                    continue;
                const ShortcutPlace place{n, m, k};
                const QString title = shownTitle(files, shortcutFile, k);
                const std::optional<QKeyCombination> key = parseHotkey(text);
                if (!key) {
                    plan.issues.append({HotkeyIssue::NotAKey, place, title, text, {}, {}});
                    continue;
                }
                // A shortcut using the reserved key is a Duplicate of the show/hide function,
                // which has no place.
                if (reserved && *key == *reserved) {
                    plan.issues.append({HotkeyIssue::Duplicate,
                                        place,
                                        title,
                                        text,
                                        QStringLiteral("显示/隐藏 Kandrelo"),
                                        {}});
                    continue;
                }
                const auto earlier =
                    std::find_if(plan.keys.cbegin(), plan.keys.cend(),
                                 [&](const HotkeyShortcut &s) { return s.key == *key; });
                if (earlier != plan.keys.cend()) {
                    plan.issues.append({HotkeyIssue::Duplicate, place, title, text, earlier->title,
                                        earlier->place});
                    continue;
                }
                plan.keys.append({place, title, text, *key});
            }
        }
    }
    return plan;
}

// A Duplicate also belongs to the shortcut that kept the key, so both sides of a clash see it.
QList<HotkeyIssue> issuesOf(const QList<HotkeyIssue> &issues, ShortcutPlace place)
{
    QList<HotkeyIssue> own;
    for (const HotkeyIssue &issue : issues)
        if (issue.place == place ||
            (issue.kind == HotkeyIssue::Duplicate && issue.otherPlace == place))
            own.append(issue);
    return own;
}

QString hotkeyNotice(const QList<HotkeyIssue> &issues)
{
    // No issues give an empty text rather than a header with no lines.
    if (issues.isEmpty())
        return {};
    QString text = QStringLiteral("以下快捷方式的热键没有启用：");
    for (const HotkeyIssue &issue : issues) {
        text += QStringLiteral("\n「%1」 %2：").arg(issue.title, issue.text.trimmed());
        switch (issue.kind) {
        case HotkeyIssue::NotAKey:
            text += QStringLiteral("不是可用的热键（需含 Ctrl、Alt 或 Win 键，如 Ctrl+Alt+N）");
            break;
        case HotkeyIssue::Duplicate:
            text += QStringLiteral("与「%1」的热键重复").arg(issue.otherTitle);
            break;
        case HotkeyIssue::Taken:
            text += QStringLiteral("已被其他程序占用");
            break;
        case HotkeyIssue::Unknown:
            text += QStringLiteral("键盘上没有这个键");
            break;
        }
    }
    return text;
}
