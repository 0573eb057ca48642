/*
 * Builds the shared title-entry dialog for adding and renaming sections. Both the OK button and
 * Enter in the edit box go through confirm. confirm validates the text with sectionTitleProblem,
 * then hands a valid title to the subclass's apply before closing. Cancel rejects without calling
 * apply.
 */
#include "sections/section_title_dialog.h"

#include "sections/section_title.h"
#include "view/command_context.h"
#include "view/dialog_frame.h"
#include "view/notice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SectionTitleDialog::SectionTitleDialog(const CommandContext &context, const QString &caption,
                                       const QString &prompt, const QString &text)
    : QDialog(&context.window), m_context(context)
{
    setWindowTitle(caption);
    // Only the close box is shown; the dialog stays on top when the alwaysOnTop callback exists
    // and returns true.
    closeBoxOnly(*this, context.alwaysOnTop && context.alwaysOnTop());
    setModal(true);
    setFixedSize(dialogClientSize({286, 121}));

    auto *label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("标签1"));
    label->setGeometry(16, 8, 152, 24);
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(QStringLiteral("编辑框1"));
    m_edit->setGeometry(16, 37, 240, 20);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("按钮1"));
    ok->setGeometry(121, 64, 64, 24);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮2"));
    cancel->setGeometry(192, 64, 64, 24);
    // With autoDefault off, Enter in the edit box reaches confirm only through returnPressed, not
    // also through a default button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    connect(m_edit, &QLineEdit::returnPressed, this, &SectionTitleDialog::confirm);
    connect(ok, &QPushButton::clicked, this, &SectionTitleDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The starting text is selected so that typing replaces it.
    m_edit->selectAll();
    m_edit->setFocus();
    settleDialogFrame(*this);
}

SectionTitleDialog::~SectionTitleDialog() = default;

void SectionTitleDialog::confirm()
{
    const QString title = m_edit->text();
    // A refused title shows its message, and the dialog stays open with the text kept.
    if (const QString problem = sectionTitleProblem(title); !problem.isEmpty()) {
        showNotice(problem, {}, kNoticeCaption, this);
        return;
    }
    // apply runs before accept, so the command's file change happens while the dialog is still
    // shown.
    apply(title);
    accept();
}
