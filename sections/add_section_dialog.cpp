/*
 * Adds a section: the title dialog opens with a placeholder title, and a confirmed title is handed
 * to addSection.
 */
#include "sections/add_section_dialog.h"

#include "sections/section_commands.h"

AddSectionDialog::AddSectionDialog(const CommandContext &context)
    : SectionTitleDialog(context, QStringLiteral("添加栏目"), QStringLiteral("请输入新栏目的标题："),
                         QStringLiteral("新的栏目"))
{
}

AddSectionDialog::~AddSectionDialog() = default;

void AddSectionDialog::apply(const QString &title)
{
    addSection(context(), title);
}
