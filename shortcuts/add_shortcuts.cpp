/*
 * Builds new shortcuts from chosen files, folders and links, and writes them into the current
 * section's shortcut file. A small helper for each kind gives its title, address and icon.
 * takeTooLong then removes any whose address or icon would not fit its field. appendShortcuts
 * writes the rest and places their sprites, finishAdding lays the window out and flushes, and
 * reportNotAdded lists what was left out. appendShortcuts must come before finishAdding, since it
 * neither lays out nor flushes.
 */
#include "shortcuts/add_shortcuts.h"

#include "platform/desktop_entry.h"
#include "platform/file_pickers.h"
#include "platform/path_text.h"
#include "store/data_paths.h"
#include "store/gbk_text.h"
#include "store/record_file_service.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"

#include <QStringList>

#include <algorithm>

namespace {
const QString kFileCaption = QStringLiteral("添加文件");
const QString kAllFiles = QStringLiteral("所有文件(*.*)|*.*");
const QString kFolderPrompt = QStringLiteral("添加文件夹");
const QString kUrlIcon = QStringLiteral("#url");

bool isDesktopEntry(const QString &path)
{
    return path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}
} // namespace

QString fileTitle(const QString &path)
{
    if (isDesktopEntry(path)) {
        // A desktop entry with no name falls back to its file name, like any other file.
        const QString name = platform::readDesktopEntry(path).name;
        if (!name.isEmpty())
            return name;
    }
    const QString shown = platform::shownPath(path);
    // The shown form of the path is used, so a title can be displayed even when its bytes are not
    // UTF-8.
    const QString name = shown.mid(shown.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // lastIndexOf keeps earlier dots: "a.tar.gz" gives "a.tar", while ".profile", with its dot at
    // 0, gives "".
    return dot < 0 ? name : name.left(dot);
}

QString folderTitle(const QString &path)
{
    QString folder = platform::shownPath(path);
    // Trailing slashes are removed down to one character, so "/a/b//" becomes "/a/b" and "/" on
    // its own is kept and returned whole.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder == u"/")
        return folder;
    return folder.mid(folder.lastIndexOf(u'/') + 1);
}

QString folderAddress(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

NewShortcut fileShortcut(const QString &path)
{
    // A file serves as its own address and its own icon source.
    return {fileTitle(path), path, path};
}

NewShortcut folderShortcut(const QString &path)
{
    const QString address = folderAddress(path);
    return {folderTitle(path), address, address};
}

NewShortcut linkShortcut(const QString &title, const QString &address)
{
    return {title, address, kUrlIcon};
}

QStringList takeTooLong(QList<NewShortcut> &shortcuts)
{
    const int limit = schema::shortcutFields()[ShortcutAddress - 1].maxLength;
    QStringList tooLong;
    // A text of at most limit/4 characters passes without being encoded. With a 500-byte limit,
    // 100 characters pass at once, while 200 are counted in GBK.
    const auto fits = [&](const QString &text) { return text.size() * 4 <= limit || gbk::length(text) <= limit; };
    shortcuts.removeIf([&](const NewShortcut &s) {
        if (fits(s.address) && fits(s.icon))
            return false;
        // The address names the item in the notice, even when only its icon was too long.
        tooLong.append(s.address);
        return true;
    });
    return tooLong;
}

void reportNotAdded(const QStringList &tooLong, const QStringList &unreadable,
                    const QStringList &unanswered, const QStringList &withControls)
{
    // Long lists are named in part: a box taller than the screen helps no one.
    constexpr qsizetype kNamed = 10;
    // Characters of one name: a path longer than that shows its start and its file name.
    constexpr qsizetype kShown = 60;
    const auto names = [&](const QStringList &items) {
        QStringList lines;
        // With 12 items, 10 are listed and a last line gives the count of 12. A 100-character path
        // shows its first 30 characters, "…", and its last 29.
        for (qsizetype i = 0; i < std::min(items.size(), kNamed); ++i)
            lines.append(items[i].size() > kShown
                             ? items[i].left(kShown / 2) + QStringLiteral("…") + items[i].right(kShown / 2 - 1)
                             : items[i]);
        if (items.size() > kNamed)
            lines.append(QStringLiteral("……共%1项").arg(items.size()));
        return lines.join(u'\n');
    };
    QString text;
    // Each reason present adds its own block, with a blank line between blocks; with none, no
    // notice appears.
    if (!tooLong.isEmpty())
        text += QStringLiteral("以下项目的地址超过%1字节，没有添加：\n")
                    .arg(schema::shortcutFields()[ShortcutAddress - 1].maxLength) +
                names(tooLong);
    if (!unreadable.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                QStringLiteral("以下项目找不到，没有添加：\n") + names(unreadable);
    if (!unanswered.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                QStringLiteral("以下项目所在的磁盘没有及时回答（也许是断开的网络位置），没有添加：\n") + names(unanswered);
    if (!withControls.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                QStringLiteral("以下项目的名称或地址含有控制字符（如 ␀ 或换行），没有添加：\n") +
                names(withControls);
    if (!text.isEmpty())
        showNotice(text, {NoticeButtons::Ok, NoticeIcon::Warning});
}

bool appendShortcuts(const CommandContext &context, const QList<NewShortcut> &shortcuts, int at)
{
    RecordFileService &files = context.files;
    Launcher &launcher = context.launcher;
    LauncherState &state = launcher.state();
    const QString file = launcher.shortcutFile();
    // Section 0 has no shortcut file; makeCurrent also directs the appends and moves below to this
    // file.
    if (state.selection.currentSection == 0 || !files.makeCurrent(file))
        return false;
    ShortcutGrid &grid = launcher.grid();
    grid.finishMaking();
    const int before = files.recordCount();
    const int count = int(shortcuts.size());
    // A position outside 1 to before appends: with 5 records, at 2 puts the new ones from 2, while
    // at 0 or at 9 puts them from 6.
    const int first = at >= 1 && at <= before ? at : before + 1;
    const QString colour = QString::number(state.view.defaultTitleColour);
    for (const NewShortcut &s : shortcuts)
        files.append({s.title, s.address, s.icon, colour, QString(), QString(), QString(), QString(), schema::kFalse});
    // New records are always written at the end and then moved. With 5 records, 3 new ones at 2
    // are written as 6 to 8 and moved to 2 to 4, and the old 2 to 5 become 5 to 8.
    if (first <= before)
        files.moveRecords(before + 1, count, first);
    // A mark still set names the same shortcut at its new place.
    if (state.selection.hoveredShortcut >= first)
        state.selection.hoveredShortcut += count;
    // Sprites are inserted for the new range against the grid's current first row.
    launcher.insertShortcutSprites(first, count, grid.firstRowTop());
    return true;
}

void finishAdding(const CommandContext &context)
{
    // The full window layout also lays the grid out from its first row and sets the indicators.
    context.launcher.layoutWindow(false);
    // flush works on the current file, so the shortcut file is made current again; a failed flush
    // is not reported here.
    if (context.files.makeCurrent(context.launcher.shortcutFile()))
        (void)context.files.flush();
}

void addFiles(const CommandContext &context)
{
    const QStringList paths = context.pickers.openFiles(&context.window, kFileCaption, kAllFiles);
    if (paths.isEmpty())
        return;
    QList<NewShortcut> shortcuts;
    shortcuts.reserve(paths.size());
    for (const QString &path : paths)
        shortcuts.append(fileShortcut(path));
    const QStringList tooLong = takeTooLong(shortcuts);
    // When every item was too long, nothing is appended and only the notice appears.
    if (!shortcuts.isEmpty() && appendShortcuts(context, shortcuts))
        finishAdding(context);
    // Called in every case; it shows nothing when tooLong is empty.
    reportNotAdded(tooLong);
}

void addDirectory(const CommandContext &context)
{
    const QString folder = context.pickers.chooseFolder(&context.window, kFolderPrompt);
    if (folder.isEmpty())
        return;
    QList<NewShortcut> shortcuts{folderShortcut(folder)};
    const QStringList tooLong = takeTooLong(shortcuts);
    if (!shortcuts.isEmpty() && appendShortcuts(context, shortcuts))
        finishAdding(context);
    reportNotAdded(tooLong);
}
