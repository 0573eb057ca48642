#pragma once

#include <QString>

class QWidget;

// The program's one message box.
enum class NoticeButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class NoticeIcon { None, Error, Question, Warning, Information };

struct NoticeStyle
{
    NoticeButtons buttons = NoticeButtons::Ok;
    NoticeIcon icon = NoticeIcon::Information;
    // A question whose 是 destroys something: 否 is the default, so Enter keeps everything.
    bool defaultNo = false;
    // Shown on request below the text, in a box that scrolls: what is too long for the text.
    QString details = {};
};

// What showNotice returns for each button.
enum NoticeAnswer { NoticeOk = 0, NoticeCancel, NoticeAbort, NoticeRetry, NoticeIgnore, NoticeYes, NoticeNo };

inline const QString kNoticeCaption = QStringLiteral("友情提醒");

// Shows a modal message box, its text as plain text, and returns the pressed button (NoticeAnswer). Without an owner the
// box belongs to the open modal dialog, else to the main window (see setMainNoticeOwner), else
// to a visible top-level window that is not a tooltip, popup or message box.
int showNotice(const QString &text, NoticeStyle style = {}, const QString &caption = kNoticeCaption,
               QWidget *owner = nullptr);

// The window a notice belongs to when no dialog is open. Not owned; forgotten when destroyed.
void setMainNoticeOwner(QWidget *window);
