/*
 * Turns a line edit into a one-shot key recorder. startRecording saves the text and placeholder,
 * and keyPressEvent swallows keys until a key other than a modifier arrives. stopRecording then
 * restores the placeholder and puts in either the recorded text or the saved one.
 */
#include "shortcuts/hotkey_box.h"

#include "shortcuts/shortcut_hotkeys.h"

#include <QKeyEvent>

HotkeyBox::HotkeyBox(QWidget *parent) : QLineEdit(parent) {}

HotkeyBox::~HotkeyBox() = default;

void HotkeyBox::startRecording()
{
    // Only the first start saves the old text, so calling startRecording again while recording
    // does not overwrite it with the emptied box.
    if (!m_recording) {
        m_before = text();
        m_placeholder = placeholderText();
    }
    m_recording = true;
    clear();
    setPlaceholderText(QStringLiteral("请按下热键…"));
    setFocus(Qt::OtherFocusReason);
}

void HotkeyBox::stopRecording(const QString &text)
{
    m_recording = false;
    setPlaceholderText(m_placeholder);
    setText(text);
}

void HotkeyBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_recording) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    const auto key = Qt::Key(event->key());
    // The modifiers alone are the start of a key, not the key.
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_unknown ||
        event->isAutoRepeat())
        return;
    // The keypad flag is dropped, so a keypad key records the same combination as its
    // main-keyboard twin.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        stopRecording(m_before);
        return;
    }
    // Shift with a symbol records the symbol ("Ctrl+Shift+!"), which names the same key.
    const QKeyCombination combination(mods, key);
    stopRecording(hotkeyText(combination));
    emit recorded(combination);
}

void HotkeyBox::focusOutEvent(QFocusEvent *event)
{
    if (m_recording)
        stopRecording(m_before);
    QLineEdit::focusOutEvent(event);
}
