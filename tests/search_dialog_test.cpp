/*
 * Tests the search dialog against a launcher started afresh for each test on a prepared data
 * folder. There, "kw" sits in known titles and addresses across several places. Three shell
 * scripts in a temporary folder each append a line "x" to their own file when started, so starts()
 * tells how often a row really ran. The tests open the dialog themselves and drive it through its
 * widgets and the mouse or keys on its window. shownRows and shownTitle turn what the sprite
 * canvas drew back into text and flag misplaced rows, gaps or wrong colours.
 */
#include "dialog_checks.h"
#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "app/program_menu.h"
#include "shortcuts/search_dialog.h"
#include "store/settings.h"
#include "view/context_menus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

// The search dialog on a real program folder: what it finds in each scope, the rows it shows
// and what a click, a drag off a row and the keys do.
class SearchDialogTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    static constexpr int kRowPitch = 37;

    QString script(int i) const { return m_scripts->filePath(QStringLiteral("s%1.sh").arg(i)); }
    // Returns the contents of started<i>, or an empty string when script i never ran. "x\n"
    // therefore means exactly one start.
    QString starts(int i) const
    {
        QFile f(m_scripts->filePath(QStringLiteral("started%1").arg(i)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static void createFile(const QString &path, const FieldList &fields)
    {
        RecordFileService files;
        QVERIFY(files.create(path, fields));
    }

    // 我的程序: 常用软件 and 第二栏; 我的文件夹: 文件夹; 网址: 网址. "kw" is in four titles and
    // one address; "KW" in one title.
    void startWithHits()
    {
        // Only kw一, kw二 and 三kw point at the scripts. The other shortcuts take shortcut's default
        // address, /bin/true in the expected rows. The added section record is what puts 第二栏 in
        // the 我的程序 category.
        start([this](const DataPaths &p) {
            appendRecords(p.sectionFile(1), {{"第二栏", ">3", "真", "", ""}});
            createFile(p.shortcutFile(1, 2), schema::shortcutFields());
            replaceRecords(p.shortcutFile(1, 1), {shortcut("kw一", script(1)), shortcut("其他"),
                                                  shortcut("kw二", script(2))});
            replaceRecords(p.shortcutFile(1, 2), {shortcut("KW大写"), shortcut("三kw", script(3))});
            replaceRecords(p.shortcutFile(2, 1), {shortcut("kw四")});
            replaceRecords(p.shortcutFile(3, 1), {shortcut("无", "/kw/path")});
        });
    }

    std::unique_ptr<SearchDialog> openDialog()
    {
        // The dialog is built from the running launcher's command context. A dialog that is never
        // exposed gives nullptr, which the callers' QVERIFY(d) catches. The unique_ptr destroys
        // the dialog at the end of the test or when it is reassigned.
        auto dialog = std::make_unique<SearchDialog>(app().commands().context());
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        return dialog;
    }
    // All three inputs are set before the click, so each call fully decides the keyword, the scope
    // and fuzzy matching, whatever the previous search used.
    static void search(SearchDialog &d, const QString &keyword, SearchScope scope,
                       bool fuzzy = true)
    {
        d.keywordBox()->setText(keyword);
        d.fuzzyBox()->setChecked(fuzzy);
        d.scopeButton(scope)->setChecked(true);
        QTest::mouseClick(d.searchButton(), Qt::LeftButton);
    }
    // 16 px below the row top is the middle of the 32 px icon, well inside the row.
    static QPoint rowPoint(const SearchDialog &d, int row) { return {100, d.rowTop(row) + 16}; }
    static void moveTo(SearchDialog &d, QPoint p)
    {
        // Canvas coordinates are mapped to the dialog and sent through its window handle, so the
        // events take the same path as a real pointer.
        QTest::mouseMove(d.windowHandle(), d.canvas()->mapTo(&d, p));
    }
    static void clickRow(SearchDialog &d, int row)
    {
        moveTo(d, rowPoint(d, row));
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {},
                          d.canvas()->mapTo(&d, rowPoint(d, row)));
    }
    static QStringList shownRows(const SearchDialog &d)
    {
        QStringList rows;
        // Rows are counted from 1. A row without an icon sprite was not drawn, for example one
        // scrolled out of view, and is left out.
        for (int i = 1; i <= d.results().size(); ++i) {
            const SearchDialog::RowSprites r = d.rowSprites(i);
            if (r.icon == 0)
                continue;
            rows.append(shownTitle(d, i) + " | " + d.canvas()->getSpriteText(r.address) + " | " +
                        d.results()[i - 1].location);
            // A row is drawn in place when its icon sits at the row top and is 32 px wide, each
            // title run sits 5 px lower and the address 20 px lower. Otherwise "misplaced row i"
            // follows that row's text.
            if (d.canvas()->spriteTop(r.icon) != d.rowTop(i) ||
                std::any_of(
                    r.title.begin(), r.title.end(),
                    [&](int run) { return d.canvas()->spriteTop(run) != d.rowTop(i) + 5; }) ||
                d.canvas()->spriteTop(r.address) != d.rowTop(i) + 20 ||
                d.canvas()->spriteWidth(r.icon) != 32)
                rows.append("misplaced row " + QString::number(i));
        }
        return rows;
    }

    // Row i's title as drawn: its runs one after the other, the marked ones in brackets. Runs
    // that are not in order, overlap, leave a gap, or look wrong for their kind are told.
    static QString shownTitle(const SearchDialog &d, int i, QColor marked = {})
    {
        // The runs must start at x = 42 and each must follow the previous one within 1 px. An
        // underlined run counts as marked. Removing "][" joins adjacent marks, so runs "记" and
        // "事本", both marked, read "[记事本]". When marked is given, marked runs must have that colour
        // and the rest must be black.
        const SpriteCanvas &c = *d.canvas();
        QString title;
        int right = 42;
        for (int run : d.rowSprites(i).title) {
            const Sprite *sprite = c.sprite(run);
            if (!sprite)
                return QStringLiteral("<gone>");
            const bool isMarked = sprite->font().underline();
            title += isMarked ? u'[' + sprite->text() + u']' : sprite->text();
            if (std::abs(c.spriteLeft(run) - right) > 1)
                title += QStringLiteral("<gap>");
            if (marked.isValid() && sprite->colour() != (isMarked ? marked : QColor(Qt::black)))
                title += QStringLiteral("<colour>");
            right = c.spriteLeft(run) + c.spriteWidth(run);
        }
        if (right > c.width())
            title += QStringLiteral("<beyond the row>");
        return title.replace(QStringLiteral("]["), QString());
    }
    static QString storedNamed(const QString &dir, const char16_t *name)
    {
        RecordFileService files;
        return readNamedSetting(files, DataPaths(dir), QString::fromUtf16(name));
    }

    // The scripts' paths are addresses the search looks in, so the folder's random name must not
    // hold the keywords: "/tmp/…-aKWx3z/s1.sh" would be found by "KW".
    std::unique_ptr<QTemporaryDir> m_scripts;

private slots:
    void initTestCase()
    {
        // A new temporary folder is made until its name holds no "kw" in any case.
        do
            m_scripts = std::make_unique<QTemporaryDir>();
        while (QFileInfo(m_scripts->path()).fileName().contains(QStringLiteral("kw"), Qt::CaseInsensitive));
        for (int i = 1; i <= 3; ++i) {
            QFile f(script(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each script appends a line "x" to started<i> in the same folder. The owner's execute
            // bit is added so the scripts can be started.
            f.write(QStringLiteral("#!/bin/sh\necho x >> '%1/started%2'\n")
                        .arg(m_scripts->path())
                        .arg(i)
                        .toUtf8());
            f.close();
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
    }
    void init()
    {
        // Removing the start records means every test begins with no starts counted.
        for (int i = 1; i <= 3; ++i)
            QFile::remove(m_scripts->filePath(QStringLiteral("started%1").arg(i)));
        startWithHits();
    }
    void cleanup() { stop(); }

    void findsInEachScope_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<QStringList>("rows");
        const QString bin = "/bin/true";
        // Section scope finds only the two 常用软件 titles, while Category adds 第二栏. All adds the
        // other categories and the one address hit. "KW" finds only KW大写, so the matching here
        // tells case apart. With fuzzy off, a keyword must be a whole title: "kw四" finds its row
        // and plain "kw" finds nothing.
        QTest::newRow("section") << int(SearchScope::Section) << "kw" << true
                                 << QStringList{
                                        "[kw]一 | " + script(1) + " | 位置: 我的程序 - 常用软件",
                                        "[kw]二 | " + script(2) + " | 位置: 我的程序 - 常用软件"};
        QTest::newRow("category") << int(SearchScope::Category) << "kw" << true
                                  << QStringList{
                                         "[kw]一 | " + script(1) + " | 位置: 我的程序 - 常用软件",
                                         "[kw]二 | " + script(2) + " | 位置: 我的程序 - 常用软件",
                                         "三[kw] | " + script(3) + " | 位置: 我的程序 - 第二栏"};
        QTest::newRow("all") << int(SearchScope::All) << "kw" << true
                             << QStringList{
                                    "[kw]一 | " + script(1) + " | 位置: 我的程序 - 常用软件",
                                    "[kw]二 | " + script(2) + " | 位置: 我的程序 - 常用软件",
                                    "三[kw] | " + script(3) + " | 位置: 我的程序 - 第二栏",
                                    "[kw]四 | " + bin + " | 位置: 我的文件夹 - 文件夹",
                                    "无 | /kw/path | 位置: 网址 - 网址"};
        QTest::newRow("case") << int(SearchScope::All) << "KW" << true
                              << QStringList{"[KW]大写 | " + bin + " | 位置: 我的程序 - 第二栏"};
        QTest::newRow("exact") << int(SearchScope::All) << "kw四" << false
                               << QStringList{"[kw四] | " + bin + " | 位置: 我的文件夹 - 文件夹"};
        QTest::newRow("exact, part") << int(SearchScope::All) << "kw" << false << QStringList{};
    }
    void findsInEachScope()
    {
        QFETCH(int, scope);
        QFETCH(QString, keyword);
        QFETCH(bool, fuzzy);
        QFETCH(QStringList, rows);
        auto d = openDialog();
        QVERIFY(d);
        search(*d, keyword, SearchScope(scope), fuzzy);
        QCOMPARE(shownRows(*d), rows);
        // The not-found sprite exists exactly when there are no rows.
        QCOMPARE(d->notFoundSprite() != 0, rows.isEmpty());
        if (rows.isEmpty())
            QCOMPARE(d->canvas()->getSpriteText(d->notFoundSprite()),
                     QStringLiteral("没有找到你要搜索的关键字!!"));
        // The keyword is stored even when nothing was found. QTRY allows for the saving to happen
        // later.
        QTRY_COMPARE(storedSetting(folder(), Setting::LastSearch), keyword);
    }

    void searchingAgainReplacesRowsAndTheNotFoundText()
    {
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "nothing", SearchScope::All);
        QVERIFY(d->notFoundSprite() != 0);
        const int notFound = d->notFoundSprite();
        search(*d, "kw", SearchScope::Section);
        // The second search removes the not-found sprite left by the first one and draws two rows
        // of four sprites each.
        QVERIFY(!d->canvas()->spriteExists(notFound));
        QCOMPARE(d->notFoundSprite(), 0);
        QCOMPARE(d->results().size(), 2);
        QCOMPARE(d->canvas()->spriteCount(),
                 8); // icon, "kw" marked, the rest of the title, address
    }

    void reopeningOffersTheLastKeywordSelected()
    {
        {
            auto d = openDialog();
            QVERIFY(d);
            QCOMPARE(d->keywordBox()->text(), QString());
            search(*d, "kw二", SearchScope::Section);
        } // closed at once: the keyword is saved all the same
        // The inner block destroyed the dialog right after searching, and the stored keyword is
        // read back from the data folder.
        QTRY_COMPARE(storedSetting(folder(), Setting::LastSearch), QStringLiteral("kw二"));
        auto d = openDialog();
        QVERIFY(d);
        // On reopening, the keyword is filled in, wholly selected and focused, but nothing is
        // searched until asked.
        QCOMPARE(d->keywordBox()->text(), QStringLiteral("kw二"));
        QCOMPARE(d->keywordBox()->selectedText(), QStringLiteral("kw二"));
        QVERIFY(d->keywordBox()->hasFocus());
        QVERIFY(d->results().isEmpty());
    }

    void aClickStartsTheRowOnceAndCloses()
    {
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "kw", SearchScope::Category);
        clickRow(*d, 2);
        QTRY_COMPARE(starts(2), QStringLiteral("x\n"));
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // After a further 200 ms, script 2 has still run only once, and the other scripts not at
        // all.
        QTest::qWait(200);
        QCOMPARE(starts(2), QStringLiteral("x\n"));
        QCOMPARE(starts(1) + starts(3), QString());
    }

    void releasingOnAnotherRowStartsNothing()
    {
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "kw", SearchScope::Category);
        moveTo(*d, rowPoint(*d, 1));
        QCOMPARE(d->hoveredResult(), 1);
        QTest::mousePress(d->windowHandle(), Qt::LeftButton, {},
                          d->canvas()->mapTo(d.get(), rowPoint(*d, 1)));
        moveTo(*d, rowPoint(*d, 3));
        // While the button is held, the pointer over row 3 leaves the mark on row 1. Only the
        // release moves it to row 3, and neither row is started.
        QCOMPARE(d->hoveredResult(), 1); // the mark stays while the button is held
        QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, {},
                            d->canvas()->mapTo(d.get(), rowPoint(*d, 3)));
        QCOMPARE(d->hoveredResult(), 3);
        QVERIFY(d->isVisible());
        QTest::qWait(200);
        QCOMPARE(starts(1) + starts(2) + starts(3), QString());
    }

    void hoverFindsRowsWithThreePixelsToSpare_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");
        // Rows start at y = 5 + 37(k−1), so 5, 42 and 79, and are 32 px tall. A row is hit up to 3
        // px beyond its edges. Row 1 therefore spans y 2 to 40, and y 1 hits nothing. At y 40, row
        // 1's bottom + 3 is also row 2's top − 2, and row 1 is taken. Row 3 ends at 111, so 114 =
        // 79 + 35 still hits it and 115 does not.
        QTest::newRow("row 1 top - 4") << 1 << 0;
        QTest::newRow("row 1 top - 3") << 2 << 1;
        QTest::newRow("row 1 bottom + 3, row 2 top - 2") << 40 << 1; // the first row wins
        QTest::newRow("row 2 top - 1") << 41 << 2;
        QTest::newRow("row 3 bottom + 3") << 79 + 35 << 3;
        QTest::newRow("below the last") << 79 + 36 << 0;
    }
    void hoverFindsRowsWithThreePixelsToSpare()
    {
        QFETCH(int, y);
        QFETCH(int, row);
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "kw", SearchScope::Category);
        moveTo(*d, {200, y});
        QCOMPARE(d->hoveredResult(), row);
    }

    void theLocationShowsAfterASecond()
    {
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "kw", SearchScope::Category);
        moveTo(*d, rowPoint(*d, 3));
        // At 500 ms there is still no location. QTRY then waits for it to appear.
        QTest::qWait(500);
        QCOMPARE(d->tooltipText(), QString());
        QTRY_COMPARE(d->tooltipText(), QStringLiteral("位置: 我的程序 - 第二栏"));
        // y = 5 + 37·3 + 40 = 156 lies below the three rows, so the location goes away at once.
        moveTo(*d, {200, 5 + 37 * 3 + 40});
        QCOMPARE(d->tooltipText(), QString());
    }

    void keysMoveTheMarkAndStart()
    {
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "kw", SearchScope::Category);
        // The first Down in the keyword box marks row 1 and moves the focus away from the box.
        // That is why the later keys go to the focus widget.
        QTest::keyClick(d->keywordBox(), Qt::Key_Down);
        QCOMPARE(d->hoveredResult(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The third Down here would pass row 3, the last row, so the mark stays on 3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(d->hoveredResult(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(d->hoveredResult(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(starts(2), QStringLiteral("x\n"));
        QVERIFY(!d->isVisible());
    }

    void enterInTheKeywordBoxSearchesAndEscapeCloses()
    {
        auto d = openDialog();
        QVERIFY(d);
        d->keywordBox()->setFocus();
        QTest::keyClicks(d->keywordBox(), "kw");
        // Return in the keyword box searches with the dialog's own scope, which finds the two
        // section rows, and leaves the dialog open.
        QTest::keyClick(d->keywordBox(), Qt::Key_Return);
        QCOMPARE(d->results().size(), 2);
        QVERIFY(d->isVisible());
        QTest::keyClick(d->keywordBox(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(starts(1) + starts(2), QString());
    }

    // Many rows: the scroll bar, rows kept in view by the keys, sprites only for rows in view.
    void manyRowsScroll()
    {
        // This starts a second time within the test, replacing the launcher started by init with
        // one holding 300 rows.
        start([](const DataPaths &p) {
            QList<QStringList> many;
            for (int i = 1; i <= 300; ++i)
                many.append(shortcut(QStringLiteral("行%1").arg(i)));
            replaceRecords(p.shortcutFile(1, 1), many);
        });
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "行", SearchScope::Section);
        QCOMPARE(d->results().size(), 300);
        QVERIFY(d->scrollBar()->isVisible());
        const int h = d->canvas()->height();
        // The scroll range is the content height, 300 pitches plus the 5 px top margin, less the
        // canvas height.
        QCOMPARE(d->scrollBar()->maximum(), 37 * 300 + 5 - h);
        // Four sprites a row: icon, "行" marked, the number, address.
        QVERIFY(d->canvas()->spriteCount() <= 4 * (h / 37 + 2));
        QCOMPARE(d->rowTop(1), 5);

        // 37 × 100 scrolls exactly 100 rows, so row 101 takes row 1's place at y = 5.
        d->scrollBar()->setValue(37 * 100);
        QCOMPARE(d->rowTop(101), 5);
        QCOMPARE(shownRows(*d).first(),
                 QStringLiteral("[行]101 | /bin/true | 位置: 我的程序 - 常用软件"));
        QVERIFY(d->canvas()->spriteCount() <= 4 * (h / 37 + 2));

        d->canvas()->setFocus();
        QTest::keyClick(d->canvas(), Qt::Key_Down); // marks the first row: scrolled back to it
        QCOMPARE(d->hoveredResult(), 1);
        QCOMPARE(d->rowTop(1), 5);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(d->canvas(), Qt::Key_Down);
        QCOMPARE(d->hoveredResult(), 21);
        // After 20 more Downs, row 21's bottom (top + 32) lies inside the 5 px bottom margin and
        // less than one pitch above it. The view scrolls just enough to keep the marked row in
        // sight.
        QVERIFY(d->rowTop(21) + 32 <= h - 5);
        QVERIFY(d->rowTop(21) + 32 > h - 5 - 37);
    }

    void theMenuEntryOpensItOverTheWindow()
    {
        QString seen;
        // The poll rejects the dialog it finds, which lets the blocked trigger call return.
        QTimer poll; // the entry's command runs once the menu's turn is over
        connect(&poll, &QTimer::timeout, this, [&seen] {
            if (auto *d = qobject_cast<SearchDialog *>(QApplication::activeModalWidget())) {
                seen = d->windowTitle() + (d->parentWidget() ? " over the window" : "");
                d->reject();
            }
        });
        poll.start(20);
        QAction *entry = app().launcher().menus().action(ContextMenus::Search);
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QTRY_COMPARE(seen, QStringLiteral("搜索 over the window"));
        // Once the dialog closes, the view no longer counts a menu as open.
        QCOMPARE(state().view.menuOpen, 0);
    }

    void fewRowsHideTheScrollBarAndTheDialogKeepsItsLeastSize()
    {
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "kw", SearchScope::All);
        QVERIFY(!d->scrollBar()->isVisible());
        QCOMPARE(d->scrollBar()->maximum(), 0);
        // 300 × 150 is below the dialog's least size, so both sides are clamped. The width goes to
        // minimumWidth and the height to 200.
        d->resize(300, 150);
        // The least width holds the scope row and the cancel button side by side.
        const int least = d->minimumWidth();
        QVERIFY(least >= 345);
        QCOMPARE(d->size(), QSize(least, 200));
        QCOMPARE(layoutFaults(*d), QStringList());
        // 5 rows no longer fit: the bar appears, with the overflow as its range.
        QVERIFY(d->scrollBar()->isVisible());
        // With the canvas shrunk, five rows (5 × 37 + 5 px) overflow it by exactly the scroll
        // range.
        QCOMPARE(d->scrollBar()->maximum(), 37 * 5 + 5 - d->canvas()->height());
        QCOMPARE(d->canvas()->width(),
                 least - 2 * 12 - 20); // the margins of the shared dialog frame
    }

    // What the keyword found is marked in the title, as written or by pinyin with the choices of
    // "拼音设置"; a title found by its address has nothing marked.
    void marksWhatTheKeywordFound_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QStringList>("titles");
        // pairs is parsed by parseFuzzyPairs, and an empty string turns on no pair. "zishi" finds
        // 知识库 only with the z-zh pair on or through the double pinyin scheme. In "wdwx" the blank
        // between the words is not marked. "Py3" marks the letters and the digit as separate runs.
        // "python3" finds the row only by its address, so nothing is marked.
        QTest::newRow("as written")
            << "记" << true << "" << 0 << QStringList{"[记]事本", "日[记]本子"};
        QTest::newRow("initials") << "jsb" << true << "" << 0 << QStringList{"[记事本]"};
        QTest::newRow("blank left out")
            << "wdwx" << true << "" << 0 << QStringList{"[我的] [微信]"};
        QTest::newRow("letters and digits")
            << "Py3" << true << "" << 0 << QStringList{"[Py]thon[3] 解释器"};
        QTest::newRow("fuzzy pair off") << "zishi" << true << "" << 0 << QStringList{};
        QTest::newRow("fuzzy pair on") << "zishi" << true << "z-zh" << 0 << QStringList{"[知识]库"};
        QTest::newRow("double pinyin")
            << "viui" << true << "" << int(DoublePinyin::Xiaohe) << QStringList{"[知识]库"};
        QTest::newRow("exact") << "记事本" << false << "" << 0 << QStringList{"[记事本]"};
        QTest::newRow("by the address")
            << "python3" << true << "" << 0 << QStringList{"Python3 解释器"};
    }
    void marksWhatTheKeywordFound()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, fuzzy);
        QFETCH(QString, pairs);
        QFETCH(int, scheme);
        QFETCH(QStringList, titles);
        // The launcher restarts with just these five titles in the searched section.
        start([](const DataPaths &p) {
            replaceRecords(p.shortcutFile(1, 1),
                           {shortcut("记事本"), shortcut("我的 微信"), shortcut("知识库"),
                            shortcut("日记本子"), shortcut("Python3 解释器", "/usr/bin/python3")});
        });
        app().programMenu().setPinyinOptions({true, parseFuzzyPairs(pairs), DoublePinyin(scheme)});
        auto d = openDialog();
        QVERIFY(d);
        search(*d, keyword, SearchScope::Section, fuzzy);
        QStringList shown;
        // Marked runs must have the view's hover title colour, converted from its BGR value.
        const QColor hover = colourFromBgr(state().view.hoverTitleColour);
        for (int i = 1; i <= d->results().size(); ++i)
            shown.append(shownTitle(*d, i, hover));
        QCOMPARE(shown, titles);
    }

    // A title longer than the row keeps its marks on what is left of it before the "…".
    void aCutTitleKeepsItsMarks()
    {
        // Three searched characters followed by 60 more make the title overflow the row.
        const QString title = QStringLiteral("记事本") + QString(60, u'长');
        start([&](const DataPaths &p) { replaceRecords(p.shortcutFile(1, 1), {shortcut(title)}); });
        auto d = openDialog();
        QVERIFY(d);
        search(*d, "jsb", SearchScope::Section);
        const QString shown = shownTitle(*d, 1, colourFromBgr(state().view.hoverTitleColour));
        QVERIFY2(shown.startsWith(QStringLiteral("[记事本]长")) &&
                     shown.endsWith(QStringLiteral("长…")),
                 qPrintable(shown));
    }

    // "按使用频率排序": off at first; on, the rows come most used first (equal counts in their
    // order) and stay so for the next opening; off again, in record order. A started row counts.
    void mostUsedFirst()
    {
        auto d = openDialog();
        QVERIFY(d);
        QVERIFY(!d->useOrderBox()->isChecked());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        LaunchCounts &counts = app().launcher().launchCounts();
        // The counts are two for script 3, one for script 2 and none for script 1. With the box
        // off, the rows stay in record order, so kw一 comes first.
        counts.count(script(3), now);
        counts.count(script(3), now);
        counts.count(script(2), now);
        search(*d, "kw", SearchScope::Category);
        QCOMPARE(shownRows(*d).size(), 3);
        QVERIFY(shownRows(*d).first().startsWith(QStringLiteral("[kw]一")));
        QTest::mouseClick(d->useOrderBox(), Qt::LeftButton);
        QVERIFY(d->useOrderBox()->isChecked());
        QStringList titles;
        for (const SearchHit &hit : d->results())
            titles.append(hit.title);
        // Turning the box on re-sorts the rows already found by count: 2, 1, 0.
        QCOMPARE(titles, QStringList({"三kw", "kw二", "kw一"}));
        QCOMPARE(shownTitle(*d, 1), QStringLiteral("三[kw]"));
        QTRY_COMPARE(storedNamed(folder(), kUseOrderSetting), QStringLiteral("真"));

        // Started from the search: counted by its address, so it comes first next time.
        clickRow(*d, 3);
        QTRY_COMPARE(starts(1), QStringLiteral("x\n"));
        // Reassigning destroys the previous dialog. The new one takes the box's state from the
        // stored setting.
        d = openDialog();
        QVERIFY(d);
        QVERIFY(d->useOrderBox()->isChecked());
        search(*d, "kw", SearchScope::Category);
        titles.clear();
        for (const SearchHit &hit : d->results())
            titles.append(hit.title);
        QCOMPARE(titles, QStringList({"三kw", "kw一", "kw二"})); // 2, then 1 + 1 in record order

        // Unchecking the box restores record order at once, with no new search, and stores "假".
        QTest::mouseClick(d->useOrderBox(), Qt::LeftButton);
        QCOMPARE(d->results().first().title, QStringLiteral("kw一"));
        QCOMPARE(d->results().last().title, QStringLiteral("三kw"));
        QTRY_COMPARE(storedNamed(folder(), kUseOrderSetting), QStringLiteral("假"));
    }
};

QTEST_MAIN(SearchDialogTest)
#include "search_dialog_test.moc"
