/*
 * Caps edit boxes at a count of GBK bytes. Line edits and combo boxes get a validator that refuses
 * the whole change and shows the limit balloon. Plain text edits take no validator, so an
 * overflowing change is undone by restoring the last text that fitted.
 */
#include "view/text_limit.h"

#include "store/gbk_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolTip>
#include <QValidator>

namespace {

void showLimit(QWidget *edit, int bytes)
{
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                       QStringLiteral("最多可输入%1个字节(一个汉字占两个字节)").arg(bytes), edit);
}

bool fits(const QString &text, int bytes)
{
    // Quick accept first: n characters are taken to need at most 4n bytes, so 10 characters under
    // a 40-byte limit pass without a GBK count.
    return text.size() * 4 <= bytes || gbk::length(text) <= bytes;
}

class GbkLimit final : public QValidator
{
public:
    GbkLimit(QWidget *edit, int bytes) : QValidator(edit), m_edit(edit), m_bytes(bytes) {}

    State validate(QString &text, int &) const override
    {
        if (fits(text, m_bytes))
            return Acceptable;
        showLimit(m_edit, m_bytes);
        return Invalid;
    }

private:
    QWidget *m_edit;
    int m_bytes;
};

} // namespace

void limitToGbkBytes(QLineEdit *edit, int bytes)
{
    // The validator is parented to the edit, so it is deleted with it.
    edit->setValidator(new GbkLimit(edit, bytes));
}

void limitToGbkBytes(QComboBox *box, int bytes)
{
    box->setValidator(new GbkLimit(box, bytes));
}

void limitToGbkBytes(QPlainTextEdit *edit, int bytes)
{
    // No validator here: the text before each change is kept and put back when it overflows.
    auto last = std::make_shared<QString>(edit->toPlainText());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, bytes, last] {
        const QString text = edit->toPlainText();
        if (fits(text, bytes)) {
            *last = text;
            return;
        }
        // The cursor is clamped to the restored text's length, since the overflowing text was
        // longer.
        const int at = std::min(edit->textCursor().position(), int(last->size()));
        // Blocking signals keeps setPlainText from running this handler again.
        const QSignalBlocker quiet(edit);
        edit->setPlainText(*last);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(at);
        edit->setTextCursor(cursor);
        showLimit(edit, bytes);
    });
}

bool setLimitedText(QLineEdit *edit, const QString &text)
{
    QString copy = text;
    int at = 0;
    // Validating a copy checks the text without changing the box; a refusal still shows the
    // balloon.
    if (edit->validator() && edit->validator()->validate(copy, at) != QValidator::Acceptable)
        return false;
    edit->setText(text);
    return true;
}
