/*
 * Tests the dialog that edits one shortcut record in the first section of a program folder set up
 * by LauncherFixture. Each test opens the dialog for a record number, changes its boxes through
 * real clicks, keys and input method commits, and then compares the record read back from disk and
 * the grid canvas's title and icon sprites. RecordingPickers answers the file, folder and colour
 * pickers and records each question, so browsing runs without system dialogs. Before every test,
 * init clears those answers and writes three records, the second of them m_second.
 */
#include "dialog_checks.h"
#include "launcher_fixture.h"
#include "recording_pickers.h"

#include "platform/icon_provider.h"
#include "platform/path_text.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/hotkey_box.h"
#include "shortcuts/picture_box.h"

#include "platform/shell.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

// The edit dialog on a real program folder: what it shows, what "确定" writes and shows, and
// what "取消" leaves alone.
class EditShortcutDialogTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    QString section() { return paths().shortcutFile(1, 1); }
    // Record k of the first section's file, as read from disk.
    QStringList stored(int k) { return storedRecord(section(), k); }
    // Title sprites are indexed from zero and records from one, hence k - 1.
    QColor titleColour(int k) { return canvases().grid->sprite(state().shortcutTitleSprites[k - 1])->colour(); }
    // A stored colour as the grid shows it: made readable on the grid's ground.
    QColor shown(int bgr)
    {
        // Comparisons go through the same adjustment the grid applies, not the raw stored colour.
        return look::readable(colourFromBgr(bgr), canvases().grid->backgroundColour());
    }
    QString titleShown(int k) { return canvases().grid->getSpriteText(state().shortcutTitleSprites[k - 1]); }

    // Returns null if the dialog is never exposed; each test checks that with QVERIFY before using
    // it.
    std::unique_ptr<EditShortcutDialog> open(int k)
    {
        auto dialog = std::make_unique<EditShortcutDialog>(m_pickers.context(app().commands()), k);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        return dialog;
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Clears the box with select-all and Backspace, then delivers the text as one input method
    // commit instead of key presses, so text such as CJK titles arrives whole; an empty text
    // leaves the box empty.
    static void typeOver(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }

    RecordingPickers m_pickers;
    // The second record in field order: title, address, icon, BGR colour, remark, hotkey,
    // scheduled task, parameters and the minimise flag; tests compare whole records against copies
    // of it.
    const QStringList m_second{"Foo", "/opt/Foo/foo.sh", "#url", "65280", "备注一行", "Ctrl+Alt+F",
                               "每天 9:00", "[最大]", "真"};

private slots:
    // Every test starts from the same three records with empty picker queues.
    void init()
    {
        m_pickers.fileAnswers.clear();
        m_pickers.folderAnswers.clear();
        m_pickers.asked.clear();
        start([this](const DataPaths &p) {
            replaceRecords(p.shortcutFile(1, 1), {shortcut("1"), m_second, shortcut("3")});
        });
    }
    void cleanup() { stop(); }

    void showsEveryField()
    {
        auto d = open(2);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("修改快捷方式"));
        // The design's size, and at most the 8 pixels buttons keep from the edges more.
        QVERIFY2(d->width() <= 342 - 6 + 8 && d->height() <= 417 - 25 + 8,
                 qPrintable(QStringLiteral("%1 x %2").arg(d->width()).arg(d->height())));
        QCOMPARE(frameFaults(*d), QStringList());
        QCOMPARE(d->tabs()->tabText(0), QStringLiteral("  常规  "));
        QCOMPARE(clippedTexts(*d), QStringList());
        QCOMPARE(d->tabs()->tabText(1), QStringLiteral("  备注  "));
        QCOMPARE(d->titleBox()->currentText(), QStringLiteral("Foo"));
        QCOMPARE(d->titleBox()->count(), 2);
        QCOMPARE(d->titleBox()->itemText(0), QStringLiteral("Foo"));
        QCOMPARE(d->titleBox()->itemText(1), QStringLiteral("foo"));
        // The title is selected on opening, so typing replaces it.
        QCOMPARE(d->titleBox()->lineEdit()->selectedText(), QStringLiteral("Foo"));
        QCOMPARE(d->addressBox()->text(), m_second[1]);
        QCOMPARE(d->iconBox()->text(), m_second[2]);
        QCOMPARE(d->colour(), 65280);
        QCOMPARE(d->remarkBox()->toPlainText(), m_second[4]);
        // The remark's cursor sits after its last character.
        QCOMPARE(d->remarkBox()->textCursor().position(), m_second[4].size());
        QCOMPARE(d->hotkeyBox()->text(), m_second[5]);
        QCOMPARE(d->parametersBox()->text(), m_second[7]);
        // The flag in the record's last field turns this box on.
        QVERIFY(d->minimiseBox()->isChecked());
        QVERIFY(!d->defaultColourBox()->isChecked());
        QVERIFY(!d->wholeSectionBox()->isChecked());
        // "#url" is the shipped picture in both previews, as in the grid.
        platform::IconProvider &icons = app().commands().context().icons;
        const QString url = paths().shippedIcon("url");
        // Equal cache keys mean each preview holds the very pixmap the icon provider returns, 32
        // pixels for the large preview and 16 for the small.
        QCOMPARE(d->largePreview()->pixmap().cacheKey(), icons.iconFor(url, 32).cacheKey());
        QCOMPARE(d->iconPreview()->picture().cacheKey(), icons.iconFor(url, 16).cacheKey());
        QStringList tips;
        // The eight swatches in index order; swatchesColourTheTitle relies on indexes 1, 4 and 7.
        for (int i = 0; i < 8; ++i)
            tips << d->swatch(i)->toolTip();
        QCOMPARE(tips, (QStringList{"黑色", "红色", "绿色", "黄色", "蓝色", "品红", "艳青", "白色"}));
        QCOMPARE(d->browseFileBox()->toolTip(), QStringLiteral("浏览文件"));
        QCOMPARE(d->browseFolderBox()->toolTip(), QStringLiteral("浏览目录"));
        QCOMPARE(d->systemBox()->toolTip(), QStringLiteral("系统功能"));
        QCOMPARE(d->iconPreview()->toolTip(), QStringLiteral("浏览图标"));
    }

    void swatchesColourTheTitle_data()
    {
        // Colours are stored as BGR integers: red 255 is 0x0000FF, blue 16711680 is 0xFF0000 and
        // white 16777215 is 0xFFFFFF.
        QTest::addColumn<int>("swatch");
        QTest::addColumn<QString>("stored");
        QTest::newRow("red") << 1 << "255";
        QTest::newRow("blue") << 4 << "16711680";
        QTest::newRow("white") << 7 << "16777215";
    }
    void swatchesColourTheTitle()
    {
        QFETCH(int, swatch);
        QFETCH(QString, stored);
        auto d = open(2);
        QVERIFY(d);
        PictureBox *box = d->swatch(swatch);
        // Moving to a corner first and then onto the swatch produces the pointer entry the swatch
        // needs to mark itself.
        QTest::mouseMove(d->windowHandle(), {5, 5});
        QTest::mouseMove(d->windowHandle(), box->mapTo(d.get(), box->rect().center()));
        QTRY_VERIFY(box->isMarked());
        QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
        // The press sets the pressed state; the release clears pressed and marked and applies the
        // colour.
        QVERIFY(box->isPressed());
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(!box->isPressed() && !box->isMarked());
        QCOMPARE(QString::number(d->colour()), stored);
        click(d->confirmButton());
        QStringList want = m_second;
        want[3] = stored;
        QCOMPARE(this->stored(2), want); // every other field as it was, the scheduled task too
        QCOMPARE(titleColour(2).rgb(), shown(stored.toInt()).rgb());
        // Record 1 keeps colour 0: only the edited record changed.
        QCOMPARE(this->stored(1)[3], QStringLiteral("0"));
    }

    // "录制" takes the next key pressed with its modifiers; Escape gives the old text back.
    void theHotkeyBoxRecordsAKeyPress()
    {
        auto d = open(2);
        QVERIFY(d);
        HotkeyBox *box = d->hotkeyBox();
        click(d->recordHotkeyButton());
        QVERIFY(box->isRecording());
        // Recording empties the box until a key arrives.
        QVERIFY(box->text().isEmpty());
        QTest::keyClick(box, Qt::Key_Control, Qt::ControlModifier); // a modifier alone waits
        QVERIFY(box->isRecording());
        QTest::keyClick(box, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!box->isRecording());
        QCOMPARE(box->text(), QStringLiteral("Ctrl+Alt+K"));

        click(d->recordHotkeyButton());
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QStringLiteral("Ctrl+Alt+K"));
        QTest::keyClicks(box, "x"); // not recording: typing edits the text as before
        QCOMPARE(box->text(), QStringLiteral("Ctrl+Alt+Kx"));
        // Removes the typed x, so the recorded hotkey is what gets stored.
        QTest::keyClick(box, Qt::Key_Backspace);
        click(d->confirmButton());
        QCOMPARE(stored(2)[5], QStringLiteral("Ctrl+Alt+K"));
    }

    void confirmWritesWhatTheBoxesHold()
    {
        auto d = open(2);
        QVERIFY(d);
        typeOver(d->titleBox()->lineEdit(), "一个很长很长的新标题");
        typeOver(d->addressBox(), "/usr/bin/env");
        // An empty hotkey is stored as an empty field.
        typeOver(d->hotkeyBox(), "");
        typeOver(d->parametersBox(), "[非重复]");
        d->remarkBox()->setPlainText("新备注");
        click(d->minimiseBox());
        // A click on the icon preview opens the file picker, which answers with the shipped icon.
        m_pickers.fileAnswers = {{paths().shippedIcon("菜单")}};
        click(d->iconPreview());
        QCOMPARE(d->iconBox()->text(), paths().shippedIcon("菜单"));
        click(d->confirmButton());
        // Every typed field, the icon chosen, and the minimise flag toggled off; colour and
        // scheduled task stay as they were.
        QCOMPARE(stored(2), (QStringList{"一个很长很长的新标题", "/usr/bin/env", paths().shippedIcon("菜单"), "65280",
                                         "新备注", "", "每天 9:00", "[非重复]", "假"}));
        const QString shownNow = titleShown(2);
        // The long title does not fit its cell, so the grid shows a prefix of it followed by an
        // ellipsis.
        QVERIFY2(shownNow.endsWith(u'…') &&
                     QStringLiteral("一个很长很长的新标题").startsWith(shownNow.chopped(1)),
                 qPrintable(shownNow));
        // Index 1 is record 2's icon sprite.
        const int icon = state().shortcutIconSprites[1];
        QCOMPARE(canvases().grid->sprite(icon)->picture().cacheKey(),
                 app().commands().context().icons.iconFor(paths().shippedIcon("菜单"), 32).cacheKey());
        d.reset(); // it belongs to the window that ends now
        // After a restart the grid rebuilds from the stored record and shows the same shortened
        // title.
        restart();
        QCOMPARE(titleShown(2), shownNow);
    }

    void confirmingUnchangedKeepsTheRecord()
    {
        auto d = open(2);
        QVERIFY(d);
        // Confirming with nothing changed writes back exactly the record that was read.
        click(d->confirmButton());
        QCOMPARE(stored(2), m_second);
    }

    // A path named in bytes that are no UTF-8 shows with a replacement mark; a new title keeps
    // its bytes, a typed address replaces them.
    void aPathInBytesKeepsItsBytesUntilRetyped()
    {
        // pathText turns bytes that are not UTF-8, here \xe9 and \xff, into a string; the dialog
        // shows each one as U+FFFD.
        const QString bytes = platform::pathText("/opt/caf\xe9/run\xff.sh");
        QStringList record = m_second;
        record[1] = record[2] = bytes;
        // Starts again with the byte path as both address and icon.
        start([&](const DataPaths &p) { replaceRecords(p.shortcutFile(1, 1), {shortcut("1"), record, shortcut("3")}); });
        auto d = open(2);
        QVERIFY(d);
        QCOMPARE(d->addressBox()->text(), QStringLiteral("/opt/caf\uFFFD/run\uFFFD.sh"));
        QCOMPARE(d->iconBox()->text(), QStringLiteral("/opt/caf\uFFFD/run\uFFFD.sh"));
        QCOMPARE(d->titleBox()->itemText(1), QStringLiteral("caf\uFFFD"));
        // Only the title changes; address and icon are written back with their original bytes, not
        // the marks shown.
        typeOver(d->titleBox()->lineEdit(), "新标题");
        click(d->confirmButton());
        record[0] = "新标题";
        QCOMPARE(stored(2), record);

        d = open(2);
        QVERIFY(d);
        // Typing the shown text, with U+FFFD and a different file name, replaces the bytes with
        // that text.
        typeOver(d->addressBox(), "/opt/caf\uFFFD/run.sh");
        click(d->confirmButton());
        record[1] = "/opt/caf\uFFFD/run.sh";
        QCOMPARE(stored(2), record);
    }

    // The first start's places show as the Linux places they open, with their Linux names, and
    // stay stored as they were written unless the user types another text.
    void theFirstStartPlacesShowAsLinuxPlaces()
    {
        const QString computer = "Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
        const QString documents = "Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}";
        const QString trash = "Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}";
        // Three records in the form the first start writes for desktop places, each a copy of
        // m_second with new title, remark and address.
        QStringList first = m_second, second = m_second, third = m_second;
        first[0] = first[4] = "我的电脑";
        first[1] = computer;
        first[2] = "Explorer.exe";
        second[0] = second[4] = "我的文档";
        second[1] = documents;
        third[0] = third[4] = "回收站";
        third[1] = trash;
        start([&](const DataPaths &p) {
            replaceRecords(p.shortcutFile(1, 1), {first, second, third});
        });
        // shownAddress resolves the documents place to an absolute local folder.
        const QString documentsFolder = platform::shownAddress(documents);
        QVERIFY2(documentsFolder.startsWith(u'/'), qPrintable(documentsFolder));
        // The test accepts either text for the computer and trash places.
        const QStringList computerShown{"computer:///", "/"};
        const QStringList trashShown{"trash:///", QDir::homePath() + "/.local/share/Trash/files"};

        // The file's bytes before any confirm, for the byte-for-byte check after the two unchanged
        // saves.
        QFile file(paths().shortcutFile(1, 1));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();

        auto d = open(1);
        QVERIFY(d);
        // Title and remark show the Linux place names, yet confirming unchanged stores the first
        // record as written.
        QCOMPARE(d->titleBox()->currentText(), QStringLiteral("计算机"));
        QCOMPARE(d->remarkBox()->toPlainText(), QStringLiteral("计算机"));
        QVERIFY2(computerShown.contains(d->addressBox()->text()),
                 qPrintable(d->addressBox()->text()));
        QVERIFY2(computerShown.contains(d->iconBox()->text()), qPrintable(d->iconBox()->text()));
        click(d->confirmButton());
        QCOMPARE(stored(1), first);
        d = open(2);
        QVERIFY(d);
        QCOMPARE(d->titleBox()->currentText(), QStringLiteral("文档"));
        QCOMPARE(d->addressBox()->text(), documentsFolder);
        click(d->confirmButton());
        QCOMPARE(stored(2), second);
        // Saved unchanged, the file is what it was, byte for byte.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();

        d = open(3);
        QVERIFY(d);
        QCOMPARE(d->titleBox()->currentText(), QStringLiteral("回收站"));
        QVERIFY2(trashShown.contains(d->addressBox()->text()), qPrintable(d->addressBox()->text()));
        click(d->confirmButton());
        QCOMPARE(stored(3), third);

        // A typed address replaces the place; the title and remark shown with it are then the
        // user's and are written as shown.
        d = open(1);
        QVERIFY(d);
        // Typing an address makes the shown title and remark the ones written.
        typeOver(d->addressBox(), "/tmp");
        click(d->confirmButton());
        first[1] = "/tmp";
        first[0] = first[4] = "计算机";
        QCOMPARE(stored(1), first);
        // A typed title replaces the stored one; the remark left alone stays as stored.
        d = open(2);
        QVERIFY(d);
        typeOver(d->titleBox()->lineEdit(), "我的资料");
        click(d->confirmButton());
        second[0] = "我的资料";
        QCOMPARE(stored(2), second);
        // The grid shows the typed title at once.
        QCOMPARE(canvases().grid->getSpriteText(state().shortcutTitleSprites[1]),
                 QStringLiteral("我的资料"));
    }

    // Enter in a box confirms, as 确定 does.
    void enterConfirms_data()
    {
        QTest::addColumn<bool>("inTitle");
        QTest::addRow("title") << true;
        QTest::addRow("address") << false;
    }
    void enterConfirms()
    {
        QFETCH(bool, inTitle);
        auto d = open(2);
        QVERIFY(d);
        typeOver(d->addressBox(), "/usr/bin/env");
        // The cast gives both branches of the conditional the same type.
        QWidget *box = inTitle ? static_cast<QWidget *>(d->titleBox()->lineEdit()) : d->addressBox();
        box->setFocus();
        // Return closes the dialog from either box and saves the address typed first.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(stored(2).value(1), QStringLiteral("/usr/bin/env"));
    }

    void cancelWritesNothing()
    {
        auto d = open(2);
        QVERIFY(d);
        typeOver(d->addressBox(), "/tmp");
        // The swatch changes the dialog's colour, yet cancelling leaves both the record and the
        // grid at 65280.
        click(d->swatch(1));
        click(d->cancelButton());
        QVERIFY(!d->isVisible());
        QCOMPARE(stored(2), m_second);
        QCOMPARE(titleColour(2).rgb(), shown(65280).rgb());
    }

    void defaultColourGoesToTheSettingsAndTheNextShortcut()
    {
        auto d = open(1);
        QVERIFY(d);
        click(d->swatch(5)); // 品红
        // With the default box on, the colour also goes into the folder's settings and the view
        // state.
        click(d->defaultColourBox());
        click(d->confirmButton());
        QCOMPARE(storedSetting(folder(), Setting::DefaultTitleColour), QStringLiteral("16711935"));
        QCOMPARE(state().view.defaultTitleColour, 16711935);
        m_pickers.folderAnswers = {"/usr"};
        // Adding a directory through the picker answer appends record 4, which takes the new
        // default colour.
        addDirectory(m_pickers.context(app().commands()));
        QCOMPARE(stored(4)[3], QStringLiteral("16711935"));
    }

    void wholeSectionGetsTheColour()
    {
        auto d = open(3);
        QVERIFY(d);
        click(d->swatch(1));
        // The whole-section box gives the colour to all three records; their titles and the
        // default colour setting stay as they were.
        click(d->wholeSectionBox());
        click(d->confirmButton());
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(stored(k)[3], QStringLiteral("255"));
            QCOMPARE(titleColour(k).rgb(), shown(255).rgb());
        }
        QCOMPARE(stored(2)[0], QStringLiteral("Foo"));
        QCOMPARE(storedSetting(folder(), Setting::DefaultTitleColour), QStringLiteral("0"));
    }

    void browsing_data()
    {
        // A chosen folder gets a trailing slash unless it is the root; an empty answer behaves as
        // a cancelled picker and leaves the address alone.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("address");
        QTest::newRow("folder") << "/usr/share" << "/usr/share/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("cancelled") << "" << "/opt/Foo/foo.sh";
    }
    void browsing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, address);
        auto d = open(2);
        QVERIFY(d);
        m_pickers.folderAnswers = {folder};
        PictureBox *box = d->browseFolderBox();
        const int top = box->y();
        QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
        // The box shifts down one pixel while pressed and returns on release.
        QCOMPARE(box->y(), top + 1);
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
        QCOMPARE(box->y(), top);
        QCOMPARE(d->addressBox()->text(), address);
        // The picker was asked once, with the folder prompt.
        QCOMPARE(m_pickers.asked, QStringList{"folder 添加目录:"});

        m_pickers.fileAnswers = {{"/usr/bin/env"}};
        click(d->browseFileBox());
        QCOMPARE(d->addressBox()->text(), QStringLiteral("/usr/bin/env"));
        QCOMPARE(m_pickers.asked.last(), QStringLiteral("file 打开 所有文件(*.*)|*.*"));
        // "系统功能" offers the desktop places; the one chosen becomes the address.
        click(d->systemBox());
        // The places menu asks no picker of its own.
        QCOMPARE(m_pickers.asked.size(), 2);
        QTRY_VERIFY(d->placesMenu() && d->placesMenu()->isVisible());
        QStringList names;
        for (QAction *a : d->placesMenu()->actions())
            names << a->text();
        QCOMPARE(names, (QStringList{"计算机", "文档", "回收站", "网络", "桌面", "主文件夹"}));
        // Index 2 is the place compared below.
        d->placesMenu()->actions().at(2)->trigger();
        // Shown as the Linux place, stored as the first start stores it.
        const QString trash =
            QStringLiteral("Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}");
        QCOMPARE(d->addressBox()->text(), platform::shownAddress(trash));
        QCOMPARE(d->titleBox()->currentText(), QStringLiteral("Foo")); // a title stays
        click(d->confirmButton());
        QCOMPARE(stored(2).value(1), trash);
    }

    void colourPickerAndHelp()
    {
        auto d = open(2);
        QVERIFY(d);
        m_pickers.colourAnswer = QColor(0x12, 0x34, 0x56);
        click(d->colourButton());
        QCOMPARE(m_pickers.asked, QStringList{"colour #00ff00"});
        // The picker opened on the current colour, shown as #00ff00; its answer 0x12, 0x34, 0x56
        // in red, green, blue is stored reversed as BGR 0x563412.
        QCOMPARE(d->colour(), 0x563412);

        QString said;
        // The help box is modal and blocks inside click, so a timer set beforehand reads the
        // active message box, records its title and text and presses OK.
        QTimer::singleShot(100, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                said = box->windowTitle() + u'|' + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        click(d->helpButton());
        QCOMPARE(said, QStringLiteral("Kandrelo|") + EditShortcutDialog::parametersHelp());
        // The help text uses CRLF line breaks; its first four lines list the parameter tags,
        // followed by a blank line.
        const QStringList lines = EditShortcutDialog::parametersHelp().split("\r\n");
        QCOMPARE(lines.mid(0, 5),
                 (QStringList{"[非重复]  :如果该进程已经存在,则不启动",
                              "[非显示]  :以隐藏的方式启动程序", "[最小]   :以最小化的方式启动程序",
                              "[最大]   :以最大化的方式启动程序", ""}));
        // Then what this desktop does with them.
        QVERIFY(lines.value(5).startsWith("在 Linux 上："));
    }
};

QTEST_MAIN(EditShortcutDialogTest)
#include "edit_shortcut_dialog_test.moc"
