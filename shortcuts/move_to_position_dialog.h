#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct CommandContext;

// "移动到指定位置": asks for the position the right-clicked shortcut moves to. "确定" refuses a
// position out of range with a message and stays open; a valid one moves the shortcut and
// closes. Enter in the edit box confirms.
class MoveToPositionDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit MoveToPositionDialog(const CommandContext &context);

    // "当前位置：k 快捷方式总数：n"
    static QString positionLine(int k, int n);

    QLineEdit *positionEdit() const { return m_edit; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void confirm();

    const CommandContext &m_context;
    QLineEdit *m_edit;
    QPushButton *m_confirm;
};

// Opens the dialog for the right-clicked shortcut and waits until it closes.
void moveToPosition(const CommandContext &context);
