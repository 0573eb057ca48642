/*
 * Reads and writes one record of a section's shortcut file and keeps the launcher's grid in step
 * with it. Both readShortcutFields and editShortcut select the file and the record on the shared
 * RecordFileService before touching any field, because fields are read and written on the current
 * record. titleSuggestions and keptOrTyped serve the edit dialog: the first derives titles from an
 * address, and the second decides whether a box still stands for its stored text.
 */
#include "shortcuts/edit_shortcut.h"

#include "platform/icon_provider.h"
#include "platform/path_text.h"
#include "platform/shell.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"
#include "view/shown_place.h"
#include "view/sprite_canvas.h"

ShortcutFields readShortcutFields(RecordFileService &files, const QString &shortcutFile, int k)
{
    ShortcutFields f;
    // If the file cannot be made current or record k cannot be reached, every field keeps its
    // default: empty texts, colour 0 and no minimising.
    if (!files.makeCurrent(shortcutFile) || !files.goTo(k))
        return f;
    f.title = files.readField(ShortcutTitle);
    f.address = files.readField(ShortcutAddress);
    f.icon = files.readField(ShortcutIcon);
    f.colour = files.readField(ShortcutColour).toInt();
    f.remark = files.readField(ShortcutRemark);
    f.hotkey = files.readField(ShortcutHotkey);
    // The run-mode field holds what the dialog calls parameters.
    f.parameters = files.readField(ShortcutRunMode);
    f.minimiseAfter = files.readField(ShortcutMinimiseAfter) == schema::kTrue;
    return f;
}

QStringList titleSuggestions(const QString &title, const QString &address)
{
    QChar separator;
    if (address.startsWith(u'/') || address.startsWith(QStringLiteral("~/")))
        separator = u'/';
    else if (address.contains(u'\\'))
        separator = u'\\';
    else
        return {};
    // For "/home/u/tools/run.sh" with title "tools": rest is "/home/u/tools" and folder is
    // "tools". The title equals the folder, so the list is ("tools", "run"); with title "Run" it
    // would be ("Run", "tools").
    const QString rest = address.left(address.lastIndexOf(separator));
    const QString folder = rest.mid(rest.lastIndexOf(separator) + 1);
    QStringList list;
    if (title != folder) {
        list = {title, folder};
    } else {
        QString file = address.mid(address.lastIndexOf(separator) + 1);
        if (const qsizetype dot = file.lastIndexOf(u'.'); dot >= 0)
            file.truncate(dot);
        list = {folder, file};
    }
    // An address such as "/x" gives an empty folder, which is dropped here, leaving only the
    // title.
    list.removeAll(QString());
    return list;
}

QString keptOrTyped(const QString &stored, const QString &shown)
{
    return shown == platform::shownAddress(stored) ? stored : shown;
}

void editShortcut(const CommandContext &context, int k, const ShortcutFields &fields, ColourChoices choices)
{
    RecordFileService &files = context.files;
    Launcher &launcher = context.launcher;
    LauncherState &state = launcher.state();
    const QString file = launcher.shortcutFile();
    if (!files.makeCurrent(file) || !files.goTo(k))
        return;
    const QString colour = QString::number(fields.colour);
    files.writeField(ShortcutTitle, fields.title);
    files.writeField(ShortcutAddress, fields.address);
    files.writeField(ShortcutIcon, fields.icon);
    files.writeField(ShortcutColour, colour);
    files.writeField(ShortcutRemark, fields.remark);
    files.writeField(ShortcutHotkey, fields.hotkey);
    files.writeField(ShortcutRunMode, fields.parameters);
    files.writeField(ShortcutMinimiseAfter, fields.minimiseAfter ? schema::kTrue : schema::kFalse);

    SpriteCanvas &canvas = launcher.grid().canvas();
    const QColor shown = launcher.grid().shownTitleColour(fields.colour);
    // The title is redrawn only when title sprites exist and k has one.
    if (!state.shortcutTitleSprites.isEmpty() && k <= state.shortcutTitleSprites.size()) {
        QString title = shownTitle(fields.title, fields.address);
        // When titles fit to the row, the full title is stored for later fitting; otherwise the
        // sprite gets the title already shortened.
        if (titlesFitToRow(state.view.viewMode, state.view.sideBySide)) {
            if (k <= state.fullTitles.size())
                state.fullTitles[k - 1] = title;
        } else {
            title = launcher.grid().fittedTitle(title);
        }
        canvas.setSpriteText(state.shortcutTitleSprites[k - 1], title, std::nullopt, shown);
        launcher.grid().layoutGrid();
        launcher.grid().updateScrollIndicators();
    }

    if (choices.setAsDefault && writeSetting(files, context.paths, int(Setting::DefaultTitleColour), colour)) {
        state.view.defaultTitleColour = fields.colour;
        (void)files.flush();
    }
    if (choices.applyToSection) {
        // Every title sprite is recoloured with its current text, then the colour field of each
        // record from 1 to the count is rewritten.
        for (int id : std::as_const(state.shortcutTitleSprites))
            canvas.setSpriteText(id, canvas.getSpriteText(id), std::nullopt, shown);
        // Selected again because the settings step above works through the same service.
        files.makeCurrent(file);
        const int count = files.recordCount();
        for (int r = 1; r <= count; ++r) {
            files.goTo(r);
            files.writeField(ShortcutColour, colour);
        }
    }

    const int size = viewModeInfo(state.view.viewMode).iconSize;
    // value() gives a default id when k has no icon sprite, rather than indexing past the list.
    canvas.setSpritePicture(state.shortcutIconSprites.value(k - 1),
                            context.icons.iconFor(context.paths.shortcutIcon(fields.icon), size));
    // Flushed with the shortcut file current, whichever file the steps above left selected.
    files.makeCurrent(file);
    (void)files.flush();
}
