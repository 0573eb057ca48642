/*
 * Tests showNotice, which opens a modal message box and returns a number for the button pressed.
 * Because the call waits until the box closes, each test schedules the answer before calling it.
 * BoxPresser polls for the active QMessageBox, records its caption, text, icon, parent, flags,
 * icon pixel and buttons, then clicks the requested button. The tests cover the default caption,
 * icon and button, plain-text display of markup, and the choice of owner: open modal dialog, else
 * the owner set by setMainNoticeOwner, else a visible window but never a tooltip. They also cover
 * the number returned for each button.
 */
#include "view/notice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QStyle>
#include <QToolTip>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

// Presses a button of the next message box once it is showing, and remembers what it showed.
class BoxPresser
{
public:
    // The timer fires once showNotice's modal loop is running. The lambda keeps this, so the
    // presser must outlive the notice it answers.
    explicit BoxPresser(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] { press(button); });
    }
    // These are filled in by press; until a box has been handled they keep their defaults.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *parent = nullptr;
    QList<QMessageBox::StandardButton> buttons;
    Qt::WindowFlags flags;
    QRgb iconCentre = 0;
    bool buttonIcons = false;

private:
    void press(QMessageBox::StandardButton button)
    {
        // If no message box is the active modal widget yet, press tries again every 5 ms. Once one
        // is, it reads everything before the click closes the box.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, [this, button] { press(button); });
            return;
        }
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        flags = box->windowFlags();
        const QImage picture = box->iconPixmap().toImage();
        // iconCentre stays 0 when the box has no icon picture. Otherwise its centre pixel is
        // enough to compare against the theme's icon.
        iconCentre = picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2);
        for (QAbstractButton *b : box->buttons()) {
            buttons.append(box->standardButton(b));
            // buttonIcons becomes true as soon as any button carries an icon.
            buttonIcons = buttonIcons || !b->icon().isNull();
        }
        // Clicking the chosen button closes the box and lets showNotice return its answer.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    }
};

class NoticeTest final : public QObject
{
    Q_OBJECT

private slots:
    // The desktop's theme, as the program chooses it where none is set.
    void initTestCase() { QIcon::setThemeName(QStringLiteral("Adwaita")); }

    void defaultsToAnInformationBoxWithOk()
    {
        // hidden is never shown, so the owner picked must be the visible widget, owner.
        QWidget hidden;
        QWidget owner;
        owner.show();
        BoxPresser presser(QMessageBox::Ok);
        QCOMPARE(showNotice(QStringLiteral("你好")), int(NoticeOk));
        QCOMPARE(presser.caption, QStringLiteral("友情提醒"));
        QCOMPARE(presser.text, QStringLiteral("你好"));
        QCOMPARE(presser.icon, QMessageBox::Information);
        QCOMPARE(presser.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QCOMPARE(presser.parent, &owner); // the first visible window, not the hidden one
        // A plain dialog: no maximise or minimise; the icon theme's picture, and buttons
        // without the toolkit's own pictures where the theme has none for them.
        QCOMPARE(presser.flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint), Qt::WindowFlags());
        QVERIFY(presser.flags & Qt::WindowCloseButtonHint);
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        // The theme comparison runs only where the theme has dialog-information. The icon is taken
        // at the style's message-box icon size so the centre pixels line up.
        if (QIcon::hasThemeIcon(QStringLiteral("dialog-information"))) {
            const QImage themed = QIcon::fromTheme(QStringLiteral("dialog-information")).pixmap(size).toImage();
            QCOMPARE(presser.iconCentre, themed.pixel(themed.width() / 2, themed.height() / 2));
        }
        // Button pictures are expected exactly when the theme has dialog-ok.
        QCOMPARE(presser.buttonIcons, QIcon::hasThemeIcon(QStringLiteral("dialog-ok")));
    }

    // Titles and paths in a notice are the user's: markup in them is shown as written.
    void showsTextAsWritten()
    {
        QWidget owner;
        owner.show();
        QMessageBox::StandardButton pressed = QMessageBox::NoButton;
        Qt::TextFormat format = Qt::AutoText;
        // This test uses its own timer instead of BoxPresser so it can read textFormat while the
        // box is open. PlainText is what keeps the <h1> markup showing as written.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            pressed = QMessageBox::Yes;
            box->button(QMessageBox::Yes)->click();
        });
        showNotice(QStringLiteral("确定要删除“<h1>Big</h1>”吗?"), {NoticeButtons::YesNo, NoticeIcon::Question});
        QCOMPARE(pressed, QMessageBox::Yes);
        QCOMPARE(format, Qt::PlainText);
    }

    // A tooltip is a visible top-level widget too, and may come first in the list of them.
    void belongsToTheOpenDialogElseTheMainWindowNeverATooltip()
    {
        QWidget main;
        main.resize(300, 300);
        main.show();
        QWidget other;
        other.show();
        // The tooltip is made visible first, so it is among the top-level widgets when showNotice
        // picks an owner.
        QToolTip::showText(main.mapToGlobal(QPoint(10, 10)), QStringLiteral("提示"), &main);
        QTRY_VERIFY(QToolTip::isVisible());
        {
            BoxPresser presser(QMessageBox::Ok);
            showNotice(QStringLiteral("没有主窗口"));
            // Without a main owner either visible window may be picked, since the order of
            // top-level widgets is not fixed; only the tooltip is ruled out.
            QVERIFY(presser.parent == &main || presser.parent == &other);
        }
        setMainNoticeOwner(&main);
        {
            BoxPresser presser(QMessageBox::Ok);
            showNotice(QStringLiteral("主窗口"));
            QCOMPARE(presser.parent, &main);
        }
        QDialog dialog(&main);
        dialog.setModal(true);
        dialog.show();
        // The test waits until the dialog has become the active modal widget before showing the
        // notice.
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        {
            BoxPresser presser(QMessageBox::Ok);
            showNotice(QStringLiteral("对话框"));
            QCOMPARE(presser.parent, &dialog);
        }
        dialog.close();
        // The main owner is cleared so no later notice is given to main after it goes out of
        // scope.
        setMainNoticeOwner(nullptr);
    }

    void answersWithTheButtonsNumber_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        // Each row shows a button set that contains the pressed button, and the answer is the
        // number for that button. For example, Cancel pressed in an OkCancel box gives 1.
        QTest::newRow("cancel") << int(NoticeButtons::OkCancel) << int(QMessageBox::Cancel) << 1;
        QTest::newRow("abort") << int(NoticeButtons::AbortRetryIgnore) << int(QMessageBox::Abort) << 2;
        QTest::newRow("retry") << int(NoticeButtons::RetryCancel) << int(QMessageBox::Retry) << 3;
        QTest::newRow("ignore") << int(NoticeButtons::AbortRetryIgnore) << int(QMessageBox::Ignore) << 4;
        QTest::newRow("yes") << int(NoticeButtons::YesNo) << int(QMessageBox::Yes) << 5;
        QTest::newRow("no") << int(NoticeButtons::YesNoCancel) << int(QMessageBox::No) << 6;
    }
    void answersWithTheButtonsNumber()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        // Braces are needed because presser(QMessageBox::StandardButton(press)) would declare a
        // function taking a button named press.
        BoxPresser presser{QMessageBox::StandardButton(press)};
        // The third argument replaces the default caption, which the presser's caption confirms
        // below.
        const int got = showNotice(QStringLiteral("?"), {NoticeButtons(buttons), NoticeIcon::Question},
                                   QStringLiteral("标题"));
        QCOMPARE(got, answer);
        QCOMPARE(presser.caption, QStringLiteral("标题"));
        QCOMPARE(presser.icon, QMessageBox::Question);
    }
};

QTEST_MAIN(NoticeTest)
#include "notice_test.moc"
