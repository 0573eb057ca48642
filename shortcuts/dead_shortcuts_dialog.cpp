/*
 * Runs the dead-shortcut check over the scope picked by the two radio buttons and shows its
 * result. check() clears the view and starts DeadShortcutCheck. Its done() copies the dead list
 * and queues fillSlice, which adds ticked rows in time-limited slices, then writes the summary and
 * enables deletion. Each restart raises m_checks, and each queued slice carries the count it was
 * queued under, so slices left over from an earlier check do nothing. deleteChosen maps ticked
 * rows back to m_dead by index, deletes them, reloads the launcher and checks again.
 */
#include "shortcuts/dead_shortcuts_dialog.h"

#include "platform/path_text.h"
#include "platform/shell.h"

#include "shortcuts/dialog_look.h"
#include "view/command_context.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"
#include "view/target_mark.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
constexpr QSize kSize(420, 330);
} // namespace

DeadShortcutsDialog::DeadShortcutsDialog(const CommandContext &context)
    : QDialog(&context.window), m_context(context),
      m_check(context.files, context.paths, context.icons)
{
    setWindowTitle(QStringLiteral("检查失效的快捷方式"));
    prepareDialog(*this, kSize, context.alwaysOnTop());
    m_sectionScope = new QRadioButton(QStringLiteral("本栏目"), this);
    m_sectionScope->setGeometry(12, 10, 100, 20);
    m_categoryScope = new QRadioButton(QStringLiteral("本类别的全部栏目"), this);
    m_categoryScope->setGeometry(120, 10, 200, 20);
    m_sectionScope->setChecked(true);
    m_list = new QListWidget(this);
    m_list->setGeometry(12, 36, kSize.width() - 24, 226);
    // Every row two lines of the same font: the list lays out at once however long it grows.
    m_list->setUniformItemSizes(true);
    // Two lines of room, centred where the one line stood: the targets that could not be asked
    // about take a second sentence.
    m_summary = placeLabel(*this, QString(), QRect(12, 264, kSize.width() - 24, 28));
    m_summary->setWordWrap(true);
    m_delete = placeButton(*this, QStringLiteral("删除选中的"), QRect(248, 294, 84, 26));
    QPushButton *close = placeButton(*this, QStringLiteral("关闭"), QRect(338, 294, 70, 26));
    // Only the section button is watched: a scope change always flips it on or off, so each change
    // starts exactly one check.
    connect(m_sectionScope, &QRadioButton::toggled, this, [this] { check(); });
    connect(m_delete, &QPushButton::clicked, this, &DeadShortcutsDialog::deleteChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The list fills from the next turn of the event loop: the check's last slice has had its
    // share of the window's thread.
    connect(&m_check, &DeadShortcutCheck::done, this, [this] {
        // The result is copied, so the list keeps its rows even if m_check starts again. m_listing
        // keeps isChecking() true from done until filling ends.
        m_dead = m_check.dead();
        m_filled = 0;
        m_listing = true;
        QTimer::singleShot(0, this, [this, checks = m_checks] {
            // A check started before this turn came has raised m_checks, so the stale result is
            // dropped.
            if (checks == m_checks)
                fillSlice();
        });
    });
    check();
    settleDialogFrame(*this);
}

void DeadShortcutsDialog::check()
{
    const LauncherState &state = m_context.launcher.state();
    QList<int> sections;
    if (m_sectionScope->isChecked()) {
        // With no section selected (currentSection 0), the section scope passes an empty list to
        // the check.
        if (state.selection.currentSection > 0)
            sections << state.selection.currentSection;
    } else {
        for (int m = 1; m <= m_context.launcher.sectionCount(); ++m)
            sections << m;
    }
    // Raising the count invalidates any fillSlice still queued for the previous result.
    ++m_checks;
    m_listing = false;
    m_dead.clear();
    m_filled = 0;
    m_list->clear();
    m_summary->setText(QStringLiteral("正在检查……"));
    // Deletion stays off until filling ends, when every entry of m_dead has its row.
    m_delete->setEnabled(false);
    m_check.start(state.selection.currentCategory, sections);
}

void DeadShortcutsDialog::fillSlice()
{
    QElapsedTimer clock;
    clock.start();
    while (m_filled < m_dead.size()) {
        const DeadShortcut &s = m_dead[m_filled++];
        auto *item = new QListWidgetItem(QStringLiteral("%1 › %2  (%3)\n    %4")
                                             .arg(s.sectionTitle, s.title, targetStateText(s.state),
                                                  platform::shownAddress(s.address)),
                                         m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The clock is read only on every 16th row and only while rows remain. With 40 dead, for
        // example, the slice may end after row 16 or row 32 if 8 ms have passed, and the last 8
        // rows always finish in this call.
        if (m_filled % 16 == 0 && m_filled < m_dead.size() &&
            std::chrono::nanoseconds(clock.nsecsElapsed()) >= DeadShortcutCheck::kSlice) {
            m_summary->setText(
                QStringLiteral("找到 %1 个失效的快捷方式，正在列出……").arg(m_dead.size()));
            QTimer::singleShot(0, this, [this, checks = m_checks] {
                if (checks == m_checks) // not started over meanwhile
                    fillSlice();
            });
            return;
        }
    }
    QString summary = m_dead.isEmpty() ? QStringLiteral("没有找到失效的快捷方式。")
                                       : QStringLiteral("找到 %1 个失效的快捷方式。勾选的将被删除。").arg(m_dead.size());
    if (m_check.unanswered() > 0)
        summary += QStringLiteral("另有 %1 个快捷方式所在的磁盘没有及时回答，没有检查。")
                       .arg(m_check.unanswered());
    m_summary->setText(summary);
    m_delete->setEnabled(!m_dead.isEmpty());
    m_listing = false;
}

void DeadShortcutsDialog::deleteChosen()
{
    QList<DeadShortcut> chosen;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            chosen.append(m_dead[i]);
    if (chosen.isEmpty())
        return;
    const Status done = deleteShortcuts(m_context.files, m_context.paths,
                                        m_context.launcher.state().selection.currentCategory, chosen);
    // The grid is reloaded whether or not the deletion succeeded, and the check then runs again so
    // that the list shows what is left.
    m_context.launcher.loadShortcuts();
    m_context.launcher.grid().updateScrollIndicators();
    if (!done)
        showNotice(done.message(), {NoticeButtons::Ok, NoticeIcon::Warning});
    check();
}

void checkDeadShortcuts(const CommandContext &context)
{
    // The dialog and its check are locals, destroyed when exec returns and this function ends.
    DeadShortcutsDialog dialog(context);
    dialog.exec();
    // Cleared after the dialog closes, however it was closed.
    context.launcher.state().view.menuOpen = 0;
}
