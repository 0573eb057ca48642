#include "view/notice.h"

#include <QApplication>
#include <QMessageBox>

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

QWidget *firstVisibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && !qobject_cast<QMessageBox *>(w))
            return w;
    }
    return nullptr;
}
} // namespace

int showNotice(const QString &text, NoticeStyle style, const QString &caption, QWidget *owner)
{
    QMessageBox box(iconFor(style.icon), caption, text, buttonsFor(style.buttons),
                    owner ? owner : firstVisibleWindow());
    return answerFor(box.exec());
}
