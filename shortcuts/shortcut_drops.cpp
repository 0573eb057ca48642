#include "shortcuts/shortcut_drops.h"

#include "platform/outside_file.h"
#include "platform/path_text.h"
#include "store/record_file_service.h"
#include "view/grid_mouse.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <QDropEvent>
#include <QFile>
#include <QHash>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const QString kMozUrl = QStringLiteral("text/x-moz-url");
const QString kNetscapeUrl = QStringLiteral("_NETSCAPE_URL");

// Browsers send text/x-moz-url as UTF-16 (a byte order mark optional), older ones and
// _NETSCAPE_URL as UTF-8.
QString decodeUrlText(const QByteArray &bytes)
{
    if (bytes.size() % 2 == 0 && bytes.contains('\0'))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    return QString::fromUtf8(bytes);
}

// Page titles by address: both formats hold lines of address, title, address, title...
QHash<QString, QString> pageTitles(const QMimeData &data)
{
    QHash<QString, QString> titles;
    for (const QString &format : {kMozUrl, kNetscapeUrl}) {
        if (!data.hasFormat(format))
            continue;
        QString text = decodeUrlText(data.data(format));
        text.remove(QChar(0xFEFF));
        text.remove(QChar(u'\0'));
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
            const QString address = lines[i].trimmed();
            QString title = lines[i + 1];
            // A title is only shown: control characters in it become spaces.
            std::replace_if(title.begin(), title.end(), platform::isControl, QChar(u' '));
            title = title.trimmed();
            if (!title.isEmpty() && !titles.contains(address))
                titles.insert(address, title);
        }
    }
    return titles;
}

// The bytes of a local file's path as the file system gives them: the URI keeps bytes that are
// no UTF-8 percent-encoded, where its decoded text would have replacement marks.
QByteArray localPathBytes(const QUrl &url)
{
    if (!url.host().isEmpty())
        return QFile::encodeName(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https" || scheme == u"ftp") && !url.host().isEmpty();
}

} // namespace

bool mayHoldShortcuts(const QMimeData &data)
{
    if (!data.hasUrls())
        return false;
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile() || isWebAddress(url); });
}

QList<NewShortcut> droppedShortcuts(const QMimeData &data, QStringList *missing,
                                    QStringList *unanswered, QStringList *refused)
{
    QList<NewShortcut> shortcuts;
    if (!data.hasUrls())
        return shortcuts;
    const QHash<QString, QString> titles = pageTitles(data);
    QList<QUrl> urls = data.urls();
    // A name or an address holding a control character (a NUL, raw or percent-encoded, cuts
    // the path the file system sees short; a line break splits a record) is no shortcut.
    urls.removeIf([&](const QUrl &url) {
        const QString text = url.isLocalFile()
                                 ? platform::shownPath(platform::pathText(localPathBytes(url)))
                                 : QUrl::fromPercentEncoding(url.toEncoded());
        if (!platform::hasControl(text) || !(url.isLocalFile() || isWebAddress(url)))
            return false;
        if (refused)
            refused->append(platform::visibleControls(text));
        return true;
    });
    // Every dropped file looked at in one wait off the window's thread: one on a hung network
    // mount must not hold the window (nor the program the drag came from, which waits too).
    QStringList files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files.append(platform::pathText(localPathBytes(url)));
    const QList<platform::OutsidePathKind> kinds = platform::lookAtPaths(files);
    qsizetype file = 0;
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            const QString path = files[file];
            switch (kinds[file++]) {
            case platform::OutsidePathKind::Folder:
                shortcuts.append(folderShortcut(path));
                break;
            case platform::OutsidePathKind::File:
            case platform::OutsidePathKind::Other:
                shortcuts.append(fileShortcut(path));
                break;
            case platform::OutsidePathKind::Missing:
                if (missing)
                    missing->append(platform::shownPath(path));
                break;
            case platform::OutsidePathKind::Unanswered:
                if (unanswered)
                    unanswered->append(platform::shownPath(path));
                break;
            }
        } else if (isWebAddress(url)) {
            const QString address = url.toString();
            QString title = titles.value(address);
            if (title.isEmpty())
                title = titles.value(QString::fromUtf8(url.toEncoded()));
            shortcuts.append(linkShortcut(title.isEmpty() ? url.host() : title, address));
        }
    }
    return shortcuts;
}

bool insertShortcuts(const CommandContext &context, const QList<NewShortcut> &shortcuts, int at)
{
    Launcher &launcher = context.launcher;
    ShortcutGrid &grid = launcher.grid();
    grid.finishMaking();
    const int top = grid.firstRowTop();
    if (shortcuts.isEmpty() || !appendShortcuts(context, shortcuts, at))
        return false;
    grid.layoutGrid(GridStart::AtAnchor, top);
    grid.updateScrollIndicators();
    context.files.makeCurrent(launcher.shortcutFile());
    (void)context.files.flush();
    return true;
}

ShortcutDrops::ShortcutDrops(const CommandContext &context) : m_context(context)
{
    SpriteCanvas &canvas = m_context.launcher.grid().canvas();
    canvas.setAcceptDrops(true);
    canvas.installEventFilter(this);
}

ShortcutDrops::~ShortcutDrops() = default;

bool ShortcutDrops::acceptable(QDropEvent *event) const
{
    // The shortcut links to the item: a drag that would move the file away is taken as a link
    // or a copy, so the file manager never deletes what was dropped.
    const Qt::DropActions offered = event->possibleActions();
    const Qt::DropAction action = offered & Qt::LinkAction ? Qt::LinkAction
                                  : offered & Qt::CopyAction ? Qt::CopyAction
                                                             : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || m_context.launcher.state().sectionTabSprites.isEmpty()
        || !mayHoldShortcuts(*event->mimeData()))
        return false;
    event->setDropAction(action);
    event->accept();
    return true;
}

void ShortcutDrops::clearTarget()
{
    m_context.launcher.grid().canvas().clearDrawing();
    m_context.launcher.state().view.dropTarget = 0;
}

bool ShortcutDrops::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        m_context.launcher.grid().clearHoverMark();
        if (!acceptable(static_cast<QDropEvent *>(event)))
            event->ignore();
        return true;
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        m_context.launcher.mouse().showDropTarget(move->position().toPoint(), 0);
        if (!acceptable(move))
            move->ignore();
        return true;
    }
    case QEvent::DragLeave:
        clearTarget();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const int at = m_context.launcher.mouse().showDropTarget(drop->position().toPoint(), 0);
        clearTarget();
        if (!acceptable(drop)) {
            drop->ignore();
            return true;
        }
        QStringList missing, unanswered, refused;
        QList<NewShortcut> shortcuts =
            droppedShortcuts(*drop->mimeData(), &missing, &unanswered, &refused);
        const QStringList tooLong = takeTooLong(shortcuts);
        if (!insertShortcuts(m_context, shortcuts, at))
            drop->ignore();
        // After the drop is answered: the program the drag came from waits for the answer.
        if (!tooLong.isEmpty() || !missing.isEmpty() || !unanswered.isEmpty() || !refused.isEmpty())
            QTimer::singleShot(0, this, [tooLong, missing, unanswered, refused] {
                reportNotAdded(tooLong, missing, unanswered, refused);
            });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
