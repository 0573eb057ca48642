#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
struct CommandContext;

// "快捷方式排序": sorts the current section by title or address, ascending or descending.
class SortShortcutsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit SortShortcutsDialog(const CommandContext &context);

    QRadioButton *byAddressButton() const { return m_byAddress; }
    QRadioButton *descendingButton() const { return m_descending; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    const CommandContext &m_context;
    QRadioButton *m_byAddress;
    QRadioButton *m_descending;
    QPushButton *m_confirm;
};

// Opens the dialog and waits until it closes.
void sortShortcutsWithDialog(const CommandContext &context);
