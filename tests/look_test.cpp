// The two looks: texts read at 4.5 : 1 on every ground the program paints in both, the program
// menu picks a look and stores it, the main window shows it at once, and a desktop that turns
// dark or light while the program follows it is followed without a restart.

#include "dialog_checks.h"
#include "launcher_fixture.h"

#include "app/program_menu.h"
#include "assets/skin_palette.h"
#include "store/settings.h"
#include "view/look.h"

#include <QAction>
#include <QApplication>

class LookTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    QString storedLook()
    {
        return readNamedSetting(app().files(), paths(), QString::fromUtf16(kLookSetting));
    }
    // The grid's ground as drawn, at its bottom-left corner (below every shortcut).
    QRgb gridGround()
    {
        SpriteCanvas *grid = canvases().grid;
        const QImage image = grid->grab().toImage();
        return image.pixel(2, image.height() - 3) | 0xff000000u;
    }
    void choose(ProgramMenu::Entry entry) { app().programMenu().action(entry)->trigger(); }

private slots:
    void initTestCase()
    {
        start([](const DataPaths &paths) {
            // Titles in the default colour (black), a user's yellow, and the blue of the hover.
            appendRecords(paths.shortcutFile(1, 1),
                          {shortcut(QStringLiteral("默认颜色的标题")),
                           {QStringLiteral("黄色的标题"), QStringLiteral("/bin/true"),
                            QStringLiteral("/bin/true"), QStringLiteral("65535"), QString(),
                            QString(), QString(), QString(), QStringLiteral("假")},
                           {QStringLiteral("蓝色的标题"), QStringLiteral("/bin/true"),
                            QStringLiteral("/bin/true"), QStringLiteral("16711680"), QString(),
                            QString(), QString(), QString(), QStringLiteral("假")}});
        });
    }

    void readableReachesTheRatio_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("kept");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << true;
        QTest::newRow("grey on white") << QColor(0x80, 0x80, 0x80) << QColor(Qt::white) << false;
        QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
        QTest::newRow("black on the dark grid")
            << QColor(Qt::black) << QColor::fromRgb(kDarkSkin.gridGround) << false;
        QTest::newRow("blue on the dark grid")
            << QColor(Qt::blue) << QColor::fromRgb(kDarkSkin.gridGround) << false;
        QTest::newRow("white on the dark grid")
            << QColor(Qt::white) << QColor::fromRgb(kDarkSkin.gridGround) << true;
        QTest::newRow("red on mid grey") << QColor(Qt::red) << QColor(0x77, 0x77, 0x77) << false;
    }
    void readableReachesTheRatio()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        QFETCH(bool, kept);
        const QColor shown = look::readable(text, ground);
        QVERIFY2(look::contrast(shown, ground) >= 4.5, qPrintable(shown.name()));
        QCOMPARE(shown == text, kept);
        // The hue of a coloured text stays.
        if (text.hsvSaturation() > 0 && shown.hsvSaturation() > 0)
            QVERIFY(qAbs(shown.hsvHue() - text.hsvHue()) <= 2);
    }

    void everyOwnColourReadsInBothLooks_data()
    {
        QTest::addColumn<int>("entry");
        QTest::newRow("light") << int(ProgramMenu::LookLight);
        QTest::newRow("dark") << int(ProgramMenu::LookDark);
    }
    void everyOwnColourReadsInBothLooks()
    {
        QFETCH(int, entry);
        choose(ProgramMenu::Entry(entry));
        const look::Colours &c = look::colours();
        for (const QColor &text : {c.text, c.quietText, c.accentText})
            for (const QColor &ground : {c.ground, c.markFill, c.strongFill})
                QVERIFY2(look::contrast(text, ground) >= 4.5,
                         qPrintable(text.name() + u' ' + ground.name()));
        QVERIFY(look::contrast(c.errorText, QApplication::palette().color(QPalette::Window)) >=
                4.5);
        const SkinColours &skin = look::skin();
        const QColor title = QColor::fromRgb(skin.text);
        for (const QRgb ground :
             {skin.gridGround, skin.tabTop, skin.tabBottom, skin.hoverTabTop, skin.hoverTabBottom})
            QVERIFY2(look::contrast(title, QColor::fromRgb(ground)) >= 4.5,
                     qPrintable(QColor(ground).name()));
        const QPalette palette = QApplication::palette();
        for (const auto &[text, ground] : {std::pair{QPalette::WindowText, QPalette::Window},
                                           {QPalette::Text, QPalette::Base},
                                           {QPalette::ButtonText, QPalette::Button},
                                           {QPalette::ToolTipText, QPalette::ToolTipBase},
                                           {QPalette::HighlightedText, QPalette::Highlight}})
            QVERIFY2(look::contrast(palette.color(text), palette.color(ground)) >= 4.5,
                     qPrintable(QString::number(text)));
        // The main window as drawn: tab titles and shortcut titles on their grounds.
        QTest::qWait(50);
        const QStringList faults = contrastFaults(window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void theMenuPicksTheLookAndStoresIt()
    {
        choose(ProgramMenu::LookDark);
        QVERIFY(look::dark());
        QCOMPARE(storedLook(), QStringLiteral("dark"));
        QTRY_COMPARE(gridGround(), kDarkSkin.gridGround);
        QVERIFY(app().programMenu().action(ProgramMenu::LookDark)->isChecked());
        // The header's picture is the dark one too.
        QCOMPARE(window().piece(MainWindow::TopEdge)->backgroundPicture().toImage().pixel(10, 85) |
                     0xff000000u,
                 kDarkSkin.frameGround);

        choose(ProgramMenu::LookLight);
        QVERIFY(!look::dark());
        QCOMPARE(storedLook(), QStringLiteral("light"));
        QTRY_COMPARE(gridGround(), kLightSkin.gridGround);

        // The choice holds over a restart.
        choose(ProgramMenu::LookDark);
        restart();
        QVERIFY(look::dark());
        QVERIFY(app().programMenu().action(ProgramMenu::LookDark)->isChecked());
        QTRY_COMPARE(gridGround(), kDarkSkin.gridGround);

        choose(ProgramMenu::LookSystem);
        QCOMPARE(storedLook(), QStringLiteral("system"));
        QVERIFY(!look::dark()); // the test's desktop is light
        QTRY_COMPARE(gridGround(), kLightSkin.gridGround);
    }

    void followsTheDesktopWhileRunning()
    {
        choose(ProgramMenu::LookSystem);
        // The desktop turns dark: its theme gives the application a dark palette.
        QPalette night(QColor(0xee, 0xee, 0xee), QColor(0x33, 0x33, 0x33));
        QApplication::setPalette(night);
        QTRY_VERIFY(look::dark());
        QTRY_COMPARE(gridGround(), kDarkSkin.gridGround);
        // And light again.
        QApplication::setPalette(QPalette());
        QTRY_VERIFY(!look::dark());
        QTRY_COMPARE(gridGround(), kLightSkin.gridGround);

        // A look picked stays whatever the desktop does.
        choose(ProgramMenu::LookLight);
        QApplication::setPalette(night);
        QTRY_VERIFY(!look::isDark(QApplication::palette()));
        QVERIFY(!look::dark());
        QCOMPARE(gridGround(), kLightSkin.gridGround);
        choose(ProgramMenu::LookSystem);
    }

    void cleanupTestCase() { stop(); }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
