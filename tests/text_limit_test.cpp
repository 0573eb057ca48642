// Edit boxes held to a record field's GBK byte limit, typed into and pasted into as a user does.
#include "view/text_limit.h"
#include "view/tooltip.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

class TextLimitTest final : public QObject
{
    Q_OBJECT

    static bool balloonSaysLimit(int bytes)
    {
        return QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text().contains(QString::number(bytes)); },
                               1000);
    }

    // Types text a character at a time, as an input method hands Chinese over.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(widget, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

private slots:
    // Chinese characters count two bytes: ten bytes hold "ab汉字cd" + "ef" but not one more
    // letter, nor a character that would need two bytes where one is left.
    void typingStopsAtTheLimit()
    {
        QLineEdit edit;
        limitToGbkBytes(&edit, 10);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        type(&edit, QStringLiteral("ab汉字cde"));
        QCOMPARE(edit.text(), QStringLiteral("ab汉字cde"));
        type(&edit, QStringLiteral("汉"));
        QCOMPARE(edit.text(), QStringLiteral("ab汉字cde"));
        QVERIFY(balloonSaysLimit(10));
        type(&edit, QStringLiteral("fg"));
        QCOMPARE(edit.text(), QStringLiteral("ab汉字cdef"));

        // A paste that would pass the limit is refused whole, not cut.
        edit.clear();
        QApplication::clipboard()->setText(QStringLiteral("0123456789A"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString());
        QApplication::clipboard()->setText(QStringLiteral("0123456789"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("0123456789"));

        // A chosen path goes in only when it fits.
        QVERIFY(!setLimitedText(&edit, QStringLiteral("/a/b/c/d/e/f")));
        QCOMPARE(edit.text(), QStringLiteral("0123456789"));
        QVERIFY(setLimitedText(&edit, QStringLiteral("/a/b")));
        QCOMPARE(edit.text(), QStringLiteral("/a/b"));
    }

    void editableBoxesAndMultiLineBoxesToo()
    {
        QComboBox box;
        box.setEditable(true);
        limitToGbkBytes(&box, 4);
        QPlainTextEdit remark;
        limitToGbkBytes(&remark, 6);
        box.show();
        remark.show();
        QVERIFY(QTest::qWaitForWindowExposed(&remark));

        type(box.lineEdit(), QStringLiteral("汉字x"));
        QCOMPARE(box.currentText(), QStringLiteral("汉字"));

        remark.setFocus();
        type(&remark, QStringLiteral("ab\n汉d"));
        QCOMPARE(remark.toPlainText(), QStringLiteral("ab\n汉d"));
        type(&remark, QStringLiteral("e"));
        QCOMPARE(remark.toPlainText(), QStringLiteral("ab\n汉d"));
        QVERIFY(balloonSaysLimit(6));
        QApplication::clipboard()->setText(QStringLiteral("很长的文字"));
        QTest::keyClick(&remark, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&remark, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(remark.toPlainText(), QStringLiteral("ab\n汉d"));
        // Typing goes on where the cursor stood.
        QTest::keyClick(&remark, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&remark, Qt::Key_Backspace);
        type(&remark, QStringLiteral("x"));
        QCOMPARE(remark.toPlainText(), QStringLiteral("ab\n汉x"));
    }
};

QTEST_MAIN(TextLimitTest)
#include "text_limit_test.moc"
