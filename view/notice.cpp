#include "view/notice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
QMessageBox::StandardButtons buttonsFor(NoticeButtons buttons)
{
    switch (buttons) {
    case NoticeButtons::Ok:
        return QMessageBox::Ok;
    case NoticeButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case NoticeButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case NoticeButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case NoticeButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case NoticeButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::None:
        return QMessageBox::NoIcon;
    case NoticeIcon::Error:
        return QMessageBox::Critical;
    case NoticeIcon::Question:
        return QMessageBox::Question;
    case NoticeIcon::Warning:
        return QMessageBox::Warning;
    case NoticeIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::Information;
}

int answerFor(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return NoticeCancel;
    case QMessageBox::Abort:
        return NoticeAbort;
    case QMessageBox::Retry:
        return NoticeRetry;
    case QMessageBox::Ignore:
        return NoticeIgnore;
    case QMessageBox::Yes:
        return NoticeYes;
    case QMessageBox::No:
        return NoticeNo;
    default:
        return NoticeOk;
    }
}

QPointer<QWidget> g_mainOwner;

// A box centred on a tooltip or a menu would stand where that was, for a moment, and then over
// nothing: only dialogs and plain windows own notices.
bool canOwnNotices(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && (type == Qt::Window || type == Qt::Dialog) && !qobject_cast<const QMessageBox *>(w);
}

QWidget *defaultOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (g_mainOwner && g_mainOwner->isVisible())
        return g_mainOwner;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (canOwnNotices(w))
            return w;
    }
    return g_mainOwner;
}
} // namespace

void setMainNoticeOwner(QWidget *window)
{
    g_mainOwner = window;
}

int showNotice(const QString &text, NoticeStyle style, const QString &caption, QWidget *owner)
{
    QMessageBox box(iconFor(style.icon), caption, text, buttonsFor(style.buttons), owner ? owner : defaultOwner());
    // Texts carry titles, names and paths the user chose: never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (style.defaultNo)
        box.setDefaultButton(QMessageBox::No);
    return answerFor(box.exec());
}
