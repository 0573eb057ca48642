/*
 * Builds the file, folder and colour pickers on Qt's QFileDialog and QColorDialog. qtFileFilter
 * turns pipe-separated filter text into Qt's filter syntax. startFolder and remember keep one
 * start folder per PickerKind: it is read once through m_load and written back through m_keeper.
 * Each picker asks startFolder for where to open, runs the dialog through run, which sets the
 * labels, icons and sidebar, and passes the chosen folder to remember only after something was
 * picked.
 */
#include "platform/file_pickers.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

namespace platform {

// Reads the filter as description and pattern pairs: "Backups (*.kbak)|*.kbak|All|*.*" becomes
// "Backups (*.kbak);;All (*)". A trailing description with no patterns is dropped, and an empty
// filter gives an empty string.
QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Stepping by two with i + 1 < size means an odd last part is never read.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList each = parts[i + 1].split(u';');
        // Qt's "*" is the match-everything pattern, so "*.*" is turned into it.
        for (QString &pattern : each)
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        const QString patterns = each.join(u' ');
        QString description = parts[i];
        // A description that already ends in a parenthesised pattern list, such as "Backups
        // (*.kbak)", loses it, so the patterns are not shown twice. "Notes (draft)" has no '*'
        // inside the parentheses and is kept whole.
        if (const qsizetype open = description.lastIndexOf(u'('); description.endsWith(u')') && open >= 0 &&
            description.mid(open + 1).contains(u'*'))
            description = description.left(open).trimmed();
        out.append(description + QStringLiteral(" (") + patterns + u')');
    }
    return out.join(QStringLiteral(";;"));
}

// Loads the stored folder at most once per kind. It uses the home folder whenever the remembered
// one is empty or is no longer a directory.
QString FilePickers::startFolder(PickerKind kind)
{
    const int k = int(kind);
    QString &folder = m_startFolder[k];
    // m_loaded is set even when there is no m_load, so nothing is loaded later. A folder already
    // set by remember is never overwritten by the stored one.
    if (!m_loaded[k]) {
        m_loaded[k] = true;
        if (folder.isEmpty() && m_load)
            folder = m_load(kind);
    }
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

// Marking the kind as loaded stops a later startFolder from replacing this folder with the stored
// one.
void FilePickers::remember(PickerKind kind, const QString &folder)
{
    const int k = int(kind);
    m_loaded[k] = true;
    // Empty folders are ignored, since a cancelled chooseFolder passes an empty string. An
    // unchanged folder is not passed to m_keeper again.
    if (folder.isEmpty() || folder == m_startFolder[k])
        return;
    m_startFolder[k] = folder;
    if (m_keeper)
        m_keeper(kind, folder);
}

namespace {

// The names and icons Qt's own dialog shows: Chinese type names, the icon theme's folders.
class ChineseIconProvider final : public QFileIconProvider
{
public:
    // Gives the text of the file list's type column: disk, folder, broken link, the kbak backup,
    // or the upper-cased suffix followed by the word for file.
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("磁盘");
        if (info.isDir())
            return QStringLiteral("文件夹");
        if (info.isSymLink() && !info.exists())
            return QStringLiteral("快捷方式");
        const QString suffix = info.suffix();
        if (suffix.compare(u"kbak", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Kandrelo 备份");
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }
    QIcon icon(const QFileInfo &info) const override
    {
        // Folders take the icon theme's named icon for the root, home and desktop. When the theme
        // lacks that name, or for files, Qt's default icon is used.
        if (info.isDir()) {
            const QString path = info.absoluteFilePath();
            const char *name = info.isRoot() ? "drive-harddisk"
                               : path == QDir::homePath() ? "user-home"
                               : path == QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) ? "user-desktop"
                                                                                                         : "folder";
            if (QIcon icon = QIcon::fromTheme(QString::fromLatin1(name)); !icon.isNull())
                return icon;
        }
        return QFileIconProvider::icon(info);
    }
    // The same theme-first lookup for the sidebar and drive icons, with a generic text icon for
    // any other IconType.
    QIcon icon(IconType type) const override
    {
        const char *name = type == Computer ? "computer" : type == Desktop ? "user-desktop"
                         : type == Trashcan ? "user-trash" : type == Network ? "network-workgroup"
                         : type == Drive ? "drive-harddisk" : type == Folder ? "folder" : "text-x-generic";
        if (QIcon icon = QIcon::fromTheme(QString::fromLatin1(name)); !icon.isNull())
            return icon;
        return QFileIconProvider::icon(type);
    }
};

// Qt's dialogs: the desktop's own through its platform theme where there is one (the GTK
// desktops' through qt6-gtk-platformtheme, the XDG desktop portal's where Qt is told to use it),
// else Qt's own, in Chinese, with the places a person looks in down its side.
class QtFilePickers final : public FilePickers
{
public:
    QStringList openFiles(QWidget *owner, const QString &title, const QString &filter,
                          PickerKind kind) override
    {
        // The filter is converted, because Qt does not read the pipe-separated form.
        QFileDialog dialog(owner, title, startFolder(kind), qtFileFilter(filter));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        const QStringList files = run(dialog) ? dialog.selectedFiles() : QStringList();
        // The folder of the first selected file becomes the next start folder for this kind.
        if (!files.isEmpty())
            remember(kind, QFileInfo(files.first()).absolutePath());
        return files;
    }
    QString openFile(QWidget *owner, const QString &title, const QString &filter,
                     PickerKind kind) override
    {
        QFileDialog dialog(owner, title, startFolder(kind), qtFileFilter(filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QString file = run(dialog) ? dialog.selectedFiles().value(0) : QString();
        if (!file.isEmpty())
            remember(kind, QFileInfo(file).absolutePath());
        return file;
    }
    QString saveFile(QWidget *owner, const QString &title, const QString &filter, const QString &suggested) override
    {
        const QFileInfo offered(suggested);
        // Save dialogs share the Backups start folder.
        const QString folder = startFolder(PickerKind::Backups);
        // When startFolder falls back to home, the dialog opens where the suggestion lies instead.
        // With "/data/x.kbak" suggested and nothing remembered, it starts at "/data/x.kbak". A
        // remembered folder "/b" gives "/b/x.kbak".
        const QString start = QDir(folder == QDir::homePath() ? offered.absolutePath() : folder)
                                  .filePath(offered.fileName());
        QFileDialog dialog(owner, title, start, qtFileFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Pre-fills the file name box with the suggested name.
        dialog.selectFile(start);
        const QString file = run(dialog) ? dialog.selectedFiles().value(0) : QString();
        if (!file.isEmpty())
            remember(PickerKind::Backups, QFileInfo(file).absolutePath());
        return file;
    }
    QString chooseFolder(QWidget *owner, const QString &title) override
    {
        // The folder browser has no prompt line of its own: the prompt is its caption.
        QFileDialog dialog(owner, title, startFolder(PickerKind::Shortcuts));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        const QString folder = run(dialog) ? dialog.selectedFiles().value(0) : QString();
        // A cancel gives an empty folder, which remember ignores.
        remember(PickerKind::Shortcuts, folder);
        return folder;
    }
    std::optional<QColor> chooseColour(QWidget *owner, const QColor &initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, owner, QStringLiteral("选择颜色"));
        // getColor returns an invalid colour when the dialog is cancelled.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }

private:
    // Must run after setFileMode and setAcceptMode, because the file name and accept labels are
    // chosen from the mode. It returns true only when the user accepted.
    bool run(QFileDialog &dialog)
    {
        dialog.setIconProvider(&m_icons);
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
        dialog.setLabelText(QFileDialog::FileName, dialog.fileMode() == QFileDialog::Directory
                                                       ? QStringLiteral("文件夹：")
                                                       : QStringLiteral("文件名："));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
        dialog.setLabelText(QFileDialog::Accept, dialog.fileMode() == QFileDialog::Directory
                                                     ? QStringLiteral("选择")
                                                 : dialog.acceptMode() == QFileDialog::AcceptSave
                                                     ? QStringLiteral("保存")
                                                     : QStringLiteral("打开"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
        // The sidebar lists home first, then the desktop, documents and downloads folders that
        // exist and differ from home, then the root.
        QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
        for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                    QStandardPaths::DownloadLocation}) {
            const QString folder = QStandardPaths::writableLocation(location);
            if (QFileInfo(folder).isDir() && folder != QDir::homePath())
                places << QUrl::fromLocalFile(folder);
        }
        places << QUrl::fromLocalFile(QDir::rootPath());
        dialog.setSidebarUrls(places);
        // Qt's own dialog: wide enough for its columns, the name taking what is left; a folder
        // picker offers no file types.
        if (auto *list = dialog.findChild<QTreeView *>()) {
            if (dialog.fileMode() == QFileDialog::Directory) {
                for (const char *name : {"fileTypeCombo", "fileTypeLabel"})
                    if (auto *w = dialog.findChild<QWidget *>(QString::fromLatin1(name)))
                        w->hide();
            }
            // The minimum size is 680 by 420, and a larger size is kept.
            dialog.resize(std::max(dialog.width(), 680), std::max(dialog.height(), 420));
            // Column 0 (the name) stretches, and every later column fits its contents.
            list->header()->setStretchLastSection(false);
            list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < list->header()->count(); ++column)
                list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        return dialog.exec() == QDialog::Accepted;
    }

    // A member so that it lives as long as each dialog that run points at it.
    ChineseIconProvider m_icons;
};

} // namespace

// The only FilePickers made on Linux.
std::unique_ptr<FilePickers> createFilePickers()
{
    return std::make_unique<QtFilePickers>();
}

} // namespace platform
