/*
 * Checks adding shortcuts from the general menu's pickers and from drops from other programs, on a
 * started program with five shortcuts and red as the default title colour. Helpers create files in
 * a temporary folder, answer pickers through RecordingPickers, and send drag and drop events
 * straight to the grid. They also close modal dialogs and notices from a polling timer, because
 * those block the click or drop that opened them. Results are read both from the section file on
 * disk and from the grid's sprites, often again after restart().
 */
#include "byte_names.h"
#include "launcher_fixture.h"
#include "recording_pickers.h"
#include "recording_shell.h"

#include "app/command_wiring.h"
#include "platform/icon_provider.h"
#include "platform/path_text.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/launch.h"
#include "view/command_context.h"
#include "view/context_menus.h"
#include "view/look.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <cstdio>
#include <QMessageBox>
#include <QMimeData>

// Adding files and folders from the menu, and dropping them from other programs, with a real
// program folder and window.
class AddingTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    SpriteCanvas *grid() { return canvases().grid; }
    QString section() { return paths().shortcutFile(1, 1); }
    // This counts the icon sprites, one for each shortcut shown.
    int shown() { return int(state().shortcutIconSprites.size()); }
    QStringList titlesShown()
    {
        QStringList titles;
        for (int id : std::as_const(state().shortcutTitleSprites))
            titles << grid()->getSpriteText(id);
        return titles;
    }
    QStringList stored(int k) { return storedRecord(section(), k); }
    int storedCount() { return storedRecordCount(section()); }
    static QStringList record(const QString &title, const QString &address, const QString &icon,
                              const QString &colour = QStringLiteral("0"))
    {
        // The colour is kept as decimal text. The fixture stores 255 as the default title colour,
        // so added records carry "255".
        return {title, address, icon, colour, "", "", "", "", "假"};
    }
    QString file(const QString &name, const QByteArray &content = "x")
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    // A section of five shortcuts "1" to "5", new shortcuts red.
    void startWithFive()
    {
        start([](const DataPaths &p) {
            QList<QStringList> five;
            for (int i = 1; i <= 5; ++i)
                five.append(shortcut(QString::number(i)));
            replaceRecords(p.shortcutFile(1, 1), five);
            RecordFileService files;
            QVERIFY(files.open(p.settingsFile()).ok());
            // 255 is red in the 0x00BBGGRR order that stored colours use.
            QVERIFY(writeSetting(files, p, int(Setting::DefaultTitleColour), QStringLiteral("255")));
            QVERIFY(files.flush().ok());
        });
    }

    // Chooses an entry of the general menu with the pointer, and closes the dialog it opens;
    // returns the dialog's caption and kind.
    QString openFromGeneralMenu(ContextMenus::Entry entry)
    {
        ContextMenus &menus = app().launcher().menus();
        // The point is half the grid's width across and 30 pixels above its bottom. A right-click
        // there must open the general menu, and the wait below checks that it does.
        const QPoint empty(grid()->width() / 2, grid()->height() - 30);
        move(grid(), empty);
        click(grid(), empty, Qt::RightButton);
        if (!QTest::qWaitFor([&] { return menus.generalMenu()->isVisible(); }))
            return QStringLiteral("<no menu>");
        return closeDialogOf(menus.generalMenu(), menus.action(entry));
    }
    QString closeDialogOf(QMenu *menu, QAction *action)
    {
        QString seen;
        QTimer poll;
        // The menu click blocks while the modal dialog runs, so this timer finds the dialog,
        // records "title|class", and rejects it so the click can return.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle() + u'|' + QString::fromLatin1(dialog->metaObject()->className());
                // A file picker offers its file types; a folder picker none.
                if (auto *types = dialog->findChild<QWidget *>(QStringLiteral("fileTypeCombo"));
                    types && types->isVisible())
                    seen += QStringLiteral("|types");
                dialog->reject();
                poll.stop();
            }
        });
        poll.start(20);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // "<no dialog>" tells apart a menu entry that opened nothing from a wrong dialog.
        if (!QTest::qWaitFor([&] { return !seen.isEmpty(); }))
            return QStringLiteral("<no dialog>");
        return seen;
    }

    // Drags data from another program onto a grid point and drops it there.
    bool drop(QMimeData *data, QPoint at, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        // The events go in the order a real drag sends them: enter, move, then drop. A refused
        // enter returns false without sending the drop.
        QDragEnterEvent enter(at, offered, data, Qt::LeftButton, {});
        QApplication::sendEvent(grid(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent over(at, offered, data, Qt::LeftButton, {});
        QApplication::sendEvent(grid(), &over);
        QDropEvent dropped(at, offered, data, Qt::LeftButton, {});
        QApplication::sendEvent(grid(), &dropped);
        // This keeps the action the grid chose, for tests that check it was a link or a copy.
        m_lastAction = dropped.dropAction();
        return dropped.isAccepted();
    }
    // k is 1-based, like the record numbers.
    QPoint iconCentre(int k) { return spriteCentre(grid(), state().shortcutIconSprites[k - 1]); }
    // While poll runs, every notice that shows is closed and its text kept in notices.
    void readNotices(QTimer &poll, QStringList &notices)
    {
        // Accepting each notice lets the drop handling that is waiting on it go on. Polling every
        // 10 ms keeps the waits short.
        connect(&poll, &QTimer::timeout, this, [&notices] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                notices << box->text();
                box->accept();
            }
        });
        poll.start(10);
    }

    QTemporaryDir m_files;
    Qt::DropAction m_lastAction = Qt::IgnoreAction;

private slots:
    void init() { startWithFive(); }
    void cleanup() { stop(); }

    void menuEntriesOpenTheirDialogs()
    {
        QCOMPARE(openFromGeneralMenu(ContextMenus::AddFiles),
                 QStringLiteral("添加文件|QFileDialog|types"));
        QCOMPARE(openFromGeneralMenu(ContextMenus::AddFolder),
                 QStringLiteral("添加文件夹|QFileDialog"));
        QCOMPARE(openFromGeneralMenu(ContextMenus::AddLinks), QStringLiteral("添加超链接|AddLinksDialog"));
        // menuOpen returns to 0 only once the menu and its dialog have closed.
        QTRY_COMPARE(state().view.menuOpen, 0);
        QCOMPARE(storedCount(), 5);

        ContextMenus &menus = app().launcher().menus();
        click(grid(), iconCentre(2), Qt::RightButton);
        QTRY_VERIFY(menus.shortcutMenu()->isVisible());
        QCOMPARE(closeDialogOf(menus.shortcutMenu(), menus.action(ContextMenus::EditShortcut)),
                 QStringLiteral("修改快捷方式|EditShortcutDialog"));
        QTRY_COMPARE(state().view.menuOpen, 0);
        // Record 2 is unchanged because the edit dialog was rejected.
        QCOMPARE(stored(2), shortcut("2"));
    }

    void filesBecomeShortcutsInTheDialogsOrder()
    {
        const QString tool = file("7z.exe"), readme = file("README");
        const QString entry = file("editor.desktop", "[Desktop Entry]\nName=Text Editor\nName[zh_CN]=文本编辑器\n");
        RecordingPickers pickers;
        pickers.fileAnswers = {{tool, readme, entry}};
        addFiles(pickers.context(app().commands()));

        // pickers.asked records each request as its kind, caption and file filter.
        QCOMPARE(pickers.asked, QStringList{"files 添加文件 所有文件(*.*)|*.*"});
        QCOMPARE(storedCount(), 8);
        // The title drops the file's extension. For the desktop entry below, the title is the
        // zh_CN name from the file's contents.
        QCOMPARE(stored(6), record("7z", tool, tool, "255"));
        QCOMPARE(stored(7), record("README", readme, readme, "255"));
        QCOMPARE(stored(8), record("文本编辑器", entry, entry, "255"));
        const QStringList expected{"1", "2", "3", "4", "5", "7z", "README", "文本编辑器"};
        QCOMPARE(titlesShown(), expected);
        // Red as the grid shows it: made readable on its ground.
        QCOMPARE(grid()->sprite(state().shortcutTitleSprites[5])->colour(),
                 look::readable(QColor(Qt::red), grid()->backgroundColour()));
        // A top of 5 shows that the grid did not scroll down to the new shortcuts.
        QCOMPARE(grid()->spriteTop(state().shortcutIconSprites[0]), 5); // the first row shows
        QVERIFY(!grid()->sprite(state().shortcutIconSprites[5])->picture().isNull());

        // After restart() the titles are rebuilt from disk, so the same titles prove the records
        // were written.
        restart();
        QCOMPARE(titlesShown(), expected);
    }

    void cancellingAddsNothing()
    {
        RecordingPickers pickers;
        const CommandContext context = pickers.context(app().commands());
        addFiles(context);
        addDirectory(context);
        // RecordingPickers has no answers set, so both pickers return nothing after being asked
        // once each.
        QCOMPARE(pickers.asked.size(), 2);
        QCOMPARE(storedCount(), 5);
        QCOMPARE(shown(), 5);
    }

    void foldersEndInASlash_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        // A folder's title is its last name and its address gains a trailing slash. The root stays
        // "/" for both.
        QTest::newRow("folder") << "/usr/share" << "share" << "/usr/share/";
        QTest::newRow("root") << "/" << "/" << "/";
    }
    void foldersEndInASlash()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, title);
        QFETCH(QString, address);
        RecordingPickers pickers;
        pickers.folderAnswers = {chosen};
        addDirectory(pickers.context(app().commands()));
        QCOMPARE(pickers.asked, QStringList{"folder 添加文件夹"});
        QCOMPARE(stored(6), record(title, address, address, "255"));
        QCOMPARE(titlesShown().value(5), title);
    }

    void longTitlesShowShortenedAsAfterLoading()
    {
        const QString longName = file("一二三四五六七八.txt");
        RecordingPickers pickers;
        pickers.fileAnswers = {{longName}};
        addFiles(pickers.context(app().commands()));
        // The stored title keeps the full name, and only the shown title is shortened.
        QCOMPARE(stored(6).value(0), QStringLiteral("一二三四五六七八"));
        const QString shownNow = titlesShown().value(5);
        restart();
        QCOMPARE(titlesShown().value(5), shownNow);
        // The shown title must be a prefix of the full name plus an ellipsis, the same before and
        // after restart.
        QVERIFY2(shownNow.endsWith(u'…') &&
                     QStringLiteral("一二三四五六七八").startsWith(shownNow.chopped(1)),
                 qPrintable(shownNow));
    }

    void aDroppedFileLandsOnTheCellItIsDroppedOn()
    {
        const QString dropped = file("notes.txt");
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(dropped)});
        std::unique_ptr<QMimeData> owner(data);
        QVERIFY(drop(data, iconCentre(3)));
        // A link action means the dropped file stays where it is.
        QCOMPARE(m_lastAction, Qt::LinkAction); // never a move: the file stays where it is
        QCOMPARE(stored(3), record("notes", dropped, dropped, "255"));
        // The shortcut that was at cell 3 moves down to record 4.
        QCOMPARE(stored(4), shortcut("3"));
        QCOMPARE(titlesShown(), (QStringList{"1", "2", "notes", "3", "4", "5"}));
        // The drop target is cleared once the drop ends.
        QCOMPARE(state().view.dropTarget, 0);
        restart();
        QCOMPARE(titlesShown(), (QStringList{"1", "2", "notes", "3", "4", "5"}));
    }

    void linksDroppedOnEmptySpaceGoToTheEnd()
    {
        const QString folder = m_files.filePath("相册");
        QDir().mkpath(folder);
        std::unique_ptr<QMimeData> data(new QMimeData);
        data->setUrls({QUrl("https://example.com/a"), QUrl::fromLocalFile(folder), QUrl("https://www.debian.org/")});
        const QString moz = QStringLiteral("https://example.com/a\n示例");
        // text/x-moz-url holds UTF-16 text: the address, a newline, then the title. The title "示例"
        // comes from here, and the third link, which has no title, takes its host instead.
        data->setData("text/x-moz-url", QByteArray(reinterpret_cast<const char *>(moz.utf16()), moz.size() * 2));
        // With no link action offered, the grid takes a copy.
        QVERIFY(drop(data.get(), {grid()->width() / 2, grid()->height() - 30}, Qt::CopyAction | Qt::MoveAction));
        QCOMPARE(m_lastAction, Qt::CopyAction);
        QCOMPARE(storedCount(), 8);
        QCOMPARE(stored(6), record("示例", "https://example.com/a", "#url", "255"));
        // A local folder gets a trailing slash in both its address and its icon, while web
        // addresses take "#url" as the icon.
        QCOMPARE(stored(7), record("相册", folder + "/", folder + "/", "255"));
        QCOMPARE(stored(8), record("www.debian.org", "https://www.debian.org/", "#url", "255"));
    }

    // Several items dropped on a cell keep their order there; the ones after move up by as many.
    void manyDroppedItemsLandInOrder()
    {
        const QStringList names{file("a.txt"), file("b.txt"), file("c.txt")};
        std::unique_ptr<QMimeData> data(new QMimeData);
        data->setUrls({QUrl::fromLocalFile(names[0]), QUrl::fromLocalFile(names[1]), QUrl::fromLocalFile(names[2])});
        QVERIFY(drop(data.get(), iconCentre(2)));
        const QStringList expected{"1", "a", "b", "c", "2", "3", "4", "5"};
        QCOMPARE(titlesShown(), expected);
        // Dropped on cell 2, the three files fill records 2 to 4 in their given order, and "2"
        // moves to record 5.
        QCOMPARE(stored(4), record("c", names[2], names[2], "255"));
        QCOMPARE(stored(5), shortcut("2"));
        restart();
        QCOMPARE(titlesShown(), expected);
    }

    // What would not fit a shortcut's field (here a path of 631 bytes), and what cannot be
    // found, is left out and named in a notice after the drop; the rest is added.
    void itemsThatDoNotFitAreNamed()
    {
        // Three directory names of 200 characters each push the full path past 600 bytes.
        const QString deep = m_files.filePath(QString(200, u'd') + u'/' + QString(200, u'e') + u'/' + QString(200, u'f'));
        QVERIFY(QDir().mkpath(deep));
        const QString tooLong = deep + QStringLiteral("/long.txt");
        { QFile f(tooLong); QVERIFY(f.open(QIODevice::WriteOnly)); }
        QVERIFY(QFile::encodeName(tooLong).size() > 600);
        const QString fits = file("fits.txt");
        // A name in Latin-1 that is not there: shown with a replacement mark.
        const QByteArray latin1 = QFile::encodeName(m_files.path()) + "/caf\xe9.txt";
        std::unique_ptr<QMimeData> data(new QMimeData);
        data->setUrls({QUrl::fromLocalFile(tooLong), QUrl::fromLocalFile("/no/such/file"), QUrl::fromLocalFile(fits),
                       QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"))});
        QStringList notices;
        QTimer poll;
        readNotices(poll, notices);
        QVERIFY(drop(data.get(), iconCentre(2)));
        QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty(); }));
        // Only fits.txt is added: 5 + 1 = 6, at record 2 where it was dropped.
        QCOMPARE(storedCount(), 6);
        QCOMPARE(stored(2), record("fits", fits, fits, "255"));
        QVERIFY(notices[0].contains(u"超过500字节"));
        QVERIFY(notices[0].contains(tooLong.left(30)));
        // The long path is named by its first 30 characters, then "…" and its last 29.
        QVERIFY(notices[0].contains(QStringLiteral("…") + tooLong.right(29)));
        QVERIFY(notices[0].contains(u"/no/such/file"));
        QVERIFY(notices[0].contains(QStringLiteral("caf\uFFFD.txt")));

        // Nothing usable left: the drop is refused, and still said why.
        notices.clear();
        data->setUrls({QUrl::fromLocalFile(tooLong)});
        // Once every item is unusable, the drop itself is refused, but a notice still appears.
        QVERIFY(!drop(data.get(), iconCentre(2)));
        QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty(); }));
        QCOMPARE(storedCount(), 6);
    }

    // A control character in a dropped name or address, raw or percent-encoded, is refused and
    // named with a visible sign: a NUL would cut the path the file system sees short (the
    // shortcut would name another file than it says), a line break would split a record.
    void namesWithControlCharactersAreRefused()
    {
        file("plain.txt");
        const QString bare = file("bare.txt");
        const QByteArray dir = "file://" + QFile::encodeName(m_files.path()).toPercentEncoding("/");
        QVERIFY(makeByteNamedFile(QFile::encodeName(m_files.path()) + "/line\nbreak.txt"));
        std::unique_ptr<QMimeData> data(new QMimeData);
        // %00, %0A, %01 and %09 encode NUL, line feed, 0x01 and tab, in both file and web URIs.
        // bare.txt is the only clean entry.
        data->setData("text/uri-list",
                      dir + "/plain.txt%00garbage\r\n" + dir + "/line%0Abreak.txt\r\n" + dir +
                          "/plain.txt%01\r\n" + "https://example.com/a%00b\r\n" +
                          "https://example.com/tab%09\r\n" + dir + "/bare.txt\r\n");
        QStringList notices;
        QTimer poll;
        readNotices(poll, notices);
        QVERIFY(drop(data.get(), iconCentre(2)));
        QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty(); }));
        QCOMPARE(storedCount(), 6);
        // Only bare.txt is added. The refused names appear in the notice with the control pictures
        // from U+2400 onward, one for each control code.
        QCOMPARE(stored(2), record("bare", bare, bare, "255"));
        // Long paths are named by their start and their end.
        for (const char16_t *named :
             {u"plain.txt\u2400garbage", u"line\u240Abreak.txt", u"plain.txt\u2401",
              u"https://example.com/a\u2400b", u"https://example.com/tab\u2409"})
            QVERIFY2(notices[0].contains(QStringView(named)), qPrintable(notices[0]));
        QVERIFY(notices[0].contains(u"控制字符"));
        clearByteNamedFiles(QFile::encodeName(m_files.path()));
    }

    // Names in Latin-1, as older systems wrote them, dropped as a file manager sends them: the
    // shortcuts keep the bytes (in a file:// URI), show the names with a replacement mark, find
    // the files there and start them by those bytes.
    void itemsNamedInBytesAreAddedAndStarted()
    {
        const QByteArray dir = QFile::encodeName(m_files.path());
        QVERIFY(makeByteNamedFile(dir + "/caf\xe9 #1%.txt"));
        // The folder name is raw bytes: the UTF-8 for "文" followed by a 0xFF byte, which is not
        // valid UTF-8.
        QCOMPARE(::mkdir(dir + "/\xe6\x96\x87\xff", 0755), 0);
        std::unique_ptr<QMimeData> data(new QMimeData);
        data->setData("text/uri-list", "file://" + dir.toPercentEncoding("/") + "/caf%E9%20%231%25.txt\r\n"
                                       "file://" + dir.toPercentEncoding("/") + "/%E6%96%87%FF\r\n");
        QVERIFY(drop(data.get(), iconCentre(2)));
        // pathText gives the text kept in the record for these bytes, and nativePath turns that
        // text back into the same bytes.
        const QString file = platform::pathText(dir + "/caf\xe9 #1%.txt");
        const QString folder = platform::pathText(dir + "/\xe6\x96\x87\xff/");
        QCOMPARE(stored(2), record("caf\uFFFD #1%", file, file, "255"));
        QCOMPARE(stored(3), record("文\uFFFD", folder, folder, "255"));
        QCOMPARE(platform::nativePath(stored(2)[1]), dir + "/caf\xe9 #1%.txt");
        QCOMPARE(titlesShown().mid(0, 4), (QStringList{"1", "caf\uFFFD #1%", "文\uFFFD", "2"}));

        const CommandContext &context = app().commands().context();
        // The targets must be found on disk through the bytes kept in their addresses.
        context.icons.checkTargets({file, folder});
        QCOMPARE(context.icons.targetState(file), platform::TargetState::Present);
        QCOMPARE(context.icons.targetState(folder), platform::TargetState::Present);
        RecordingShell shell;
        launchShortcut(shell, app().files(), stored(2)[1], section(), true, 2);
        launchShortcut(shell, app().files(), stored(3)[1], section(), true, 3);
        // The recording shell shows that both shortcuts start by their stored addresses.
        QCOMPARE(shell.opened, (QStringList{file, folder}));

        restart();
        QCOMPARE(stored(2), record("caf\uFFFD #1%", file, file, "255"));
        QCOMPARE(titlesShown().mid(0, 4), (QStringList{"1", "caf\uFFFD #1%", "文\uFFFD", "2"}));
        clearByteNamedFiles(dir);
    }

    void unusableDropsChangeNothing()
    {
        std::unique_ptr<QMimeData> data(new QMimeData);
        data->setUrls({QUrl("mailto:someone@example.com"), QUrl("ftp:no-host")});
        // A mailto address and an ftp URL without a host give nothing to add, so the drop is
        // refused.
        QVERIFY(!drop(data.get(), iconCentre(2)));
        std::unique_ptr<QMimeData> onlyMove(new QMimeData);
        onlyMove->setUrls({QUrl::fromLocalFile(file("a.txt"))});
        // Offering only a move is refused, because adding never moves the source file.
        QVERIFY(!drop(onlyMove.get(), iconCentre(2), Qt::MoveAction));
        QCOMPARE(storedCount(), 5);
        QCOMPARE(shown(), 5);
    }
};

QTEST_MAIN(AddingTest)
#include "adding_test.moc"
