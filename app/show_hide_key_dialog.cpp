#include "app/show_hide_key_dialog.h"

#include "shortcuts/dialog_look.h"
#include "shortcuts/hotkey_box.h"
#include "shortcuts/shortcut_hotkeys.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kNotAKey =
    QStringLiteral("「%1」不是可用的热键：需含 Ctrl、Alt 或 Win 键，例如 Ctrl+Alt+Space。");
const QString kTaken = QStringLiteral("%1 已被其他程序占用，请换一个热键。");
const QString kUnknown = QStringLiteral("键盘上没有 %1 这个键，请换一个热键。");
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
    m_message = placeLabel(*this, available ? QString() : kUnavailable, {12, 58, 276, 28});
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #c00000"));
    m_confirm = placeButton(*this, QStringLiteral("确定"), {146, 90, 68, 22});
    auto *cancel = placeButton(*this, QStringLiteral("取消"), {220, 90, 68, 22});
    connect(m_record, &QPushButton::clicked, m_box, &HotkeyBox::startRecording);
    connect(m_box, &HotkeyBox::recorded, m_message, &QLabel::clear);
    connect(m_box, &QLineEdit::returnPressed, this, &ShowHideKeyDialog::confirm);
    connect(m_confirm, &QPushButton::clicked, this, &ShowHideKeyDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ShowHideKeyDialog::~ShowHideKeyDialog() = default;

void ShowHideKeyDialog::confirm()
{
    const QString text = m_box->text().trimmed();
    std::optional<QKeyCombination> key;
    if (!text.isEmpty()) {
        key = parseHotkey(text);
        if (!key) {
            m_message->setText(kNotAKey.arg(text));
            return;
        }
    }
    const QString shown = key ? hotkeyText(*key) : QString();
    switch (m_apply(key)) {
    case platform::GlobalKeys::Grab::Taken:
        m_message->setText(kTaken.arg(shown));
        return;
    case platform::GlobalKeys::Grab::Unknown:
        m_message->setText(kUnknown.arg(shown));
        return;
    case platform::GlobalKeys::Grab::Held:
    case platform::GlobalKeys::Grab::Unavailable:
        break;
    }
    m_chosen = shown;
    accept();
}
