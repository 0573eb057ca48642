/*
 * Lays out the move-to-position dialog at fixed pixel places and shows the selected shortcut's
 * position and the section's count, taken from the icon sprite list. Confirm parses the typed
 * text; a refusal is shown as a notice over the dialog, which stays open, and otherwise the
 * selected shortcut moves and the dialog accepts. moveToPosition does nothing when no shortcut is
 * selected, and clears the open-menu mark once the dialog closes either way.
 */
#include "shortcuts/move_to_position_dialog.h"

#include "view/dialog_frame.h"
#include "shortcuts/reorder_shortcuts.h"
#include "shortcuts/selected_shortcut.h"
#include "view/launcher.h"
#include "view/notice.h"

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MoveToPositionDialog::MoveToPositionDialog(const CommandContext &context)
    : m_context(context), m_edit(new QLineEdit(this)), m_confirm(new QPushButton(QStringLiteral("确定"), this))
{
    frameDialog(*this, context, QStringLiteral("移动到指定位置"), {286, 121});
    const LauncherState &state = context.launcher.state();
    auto *line = new QLabel(positionLine(state.view.selectedShortcut, int(state.shortcutIconSprites.size())), this);
    line->setGeometry(16, 11, 246, 16);
    auto *prompt = new QLabel(QStringLiteral("请输入要移动到的位置："), this);
    // The box starts after the prompt's whole text and ends where the design has it.
    prompt->setGeometry(16, 34, std::max(128, prompt->sizeHint().width()), 24);
    // The box's right edge stays at 264, so a wider prompt narrows the box: with the minimum
    // prompt width of 128 the box starts at 144 and is 120 wide.
    const int boxLeft = prompt->geometry().right() + 1;
    m_edit->setGeometry(boxLeft, 36, 264 - boxLeft, 20);
    m_confirm->setGeometry(143, 61, 56, 24);
    m_confirm->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(209, 61, 56, 24);
    connect(m_confirm, &QPushButton::clicked, this, &MoveToPositionDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
    settleDialogFrame(*this);
}

QString MoveToPositionDialog::positionLine(int k, int n)
{
    return QStringLiteral("当前位置：%1 快捷方式总数：%2").arg(k).arg(n);
}

void MoveToPositionDialog::confirm()
{
    const LauncherState &state = m_context.launcher.state();
    const int v = readPosition(m_edit->text());
    if (const auto refusal = positionRefusal(v, int(state.shortcutIconSprites.size()))) {
        showNotice(*refusal, {}, kNoticeCaption, this);
        return;
    }
    moveSelectedShortcut(m_context, v);
    accept();
}

void moveToPosition(const CommandContext &context)
{
    if (selectedShortcut(context) == 0)
        return;
    MoveToPositionDialog dialog(context);
    dialog.exec();
    context.launcher.state().view.menuOpen = 0;
}
