#pragma once

#include "shortcuts/dead_shortcuts.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
struct CommandContext;

// "检查失效的快捷方式": lists the shortcuts of the current section, or of the whole category,
// whose targets are not there, each ticked; "删除选中的" deletes the ticked ones in one step
// and the dialog shows what is left. The check runs in the background and the list fills a
// slice at a time, so the dialog answers at once over any number of shortcuts.
class DeadShortcutsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit DeadShortcutsDialog(const CommandContext &context);

    QRadioButton *sectionScope() const { return m_sectionScope; }
    QRadioButton *categoryScope() const { return m_categoryScope; }
    QListWidget *list() const { return m_list; }
    QPushButton *deleteButton() const { return m_delete; }
    QLabel *summary() const { return m_summary; }
    // Whether a check, or the filling of its list, is still under way.
    bool isChecking() const { return m_check.isRunning() || m_listing; }

private:
    void check();
    void fillSlice();
    void deleteChosen();

    const CommandContext &m_context;
    QRadioButton *m_sectionScope;
    QRadioButton *m_categoryScope;
    QListWidget *m_list;
    QLabel *m_summary;
    QPushButton *m_delete;
    DeadShortcutCheck m_check;
    QList<DeadShortcut> m_dead;
    qsizetype m_filled = 0; // of m_dead, in the list
    quint64 m_checks = 0;   // checks started
    bool m_listing = false; // the list is being filled
};

// Opens the dialog over the window and waits until it closes.
void checkDeadShortcuts(const CommandContext &context);
