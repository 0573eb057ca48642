/*
 * Checks that loadQtChineseTexts gives Qt's standard OK, Yes, No and Cancel buttons their Chinese
 * labels, both in a QMessageBox and in a QDialogButtonBox. Ampersands are removed and the label
 * only has to begin with the expected text, so anything after it still passes.
 */
#include "app/qt_translation.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Qt's standard buttons speak Chinese like the rest of the program.
class QtTranslationTest final : public QObject
{
    Q_OBJECT

private slots:
    void standardButtonsReadChinese_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
    }
    void standardButtonsReadChinese()
    {
        // Static, so the texts load once for every row; each row still checks that the load
        // succeeded.
        static const bool loaded = loadQtChineseTexts();
        QVERIFY(loaded);
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box;
        // The int from the table converts back to a button value; QMessageBox and QDialogButtonBox
        // use the same values for their standard buttons.
        box.setStandardButtons(QMessageBox::StandardButton(button));
        QString shown = box.button(QMessageBox::StandardButton(button))->text();
        shown.remove(u'&');
        QVERIFY2(shown.startsWith(text), qPrintable(shown));
        QDialogButtonBox buttons{QDialogButtonBox::StandardButtons(button)};
        QVERIFY(buttons.button(QDialogButtonBox::StandardButton(button))
                    ->text()
                    .remove(u'&')
                    .startsWith(text));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
