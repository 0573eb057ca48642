/*
 * Tests the dialog that picks the global show/hide key by driving its box and buttons. Each dialog
 * gets a lambda in place of the desktop's key grab: it records every key it is asked for and
 * answers with the Grab value the test chooses. The rows check how a typed key is tidied and
 * accepted or turned down with a message. They also check that a recorded key reaches the lambda
 * exactly as pressed, and that a desktop without global keys is reported as soon as the dialog is
 * built.
 */
#include "app/show_hide_key_dialog.h"
#include "shortcuts/hotkey_box.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Grab = platform::GlobalKeys::Grab;

// The show/hide key dialog with a desktop that answers as the test says.
class ShowHideKeyDialogTest final : public QObject
{
    Q_OBJECT

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

private slots:
    // "ctrl + alt + k" shows the typed text being tidied to "Ctrl+Alt+K". An empty box is accepted
    // with an empty chosen key. Answers are stored as int because the column holds the Grab enum
    // as an int.
    void confirmTakesTheKeyOrSaysWhyNot_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("free") << "ctrl + alt + k" << int(Grab::Held) << true << "" << "Ctrl+Alt+K";
        QTest::newRow("held by another program")
            << "Ctrl+Alt+K" << int(Grab::Taken) << false << "Ctrl+Alt+K 已被其他程序占用，请换一个热键。" << "";
        QTest::newRow("no such key") << "Ctrl+Alt+F35" << int(Grab::Unknown) << false
                                     << "键盘上没有 Ctrl+Alt+F35 这个键，请换一个热键。" << "";
        QTest::newRow("not a key") << "K" << int(Grab::Held) << false
                                   << "「K」不是可用的热键：需含 Ctrl、Alt 或 Win 键，例如 Ctrl+Alt+Space。" << "";
        QTest::newRow("none") << "" << int(Grab::Held) << true << "" << "";
    }
    void confirmTakesTheKeyOrSaysWhyNot()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(QString, chosen);
        QList<std::optional<QKeyCombination>> asked;
        ShowHideKeyDialog dialog(nullptr, false, QStringLiteral("Ctrl+Alt+Space"), true,
                                 [&](std::optional<QKeyCombination> key) {
                                     asked.append(key);
                                     // Converts the row's int back into the Grab enum that the
                                     // dialog expects.
                                     return Grab(answer);
                                 });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.keyBox()->setText(typed);
        click(dialog.confirmButton());
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // Acceptance closes the dialog. A refusal leaves it open, showing why.
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(dialog.message()->text(), message);
        QCOMPARE(dialog.chosenText(), chosen);
        // The desktop is asked once per confirm, except when the typed key lacks Ctrl, Alt or Win:
        // that is refused before asking.
        QCOMPARE(asked.size(), message.contains(u"不是可用") ? 0 : 1);
    }

    // A recorded key goes to the desktop as recorded.
    void aRecordedKeyIsTheKey()
    {
        std::optional<QKeyCombination> asked;
        ShowHideKeyDialog dialog(nullptr, false, QString(), true, [&](std::optional<QKeyCombination> key) {
            asked = key;
            return Grab::Held;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        click(dialog.recordButton());
        // Recording turns the next key press in the box into its text, here Meta+Shift+F9.
        QTest::keyClick(dialog.keyBox(), Qt::Key_F9, Qt::MetaModifier | Qt::ShiftModifier);
        QCOMPARE(dialog.keyBox()->text(), QStringLiteral("Meta+Shift+F9"));
        click(dialog.confirmButton());
        QCOMPARE(asked, QKeyCombination(Qt::META | Qt::SHIFT, Qt::Key_F9));
        QCOMPARE(dialog.chosenText(), QStringLiteral("Meta+Shift+F9"));
    }

    void aDesktopWithoutGlobalKeysIsToldAtOnce()
    {
        // No button is clicked: the message must already be there once the dialog is built.
        ShowHideKeyDialog dialog(nullptr, false, QString(), false, [](auto) { return Grab::Unavailable; });
        QVERIFY(dialog.message()->text().contains(u"不向程序提供全局热键"));
    }
};

QTEST_MAIN(ShowHideKeyDialogTest)
#include "show_hide_key_dialog_test.moc"
