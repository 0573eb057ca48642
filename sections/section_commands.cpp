/*
 * Carries out the section commands. Each reads the current category and section from the
 * launcher's selection, changes the files through the record file service or the section_files
 * helpers, then redraws the launcher. Clearing and deleting first ask for a yes, quoting the
 * section's stored title and its shortcut count. Where a command changes which section is shown,
 * it writes the selection's current section before reloading, so the reload shows that section.
 */
#include "sections/section_commands.h"

#include "sections/section_files.h"
#include "sections/section_order_dialog.h"
#include "store/data_paths.h"
#include "store/record_counts.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"

namespace {
int category(const CommandContext &context)
{
    return context.launcher.state().selection.currentCategory;
}

// Returns a reference so that commands can set the section shown before a reload.
int &section(const CommandContext &context)
{
    return context.launcher.state().selection.currentSection;
}

// The whole title of the section shown, as stored.
QString sectionTitle(const CommandContext &context)
{
    return context.files.readFieldOf(context.paths.sectionFile(category(context)), section(context),
                                     SectionTitle);
}
} // namespace

void reloadSections(const CommandContext &context)
{
    context.launcher.loadSections();
    context.launcher.loadShortcuts();
    context.launcher.grid().updateScrollIndicators();
}

void addSection(const CommandContext &context, const QString &title)
{
    // The new section takes the number after the last; with 3 sections it becomes section 4 and is
    // selected before the reload draws it.
    const int m = context.launcher.sectionCount() + 1;
    section(context) = m;
    (void)context.launcher.createSection(category(context), m, title);
    reloadSections(context);
}

void renameSection(const CommandContext &context, const QString &title)
{
    RecordFileService &files = context.files;
    const QString sectionFile = context.paths.sectionFile(category(context));
    files.makeCurrent(sectionFile);
    // The flush happens only when the record exists and the field was written; otherwise the file
    // is left as it was, though the tabs are still reloaded.
    if (files.goTo(section(context)) && files.writeField(SectionTitle, title))
        (void)files.flush();
    // The tabs are drawn again from the file, the new title centred on its tab.
    context.launcher.loadSections();
}

void clearSection(const CommandContext &context)
{
    const int count = sectionShortcutCount(context.files, context.paths, category(context), section(context));
    const QString question =
        QStringLiteral("确定要清空本栏目吗?\n栏目“%1”中的 %2 个快捷方式将被删除。")
            .arg(sectionTitle(context))
            .arg(count);
    // Anything but a yes leaves the grid and the file untouched.
    if (showNotice(question, {NoticeButtons::YesNo, NoticeIcon::None, true}, kNoticeCaption, &context.window)
        != NoticeYes)
        return;
    // The grid is emptied before the file, and the scroll indicators are updated afterwards to
    // match the empty grid.
    context.launcher.grid().clear();
    RecordFileService &files = context.files;
    const QString shortcuts = context.launcher.shortcutFile();
    if (files.open(shortcuts).ok() && files.makeCurrent(shortcuts) && files.clear())
        (void)files.flush();
    context.launcher.grid().updateScrollIndicators();
}

void deleteSection(const CommandContext &context)
{
    // A category's only section cannot be deleted, so the command stops before asking.
    if (context.launcher.sectionCount() == 1) {
        showNotice(QStringLiteral("至少要有一个栏目存在！！"), {}, kNoticeCaption, &context.window);
        return;
    }
    const int count = sectionShortcutCount(context.files, context.paths, category(context), section(context));
    const QString question =
        QStringLiteral("确定要删除本栏目吗?\n栏目“%1”和其中的 %2 个快捷方式将被删除。")
            .arg(sectionTitle(context))
            .arg(count);
    if (showNotice(question, {NoticeButtons::YesNo, NoticeIcon::None, true}, kNoticeCaption, &context.window)
        != NoticeYes)
        return;
    context.launcher.grid().clear();
    // The grid was already cleared, so a failure still reloads to show the section again before
    // the warning.
    if (const Status removed = removeSectionFiles(context.files, context.paths, category(context), section(context));
        !removed) {
        reloadSections(context);
        showNotice(removed.message(), {NoticeButtons::Ok, NoticeIcon::Warning}, kNoticeCaption, &context.window);
        return;
    }
    // Section 1 is selected to match the category file, where removeSectionFiles stores 1 as the
    // section to show.
    section(context) = 1;
    reloadSections(context);
}

void orderSections(const CommandContext &context)
{
    const int sections = context.launcher.sectionCount();
    if (sections == 1) {
        showNotice(QStringLiteral("此类别只有一个栏目,因此不能排序"), {}, kNoticeCaption, &context.window);
    } else if (sections == 0) {
        showNotice(QStringLiteral("此类别没有栏目!!"), {}, kNoticeCaption, &context.window);
    } else {
        SectionOrderDialog dialog(context);
        dialog.exec();
    }
}
