#pragma once

#include "sections/section_title_dialog.h"

// "修改栏目标题": edits the title of the section shown, which it starts with.
class RenameSectionDialog final : public SectionTitleDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameSectionDialog)

public:
    explicit RenameSectionDialog(const CommandContext &context);
    ~RenameSectionDialog() override;

private:
    void apply(const QString &title) override;
};
