#pragma once

#include "platform/global_keys.h"

#include <QDialog>

#include <functional>
#include <optional>

class HotkeyBox;
class QLabel;
class QPushButton;

// "显示/隐藏热键": the key that shows and hides the launcher from anywhere, typed or recorded.
// "确定" hands the key to apply, which takes it from the desktop; a key the desktop refuses
// keeps the dialog open with the reason.
class ShowHideKeyDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShowHideKeyDialog)

public:
    // An empty key is no key at all.
    using Apply = std::function<platform::GlobalKeys::Grab(std::optional<QKeyCombination>)>;

    ShowHideKeyDialog(QWidget *owner, bool alwaysOnTop, const QString &current, bool available,
                      Apply apply);
    ~ShowHideKeyDialog() override;

    // The key's text once "确定" took it: Qt's portable text, empty for none.
    QString chosenText() const { return m_chosen; }

    HotkeyBox *keyBox() const { return m_box; }
    QPushButton *recordButton() const { return m_record; }
    QPushButton *confirmButton() const { return m_confirm; }
    QLabel *message() const { return m_message; }

private:
    void confirm();
    void showMessage(const QString &text);

    Apply m_apply;
    QString m_chosen;
    HotkeyBox *m_box = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_message = nullptr;
};
