/*
 * Builds the hotkey dialog with fixed pixel geometry and runs its confirm step. The typed text is
 * parsed and handed to the apply callback. An error is shown in the message area, which pushes the
 * buttons down; success keeps the chosen text and accepts the dialog.
 */
#include "app/show_hide_key_dialog.h"

#include "shortcuts/dialog_look.h"
#include "shortcuts/hotkey_box.h"
#include "shortcuts/shortcut_hotkeys.h"
#include "view/dialog_frame.h"
#include "view/look.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kNotAKey =
    QStringLiteral("「%1」不是可用的热键：需含 Ctrl、Alt 或 Win 键，例如 Ctrl+Alt+Space。");
const QString kTaken = QStringLiteral("%1 已被其他程序占用，请换一个热键。");
const QString kUnknown = QStringLiteral("键盘上没有 %1 这个键，请换一个热键。");
const QString kRefused = QStringLiteral(
    "桌面没有把 %1 交给本程序：请在桌面的系统设置里允许 Kandrelo 使用全局快捷键，或换一个热键。");
const QString kUnavailable =
    QStringLiteral("这个桌面不向程序提供全局热键，热键会保存，但现在不起作用。");
} // namespace

ShowHideKeyDialog::ShowHideKeyDialog(QWidget *owner, bool alwaysOnTop, const QString &current,
                                     bool available, Apply apply)
    : QDialog(owner), m_apply(std::move(apply))
{
    setWindowTitle(QStringLiteral("显示/隐藏热键"));
    prepareDialog(*this, {300, 118}, alwaysOnTop);
    placeLabel(*this, QStringLiteral("在任何地方按下这个键，显示或隐藏 Kandrelo："),
               {12, 10, 276, 16});
    m_box = new HotkeyBox(this);
    m_box->setGeometry(12, 32, 214, 22);
    m_box->setText(current);
    m_box->setPlaceholderText(QStringLiteral("无"));
    m_record = placeButton(*this, QStringLiteral("录制"), {232, 32, 56, 22});
    // The message starts at zero height; showMessage sizes it and moves the buttons below it, so
    // their y of 0 is only provisional.
    m_message = placeLabel(*this, QString(), {12, 60, 276, 0});
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1").arg(look::colours().errorText.name()));
    m_confirm = placeButton(*this, QStringLiteral("确定"), {146, 0, 68, 22});
    m_cancel = placeButton(*this, QStringLiteral("取消"), {220, 0, 68, 22});
    auto *cancel = m_cancel;
    // This runs even with an empty text, so the buttons get their first place below a two-line
    // message area.
    showMessage(available ? QString() : kUnavailable);
    connect(m_record, &QPushButton::clicked, m_box, &HotkeyBox::startRecording);
    connect(m_box, &HotkeyBox::recorded, this, [this] { showMessage({}); });
    connect(m_box, &QLineEdit::returnPressed, this, &ShowHideKeyDialog::confirm);
    connect(m_confirm, &QPushButton::clicked, this, &ShowHideKeyDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ShowHideKeyDialog::~ShowHideKeyDialog() = default;

// The message takes the lines it needs, at least two, and the buttons stand below it.
void ShowHideKeyDialog::showMessage(const QString &text)
{
    m_message->setText(text);
    // The height is the wrapped text's height at the fixed width, but never less than two font
    // lines, so a short or empty message keeps the layout still.
    const int lines = std::max(m_message->heightForWidth(m_message->width()),
                               2 * m_message->fontMetrics().height());
    m_message->resize(m_message->width(), lines);
    // The buttons go 8 px below the message's last row; e.g. a message at y 60 and 34 high ends on
    // row 93, so the buttons sit at 102.
    const int top = m_message->geometry().bottom() + 1 + 8;
    m_confirm->move(m_confirm->x(), top);
    m_cancel->move(m_cancel->x(), top);
    settleDialogFrame(*this);
}

void ShowHideKeyDialog::confirm()
{
    const QString text = m_box->text().trimmed();
    std::optional<QKeyCombination> key;
    // An empty box means no key: apply receives an empty optional, and no parse error can occur.
    if (!text.isEmpty()) {
        key = parseHotkey(text);
        if (!key) {
            showMessage(kNotAKey.arg(text));
            return;
        }
    }
    // The key is shown and stored in hotkeyText's spelling, which may differ from what was typed.
    const QString shown = key ? hotkeyText(*key) : QString();
    switch (m_apply(key)) {
    case platform::GlobalKeys::Grab::Taken:
        showMessage(kTaken.arg(shown));
        return;
    case platform::GlobalKeys::Grab::Unknown:
        showMessage(kUnknown.arg(shown));
        return;
    case platform::GlobalKeys::Grab::Refused:
        showMessage(kRefused.arg(shown));
        return;
    case platform::GlobalKeys::Grab::Held:
    case platform::GlobalKeys::Grab::Asked: // the desktop's refusal, if it comes, is told then
    case platform::GlobalKeys::Grab::Unavailable:
        // Held, Asked and Unavailable all count as success: the key is kept even when the desktop
        // offers no global keys now.
        break;
    }
    m_chosen = shown;
    accept();
}
