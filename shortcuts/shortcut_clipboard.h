#pragma once

#include <QString>
#include <QStringList>

#include <array>

struct CommandContext;

// The program's own clipboard of one shortcut, in memory, empty at every start. Elements 1 to
// 9 hold the nine fields of the copied shortcut in file order; element 10 is "1" while it
// holds one, "0" after a paste and empty before the first copy. One copy allows one paste.
class ShortcutClipboard final
{
public:
    bool isFull() const { return m_elements[9] == u"1"; }
    const std::array<QString, 10> &elements() const { return m_elements; }
    QStringList fields() const { return QStringList(m_elements.begin(), m_elements.begin() + 9); }

    void hold(const QStringList &fields);
    // After a paste: the fields are emptied and element 10 says "0".
    void empty();

private:
    std::array<QString, 10> m_elements;
};

// "复制(&C)": the right-clicked shortcut's record into the clipboard.
void copyShortcut(const CommandContext &context, ShortcutClipboard &clipboard);
// "剪切(&X)": copies, then removes the shortcut without asking.
void cutShortcut(const CommandContext &context, ShortcutClipboard &clipboard);
// "粘贴(&V)": appends the held record to the current section, shows it where the grid stood
// and empties the clipboard. Does nothing while the clipboard is not full.
void pasteShortcut(const CommandContext &context, ShortcutClipboard &clipboard);
