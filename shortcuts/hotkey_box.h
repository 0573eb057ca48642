#pragma once

#include <QKeyCombination>
#include <QLineEdit>

// A box for a hotkey text that can also take the key itself: after startRecording() the next
// key pressed with its modifiers becomes the text ("Ctrl+Alt+N"); Escape alone, or leaving
// the box, gives the old text back.
class HotkeyBox final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HotkeyBox)

public:
    explicit HotkeyBox(QWidget *parent = nullptr);
    ~HotkeyBox() override;

    void startRecording();
    bool isRecording() const { return m_recording; }

signals:
    void recorded(QKeyCombination key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void stopRecording(const QString &text);

    bool m_recording = false;
    QString m_before;
    QString m_placeholder;
};
