#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <optional>

class DataPaths;
class RecordFileService;

// Hotkey texts (field 6 of a shortcut, and the show/hide key of the settings) read as keys.
// Nothing here touches a widget or the desktop: app/ grabs the keys these functions name.

// The key a hotkey text names: one combination with Ctrl, Alt or Meta ("Ctrl+Alt+N",
// "ctrl + shift + f5", key names in the language of Qt's loaded translation such as
// "Ctrl+空格"). Empty for anything else: several keys, a key without those modifiers (it
// would take a plain key from every program), words that name no key.
std::optional<QKeyCombination> parseHotkey(const QString &text);
// The text a recorded key is written as: Qt's portable text, "Ctrl+Alt+N".
QString hotkeyText(QKeyCombination key);

// Where a shortcut is: category N, section M, record k, all 1-based.
struct ShortcutPlace
{
    int category = 0;
    int section = 0;
    int record = 0;
    friend bool operator==(const ShortcutPlace &, const ShortcutPlace &) = default;
};

struct HotkeyShortcut
{
    ShortcutPlace place;
    QString title;
    QString text; // field 6 as the user wrote it
    QKeyCombination key;
};

struct HotkeyIssue
{
    enum Kind
    {
        NotAKey,   // the text reads as no key
        Duplicate, // an earlier shortcut (or the show/hide key) has the same key
        Taken,     // another program holds the key
        Unknown,   // the keyboard has no such key
    };
    Kind kind = NotAKey;
    ShortcutPlace place;
    QString title;
    QString text;
    QString otherTitle;       // Duplicate: the one that keeps the key
    ShortcutPlace otherPlace; // Duplicate: where that one is (category 0: the show/hide key)
};

struct HotkeyPlan
{
    QList<HotkeyShortcut> keys; // one per key, in category, section and record order
    QList<HotkeyIssue> issues;
};

// Every shortcut of every category whose hotkey text is not blank. The first shortcut with a
// key keeps it; reserved (the show/hide key) is kept by nothing. Files are opened on the way
// and stay open; missing files give nothing.
HotkeyPlan planShortcutHotkeys(RecordFileService &files, const DataPaths &paths,
                               std::optional<QKeyCombination> reserved);

// The issues that concern one shortcut: its own, and duplicates of its key.
QList<HotkeyIssue> issuesOf(const QList<HotkeyIssue> &issues, ShortcutPlace place);

// One notice listing the issues; empty when there are none.
QString hotkeyNotice(const QList<HotkeyIssue> &issues);
