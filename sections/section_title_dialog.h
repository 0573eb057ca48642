#pragma once

#include <QDialog>

struct CommandContext;
class QLineEdit;

// The small dialog that asks for a section title: a prompt, an edit box whose text is selected,
// "确定" and "取消". Enter in the edit box confirms. A title that breaks the title rule is
// refused with its message and the dialog stays open; a good one is handed to the command and
// the dialog closes.
class SectionTitleDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionTitleDialog)

public:
    QLineEdit *edit() const { return m_edit; }

protected:
    SectionTitleDialog(const CommandContext &context, const QString &caption, const QString &prompt,
                       const QString &text);
    ~SectionTitleDialog() override;

    virtual void apply(const QString &title) = 0;
    const CommandContext &context() const { return m_context; }

private:
    void confirm();

    const CommandContext &m_context;
    QLineEdit *m_edit = nullptr;
};
