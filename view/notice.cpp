#include "view/notice.h"

#include "view/dialog_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>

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

namespace {
// The icon theme's names of the box's icons; empty where the theme has no such picture.
QString themeIconName(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::None:
        return {};
    case NoticeIcon::Error:
        return QStringLiteral("dialog-error");
    case NoticeIcon::Question:
        return QStringLiteral("dialog-question");
    case NoticeIcon::Warning:
        return QStringLiteral("dialog-warning");
    case NoticeIcon::Information:
        return QStringLiteral("dialog-information");
    }
    return {};
}

QString themeButtonIconName(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
    case QMessageBox::Yes:
        return QStringLiteral("dialog-ok");
    case QMessageBox::Cancel:
    case QMessageBox::No:
        return QStringLiteral("dialog-cancel");
    case QMessageBox::Retry:
        return QStringLiteral("view-refresh");
    default:
        return {};
    }
}

// The message box icons of the icon theme in place of the toolkit's own pictures.
class ThemedNoticeStyle final : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        const NoticeIcon icon = which == SP_MessageBoxCritical      ? NoticeIcon::Error
                                : which == SP_MessageBoxQuestion    ? NoticeIcon::Question
                                : which == SP_MessageBoxWarning     ? NoticeIcon::Warning
                                : which == SP_MessageBoxInformation ? NoticeIcon::Information
                                                                    : NoticeIcon::None;
        if (const QString name = themeIconName(icon); !name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// The box looks like the desktop's: its icon and its buttons' icons come from the icon theme
// (a button without a themed icon shows its text alone, as GTK desktops do), never from the
// toolkit's own built-in pictures; and it is a plain dialog with a close box only.
void dressLikeTheDesktop(QMessageBox &box)
{
    static ThemedNoticeStyle *const style = [] {
        auto *s = new ThemedNoticeStyle;
        s->setParent(qApp); // lives as long as the application
        return s;
    }();
    closeBoxOnly(box, box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    box.setStyle(style);
    box.setIcon(box.icon()); // drawn again from the themed style
    for (QAbstractButton *button : box.buttons()) {
        const QString name = themeButtonIconName(box.standardButton(button));
        button->setIcon(!name.isEmpty() && QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon());
    }
}
} // namespace

int showNotice(const QString &text, NoticeStyle style, const QString &caption, QWidget *owner)
{
    QMessageBox box(iconFor(style.icon), caption, text, buttonsFor(style.buttons), owner ? owner : defaultOwner());
    // Texts carry titles, names and paths the user chose: never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (style.defaultNo)
        box.setDefaultButton(QMessageBox::No);
    if (!style.details.isEmpty())
        box.setDetailedText(style.details);
    dressLikeTheDesktop(box);
    return answerFor(box.exec());
}
