/*
 * Builds the fixed-layout sort dialog and runs it modally. The title and ascending buttons start
 * checked, and confirming reads only the address and descending buttons, sorts the current section
 * through sortShortcuts and accepts; cancel rejects without sorting.
 */
#include "shortcuts/sort_shortcuts_dialog.h"

#include "view/dialog_frame.h"
#include "shortcuts/sort_shortcuts.h"
#include "view/launcher.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

SortShortcutsDialog::SortShortcutsDialog(const CommandContext &context) : m_context(context)
{
    frameDialog(*this, context, QStringLiteral("快捷方式排序"), {225, 171});
    auto *key = new QGroupBox(QStringLiteral("依据"), this);
    key->setGeometry(8, 3, 200, 50);
    auto *byTitle = new QRadioButton(QStringLiteral("标题"), key);
    byTitle->setGeometry(24, 18, 72, 24);
    byTitle->setChecked(true);
    m_byAddress = new QRadioButton(QStringLiteral("路径"), key);
    m_byAddress->setGeometry(128, 18, 64, 24);

    auto *direction = new QGroupBox(QStringLiteral("方向"), this);
    direction->setGeometry(8, 59, 200, 50);
    auto *ascending = new QRadioButton(QStringLiteral("升序"), direction);
    ascending->setGeometry(24, 20, 56, 16);
    ascending->setChecked(true);
    m_descending = new QRadioButton(QStringLiteral("降序"), direction);
    m_descending->setGeometry(128, 17, 64, 24);

    m_confirm = new QPushButton(QStringLiteral("确定"), this);
    m_confirm->setGeometry(72, 114, 64, 24);
    m_confirm->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(144, 114, 64, 24);
    // The lambda reads m_context, a reference, so the context must outlive the dialog, as it does
    // in sortShortcutsWithDialog, where the dialog is local.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        sortShortcuts(m_context, m_byAddress->isChecked() ? SortKey::Address : SortKey::Title,
                      !m_descending->isChecked());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    settleDialogFrame(*this);
}

void sortShortcutsWithDialog(const CommandContext &context)
{
    SortShortcutsDialog dialog(context);
    dialog.exec();
    // The menu state is cleared after exec returns, whether the dialog was accepted or cancelled.
    context.launcher.state().view.menuOpen = 0;
}
