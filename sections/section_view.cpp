/*
 * Reads and writes per-section display fields in a category's section file, and reads the current
 * section's title. Each call opens the file, makes it current and moves to record m. It returns
 * defaults or false if any of these steps fails. Writers compare against the stored text first and
 * flush only when a field actually changed.
 */
#include "sections/section_view.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"

namespace {
QString viewText(const SectionViewSettings &view)
{
    // For example, ownMode true with mode 3 gives ">3", and false with mode 1 gives "<1".
    return (view.ownMode ? u'>' : u'<') + QString::number(view.mode);
}
} // namespace

SectionViewSettings readSectionView(RecordFileService &files, const QString &sectionFile, int m)
{
    SectionViewSettings view;
    // A missing file or record yields the default-constructed settings.
    if (!files.open(sectionFile).ok() || !files.makeCurrent(sectionFile) || !files.goTo(m))
        return view;
    const QString text = files.readField(SectionView);
    view.ownMode = text.startsWith(u'>');
    // Only the last character counts: "<12" gives 2. Anything outside 1..5, including a non-digit,
    // falls back to 1.
    const int mode = text.right(1).toInt();
    view.mode = mode >= 1 && mode <= 5 ? mode : 1;
    view.sideBySide = files.readField(SectionSideBySide) == schema::kTrue;
    return view;
}

bool writeSectionView(RecordFileService &files, const QString &sectionFile, int m, const SectionViewSettings &view)
{
    if (!files.open(sectionFile).ok() || !files.makeCurrent(sectionFile) || !files.goTo(m))
        return false;
    const QString text = viewText(view);
    const QString sideBySide = view.sideBySide ? schema::kTrue : schema::kFalse;
    bool changed = false;
    // Each field is written only when it differs from its stored text.
    if (files.readField(SectionView) != text)
        changed = files.writeField(SectionView, text);
    if (files.readField(SectionSideBySide) != sideBySide)
        changed = files.writeField(SectionSideBySide, sideBySide) || changed;
    if (changed)
        (void)files.flush();
    // True only when at least one field was written; a record that already matched returns false
    // and is not flushed.
    return changed;
}

SectionBackdrop readSectionBackdrop(RecordFileService &files, const QString &sectionFile, int m)
{
    if (!files.open(sectionFile).ok() || !files.makeCurrent(sectionFile) || !files.goTo(m))
        return {};
    return parseSectionBackdrop(files.readField(SectionBackground));
}

bool writeSectionBackdrop(RecordFileService &files, const QString &sectionFile, int m, const SectionBackdrop &backdrop)
{
    if (!files.open(sectionFile).ok() || !files.makeCurrent(sectionFile) || !files.goTo(m))
        return false;
    const QString text = sectionBackdropText(backdrop);
    // A text the program does not know is kept unless the user chose something else.
    const QString stored = files.readField(SectionBackground);
    // Choosing no backdrop leaves an unrecognised stored text alone, because that text also parses
    // as no backdrop.
    if (stored == text || (backdrop.kind == SectionBackdrop::Kind::None && parseSectionBackdrop(stored) == backdrop))
        return false;
    if (!files.writeField(SectionBackground, text))
        return false;
    (void)files.flush();
    return true;
}

QString currentSectionTitle(const CommandContext &context)
{
    const Selection &selection = context.launcher.state().selection;
    const QString sectionFile = context.paths.sectionFile(selection.currentCategory);
    // Returns an empty title when the file or the current section's record cannot be reached.
    if (!context.files.open(sectionFile).ok() || !context.files.makeCurrent(sectionFile)
        || !context.files.goTo(selection.currentSection))
        return {};
    return context.files.readField(SectionTitle);
}
