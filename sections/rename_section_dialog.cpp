/*
 * Renames the section shown: the title dialog opens with that section's stored title, read once
 * when the dialog is built, and a confirmed title goes to renameSection.
 */
#include "sections/rename_section_dialog.h"

#include "sections/section_commands.h"
#include "sections/section_view.h"
#include "view/command_context.h"

RenameSectionDialog::RenameSectionDialog(const CommandContext &context)
    : SectionTitleDialog(context, QStringLiteral("修改栏目标题"), QStringLiteral("请输入新的栏目标题："),
                         currentSectionTitle(context))
{
}

RenameSectionDialog::~RenameSectionDialog() = default;

void RenameSectionDialog::apply(const QString &title)
{
    renameSection(context(), title);
}
