#pragma once

#include "sections/section_title_dialog.h"

// "添加栏目": asks for the title of a new section, which becomes the last one and is shown.
class AddSectionDialog final : public SectionTitleDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddSectionDialog)

public:
    explicit AddSectionDialog(const CommandContext &context);
    ~AddSectionDialog() override;

private:
    void apply(const QString &title) override;
};
