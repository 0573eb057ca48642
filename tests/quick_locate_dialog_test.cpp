#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "app/program_menu.h"
#include "app/skin_button.h"
#include "shortcuts/quick_locate_dialog.h"
#include "store/settings.h"
#include "view/context_menus.h"
#include "view/shortcut_grid.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>

// Quick locate on a real program folder: the hits over titles, the status line, the frame on
// the grid, scrolling to a hidden hit, the two end notices, and starting from the keyboard.
class QuickLocateDialogTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    static constexpr int kRecordOfLast = 40;

    QString script() const { return m_scripts.filePath(QStringLiteral("s.sh")); }
    QString starts() const
    {
        QFile f(m_scripts.filePath(QStringLiteral("started")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // 记事本, 计算器, 日记, fillers, and 尾记 far below the visible rows.
    void startWithTitles(const QString &minimise = QStringLiteral("假"))
    {
        start([this, minimise](const DataPaths &p) {
            QStringList first = shortcut("记事本", script());
            first[ShortcutMinimiseAfter - 1] = minimise;
            QList<QStringList> records{first, shortcut("计算器"), shortcut("日记")};
            while (records.size() < kRecordOfLast - 1)
                records.append(shortcut(QStringLiteral("填充%1").arg(records.size() + 1)));
            records.append(shortcut("尾记"));
            replaceRecords(p.shortcutFile(1, 1), records);
        });
    }

    SpriteCanvas *grid() { return canvases().grid; }
    int iconTop(int k) { return grid()->spriteTop(state().shortcutIconSprites[k - 1]); }
    // Whether the locate frame's colour is on the left edge of shortcut k's frame.
    bool framed(int k)
    {
        auto rectOf = [this](int id) {
            return QRect(grid()->spriteLeft(id), grid()->spriteTop(id), grid()->spriteWidth(id),
                         grid()->spriteHeight(id));
        };
        const QRect frame =
            locateFrame(state().view.viewMode, rectOf(state().shortcutIconSprites[k - 1]),
                        rectOf(state().shortcutTitleSprites.value(k - 1)));
        const QImage image = grid()->grab().toImage();
        return image.pixelColor(frame.left(), frame.center().y()) == QColor(255, 0, 255) &&
               image.pixelColor(frame.right(), frame.center().y()) == QColor(255, 0, 255);
    }
    bool anyFrame()
    {
        const QImage image = grid()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 255))
                    return true;
        return false;
    }

    std::unique_ptr<QuickLocateDialog> openDialog(const QString &typed = {})
    {
        auto dialog = std::make_unique<QuickLocateDialog>(app().commands().context(), typed);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        return dialog;
    }
    // Presses the button and reads the notice it shows, answering it.
    QString noticeAfter(QPushButton *button)
    {
        QString text;
        QTimer answer; // gone with this call when no notice came
        answer.setSingleShot(true);
        connect(&answer, &QTimer::timeout, this, [&text] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->windowTitle() + ": " + box->text();
                box->accept();
            }
        });
        answer.start(0);
        QTest::mouseClick(button, Qt::LeftButton);
        return text;
    }

    // Types text as the keyboard would, a character a key (QTest's own typing takes ASCII).
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }

    QTemporaryDir m_scripts;

private slots:
    void initTestCase()
    {
        QFile f(script());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            QStringLiteral("#!/bin/sh\necho x >> '%1/started'\n").arg(m_scripts.path()).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    void init() { startWithTitles(); }
    void cleanup() { stop(); }

    void opensCentredOverTheTopOfTheWindow()
    {
        auto d = openDialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("快速定位"));
        QCOMPARE(d->x(), window().x() + (window().width() - d->width()) / 2);
        QCOMPARE(d->y(), window().y() + 30);
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:0个 目前选中的是第0个"));
    }

    void stepsThroughTheHits()
    {
        auto d = openDialog();
        QVERIFY(d);
        const int firstTop = iconTop(1);
        type(d->textBox(), "记");
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:3个 目前选中的是第1个"));
        QVERIFY(framed(1));
        QVERIFY(!framed(3));
        QCOMPARE(iconTop(1), firstTop); // a visible hit does not scroll

        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:3个 目前选中的是第2个"));
        QVERIFY(framed(3));
        QVERIFY(!framed(1));

        // The last hit lies below the visible rows: its row comes to the top.
        QVERIFY(iconTop(kRecordOfLast) > grid()->height());
        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:3个 目前选中的是第3个"));
        QCOMPARE(iconTop(kRecordOfLast), 5);
        QVERIFY(framed(kRecordOfLast));
        QVERIFY(state().downIndicator == 0 || iconTop(kRecordOfLast) == 5);
        QVERIFY(state().upIndicator != 0);

        QCOMPARE(noticeAfter(d->nextButton()), QStringLiteral("友情提醒: 现在已经是最后一个!!"));
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:3个 目前选中的是第3个"));

        // Back to the first: it is above the view now, so the grid scrolls back.
        QTest::mouseClick(d->previousButton(), Qt::LeftButton);
        QTest::mouseClick(d->previousButton(), Qt::LeftButton);
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:3个 目前选中的是第1个"));
        QVERIFY(framed(1));
        QCOMPARE(noticeAfter(d->previousButton()), QStringLiteral("友情提醒: 现在已经是第一个!!"));

        // Closing removes the frame; the grid stays where it is.
        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        const int scrolled = iconTop(1);
        QTest::keyClick(d->textBox(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QVERIFY(!anyFrame());
        QCOMPARE(iconTop(1), scrolled);
        // The grid's own marks are drawn in their grey again.
        QCOMPARE(grid()->penColour(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(grid()->brushStyle(), SpriteCanvas::BrushStyle::None);
    }

    void upAndDownStepLikeTheButtons()
    {
        auto d = openDialog(QStringLiteral("记"));
        QVERIFY(d);
        QCOMPARE(d->textBox()->text(), QStringLiteral("记"));
        QTest::keyClick(d->textBox(), Qt::Key_Down);
        QCOMPARE(d->hits().index(), 2);
        QTest::keyClick(d->textBox(), Qt::Key_Up);
        QCOMPARE(d->hits().index(), 1);
    }

    void textsWithoutHits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no title") << "无此";
        QTest::newRow("address only") << "/bin";
        QTest::newRow("emptied") << "";
    }
    void textsWithoutHits()
    {
        QFETCH(QString, text);
        auto d = openDialog(QStringLiteral("记"));
        QVERIFY(d);
        QVERIFY(anyFrame());
        d->textBox()->setText(text);
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:0个 目前选中的是第0个"));
        QVERIFY(!anyFrame());
        QCOMPARE(noticeAfter(d->nextButton()), QString());
    }

    // Typing on the window opens quick locate with the character; Enter starts the framed
    // shortcut the way a click does, minimising included.
    void typingOnTheWindowThenEnterStarts()
    {
        startWithTitles(QStringLiteral("真"));
        QSignalSpy minimised(window().minimiseButton(), &QAbstractButton::clicked);
        QString typed;
        QTimer answer;
        answer.setSingleShot(true);
        connect(&answer, &QTimer::timeout, this, [&typed] {
            auto *d = qobject_cast<QuickLocateDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            type(d->textBox(), "事"); // typing goes on after the first character
            typed = d->textBox()->text() + " | " + d->statusLine()->text();
            QTest::keyClick(d->textBox(), Qt::Key_Return);
        });
        answer.start(0);
        window().activateWindow();
        type(&window(), "记");
        QCOMPARE(typed, QStringLiteral("记事 | 找到的总数是:1个 目前选中的是第1个"));
        QTRY_COMPARE(starts(), QStringLiteral("x\n"));
        QCOMPARE(minimised.count(), 1);
        QTest::qWait(200);
        QCOMPARE(starts(), QStringLiteral("x\n"));
    }

    // The step buttons never take the keyboard: typing after a click on them goes on in the box.
    void typingGoesOnAfterTheButtons()
    {
        auto d = openDialog();
        QVERIFY(d);
        d->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->textBox()));
        type(d->textBox(), "记");
        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        QCOMPARE(d->hits().index(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->textBox()));
        type(QApplication::focusWidget(), "事");
        QCOMPARE(d->textBox()->text(), QStringLiteral("记事"));
    }

    // The framed title, what the text found in it underlined in the hover colour, is the tooltip
    // of the box and the status line and shows at once; the title's own signs stay text.
    void theFoundTitleIsShown()
    {
        start([](const DataPaths &p) {
            replaceRecords(p.shortcutFile(1, 1),
                           {shortcut("记事本"), shortcut("<i>日记</i> & 1"), shortcut("知识库")});
        });
        const QString u = QStringLiteral("<u style=\"color:%1\">")
                              .arg(colourFromBgr(state().view.hoverTitleColour).name());
        auto d = openDialog(QStringLiteral("记"));
        QVERIFY(d);
        QCOMPARE(d->foundTitle(), u + "记</u>事本");
        QVERIFY(d->statusLine()->toolTip().contains(d->foundTitle()));
        QVERIFY(d->textBox()->toolTip().contains(d->foundTitle()));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(d->foundTitle()));
        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        QCOMPARE(d->foundTitle(), "&lt;i&gt;日" + u + "记</u>&lt;/i&gt; &amp; 1");
        // By pinyin, with a fuzzy pair chosen in the program menu while the box is open.
        d->textBox()->setText(QStringLiteral("zisi"));
        QCOMPARE(d->hits().marked(), 0);
        QCOMPARE(d->foundTitle(), QString());
        QVERIFY(d->statusLine()->toolTip().isEmpty());
        app().programMenu().setPinyinOptions({true, FuzzyZZh | FuzzySSh, DoublePinyin::None});
        d->textBox()->setText(QStringLiteral("zisik"));
        QCOMPARE(d->hits().marked(), 3);
        QCOMPARE(d->foundTitle(), u + "知识库</u>");
        d->reject();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // With "按使用频率排序" on, the hits come most used first, equal counts in record order.
    void mostUsedFirst()
    {
        RecordFileService &files = app().files();
        QVERIFY(writeNamedSetting(files, paths(), QString::fromUtf16(kUseOrderSetting),
                                  QStringLiteral("真")));
        QVERIFY(files.flush().ok());
        // 记事本 starts the script, 日记 and 尾记 /bin/true.
        app().launcher().launchCounts().count(QStringLiteral("/bin/true"),
                                              QDateTime::currentMSecsSinceEpoch());
        auto d = openDialog(QStringLiteral("记"));
        QVERIFY(d);
        QCOMPARE(d->hits().matches(), QList<int>({3, kRecordOfLast, 1}));
        QVERIFY(framed(3));
        QCOMPARE(d->statusLine()->text(), QStringLiteral("找到的总数是:3个 目前选中的是第1个"));
        QTest::mouseClick(d->nextButton(), Qt::LeftButton);
        QCOMPARE(d->hits().marked(), kRecordOfLast);
    }

    void theMenuEntryOpensIt()
    {
        bool opened = false;
        QTimer poll; // the entry's command runs once the menu's turn is over
        connect(&poll, &QTimer::timeout, this, [&opened] {
            if (auto *d = qobject_cast<QuickLocateDialog *>(QApplication::activeModalWidget())) {
                opened = d->textBox()->text().isEmpty();
                d->reject();
            }
        });
        poll.start(20);
        QAction *entry = app().launcher().menus().action(ContextMenus::QuickLocate);
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QTRY_VERIFY(opened);
    }
};

QTEST_MAIN(QuickLocateDialogTest)
#include "quick_locate_dialog_test.moc"
