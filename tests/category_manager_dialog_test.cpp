/*
 * Drives the category manager dialog of a launcher started by LauncherFixture through clicks, keys
 * and wheel turns, then checks what the dialog showed and what the record files hold.
 * CategoryManagerDialog::run is modal and blocks, so runManager queues the steps on a zero-delay
 * timer that fires inside the dialog's own event loop and ends them by clicking 按钮4. Message boxes
 * are modal too; a BoxAnswerer made before runManager polls for them, keeps their text and answers
 * them. The command context gets recording pickers and a recording shell, so imports and opened
 * folders can be checked without real dialogs. Files are read back afterwards through fresh
 * services, as a later start would.
 */
#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "categories/category_icon_panel.h"
#include "categories/category_manager_dialog.h"
#include "platform/file_pickers.h"
#include "platform/shell.h"
#include "recording_shell.h"
#include "view/bottom_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Answers every message box that shows up with `answer` and keeps its text.
class BoxAnswerer : public QObject
{
public:
    // Polls rather than waiting for a signal, because a message box's exec blocks the code that
    // opened it. Each tick answers at most the one box that is the active modal widget.
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok) : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                // NoButton means pressing Return, so the box's default button answers, as when a
                // person presses Enter.
                if (m_answer == QMessageBox::NoButton) { // the keyboard's answer
                    QTest::keyClick(box, Qt::Key_Return);
                    return;
                }
                QAbstractButton *b = box->button(m_answer);
                // Falls back to the box's first button when it has none of the chosen kind.
                QTest::mouseClick(b ? b : box->buttons().constFirst(), Qt::LeftButton);
            }
        });
        m_timer.start(5);
    }
    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    QStringList texts;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

class RecordingPickers final : public platform::FilePickers
{
public:
    QStringList openFiles(QWidget *, const QString &title, const QString &filter,
                          platform::PickerKind) override
    {
        // Keeps each request as "title|filter" and returns the preset files, so a test can check
        // both the wording and the import.
        asked.append(title + u'|' + filter);
        return files;
    }
    QString openFile(QWidget *, const QString &, const QString &, platform::PickerKind) override
    {
        // The other pickers return nothing, as if cancelled.
        return {};
    }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(QWidget *, const QString &) override { return {}; }
    std::optional<QColor> chooseColour(QWidget *, const QColor &) override { return std::nullopt; }
    QStringList files;
    QStringList asked;
};

} // namespace

class CategoryManagerDialogTest final : public QObject
{
    Q_OBJECT

    LauncherFixture f;
    RecordingPickers pickers;
    RecordingShell shell;

    CommandContext context()
    {
        const CommandContext &c = f.app().commands().context();
        // Copies the app's context but puts the test's shell and pickers in place of its own, so
        // the dialog's calls land in them.
        return {c.files, c.paths, c.launcher, c.icons, shell, c.desktop, pickers, c.window, c.alwaysOnTop, c.pinyinMatching};
    }
    // Opens the manager, runs the steps in it, closes it by "关闭" and lets the changes apply.
    void runManager(const std::function<void(CategoryManagerDialog &)> &steps)
    {
        bool ran = false;
        // Queued before run(): the timer fires only once the modal loop is running, when the
        // manager is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CategoryManagerDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            steps(*dialog);
            // Closing through 按钮4 is what applies the changes to the files.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("按钮4")), Qt::LeftButton);
            ran = true;
        });
        const CommandContext c = context();
        CategoryManagerDialog::run(c);
        // A QVERIFY inside the lambda returns only from the lambda, so this flag is what tells the
        // test the steps ran.
        QVERIFY(ran);
    }
    // One wheel notch over the list: positive away from the user.
    static void turnWheel(CategoryManagerDialog &d, int notches)
    {
        const QPointF at(100, 100);
        // 120 is one wheel notch; in wheelAndBarShowTheSameOffset one notch moves the list by
        // kRowPitch.
        QWheelEvent event(at, d.list().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&d.list(), &event);
    }
    // Types the text key by key, Chinese included (QTest::keyClicks takes Latin-1 only).
    static void type(QWidget *w, const QString &text)
    {
        for (const QChar c : text) {
            // Key_unknown with the character as text: the widget takes the text, so any character
            // arrives, not only those with a key code.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &down);
            QApplication::sendEvent(w, &up);
        }
    }
    static void press(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    static QPushButton *button(CategoryManagerDialog &d, const char *name)
    {
        return d.findChild<QPushButton *>(QString::fromUtf8(name));
    }
    // New rows "类别4" up to "类别<last>" after the three of a first start.
    static void addRows(CategoryManagerDialog &d, int last)
    {
        // Rows 1 to 3 exist after a first start, so numbering starts at 4. Each row is made with
        // 按钮1, named, and confirmed with 按钮7.
        for (int i = 4; i <= last; ++i) {
            press(button(d, "按钮1"));
            d.nameEdit().setText(QStringLiteral("类别%1").arg(i));
            press(button(d, "按钮7"));
        }
    }
    // A left press on the name of row i, as a person picks a row.
    static void pickRow(CategoryManagerDialog &d, int i)
    {
        SpriteCanvas &list = d.list();
        const QPoint p = LauncherFixture::spriteCentre(&list, d.nameSprite(i));
        // Pointer moved, pressed and released at the centre of the row's name sprite.
        QTest::mouseMove(&list, p);
        QTest::mousePress(&list, Qt::LeftButton, {}, p);
        QTest::mouseRelease(&list, Qt::LeftButton, {}, p);
    }
    static QStringList shownNames(CategoryManagerDialog &d)
    {
        QStringList names;
        // Rows are numbered from 1, and nameSprite gives 0 past the last row.
        for (int i = 1; d.nameSprite(i) != 0; ++i)
            names.append(d.list().getSpriteText(d.nameSprite(i)));
        return names;
    }
    QString category(int n, int field) { return f.recordOf(f.paths().categoryFile(), n, field); }

private slots:
    // Each test starts its own launcher and stops it afterwards, so no test sees another's
    // changes.
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void theCategoryButtonOpensTheManagerCompact()
    {
        QString title;
        int height = 0, rows = 0;
        // The click below does not return while the manager is open, so this timer inspects and
        // closes it from inside its loop. If no manager is active then, the title stays empty and
        // QTRY_COMPARE fails.
        QTimer::singleShot(100, [&] {
            if (auto *d = qobject_cast<CategoryManagerDialog *>(QApplication::activeModalWidget())) {
                title = d->windowTitle();
                height = d->height();
                rows = shownNames(*d).size();
                d->close();
            }
        });
        auto *corner = f.canvases().bottomLeft;
        const int id = f.app().launcher().bottomBar().sprite(BottomBar::Categories);
        QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.at(corner, LauncherFixture::spriteCentre(corner, id)));
        QTRY_COMPARE(title, QStringLiteral("类别管理"));
        QCOMPARE(height, CategoryManagerDialog::kCompactHeight);
        QCOMPARE(rows, 3);
    }

    void refusalsSayWhy_data()
    {
        // Per row: the button that opens the name box for row 1 ("new" is 按钮1, "rename" is 按钮2),
        // the text typed, and the message expected, empty when the name is accepted.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "rename" << "" << "名称不能为空！！";
        QTest::newRow("own name") << "rename" << "我的程序" << "此类别名称已存在!! 请换别的名称";
        QTest::newRow("another row's") << "new" << "网址" << "此类别名称已存在!! 请换别的名称";
        // The trailing blank makes the name differ from 我的程序, so it is accepted and stored with
        // the blank kept, as the last check compares the field with the typed text.
        QTest::newRow("blank after") << "rename" << "我的程序 " << "";
    }
    void refusalsSayWhy()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, message);
        BoxAnswerer boxes;
        runManager([&](CategoryManagerDialog &d) {
            pickRow(d, 1);
            press(button(d, action == QStringLiteral("new") ? "按钮1" : "按钮2"));
            // Either button expands the dialog and preselects the name box's text.
            QCOMPARE(d.height(), CategoryManagerDialog::kExpandedHeight);
            QVERIFY(d.nameEdit().hasSelectedText());
            d.nameEdit().selectAll();
            QTest::keyClick(&d.nameEdit(), Qt::Key_Delete);
            type(&d.nameEdit(), text);
            QTest::keyClick(&d.nameEdit(), Qt::Key_Return);
            // A refusal keeps the dialog expanded for another try; an accepted name folds it back
            // to kCompactHeight.
            QCOMPARE(d.height(), message.isEmpty() ? CategoryManagerDialog::kCompactHeight
                                                   : CategoryManagerDialog::kExpandedHeight);
            QVERIFY(d.isVisible()); // Enter confirmed the name, not the dialog
        });
        QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
        // A refused edit leaves category 1 as the first start stored it.
        QCOMPARE(category(1, CategoryName), message.isEmpty() ? text : QStringLiteral("我的程序"));
    }

    void limitsOfNewAndDelete()
    {
        BoxAnswerer boxes;
        runManager([&](CategoryManagerDialog &d) {
            // Three rows plus eleven new ones reach fourteen.
            addRows(d, 14);
            QCOMPARE(shownNames(d).size(), 14);
            QVERIFY(d.scrollBar().isVisible());
            QCOMPARE(d.scrollBar().value(), d.scrollBar().maximum()); // the new row is in view
            QCOMPARE(d.offset(), d.scrollBar().value());
            // A fifteenth new row is refused with a message, and the dialog stays compact.
            press(button(d, "按钮1"));
            QCOMPARE(d.height(), CategoryManagerDialog::kCompactHeight);

            // The first deletion is answered No and keeps all fourteen rows; then thirteen
            // answered Yes leave one row.
            boxes.setAnswer(QMessageBox::No);
            press(button(d, "按钮3"));
            QCOMPARE(shownNames(d).size(), 14);
            boxes.setAnswer(QMessageBox::Yes);
            for (int i = 14; i > 1; --i)
                press(button(d, "按钮3"));
            QCOMPARE(shownNames(d), QStringList{QStringLiteral("我的程序")});
            QVERIFY(!d.scrollBar().isVisible());
            // Deleting the only row left is refused.
            press(button(d, "按钮3"));
        });
        QCOMPARE(boxes.texts.value(0), QStringLiteral("最多只能创建14个分组"));
        QCOMPARE(boxes.texts.value(1),
                 QStringLiteral("真的要删除 类别14 这个类别吗?\n类别“类别14”和其中的 0 个栏目、0 "
                                "个快捷方式将被删除。"));
        QCOMPARE(boxes.texts.constLast(), QStringLiteral("至少要有一个类别存在！！"));
        // Sixteen boxes: the refused new row, the declined deletion, thirteen accepted ones and
        // the refused last deletion.
        QCOMPARE(boxes.texts.size(), 1 + 1 + 13 + 1);
        // After closing, the main window shows a single category.
        QCOMPARE(f.state().categorySprites.size(), 1);
    }

    // The question names the category and what goes with it; Enter answers 否.
    void deletingAStoredCategoryAsksWithItsContents()
    {
        RecordFileService files;
        int sections = 0, shortcuts = 0;
        (void)files.open(f.paths().sectionFile(1));
        // Counts category 1's sections, and the shortcuts in all of them, from the files to build
        // the expected question.
        files.makeCurrent(f.paths().sectionFile(1));
        sections = files.recordCount();
        for (int m = 1; m <= sections; ++m) {
            if (files.open(f.paths().shortcutFile(1, m)).ok() && files.makeCurrent(f.paths().shortcutFile(1, m)))
                shortcuts += files.recordCount();
        }
        // Return presses the box's default button; the three rows left show that this answer keeps
        // the category.
        BoxAnswerer boxes(QMessageBox::NoButton);
        runManager([&](CategoryManagerDialog &d) {
            pickRow(d, 1);
            press(button(d, "按钮3"));
            QCOMPARE(shownNames(d).size(), 3);
        });
        QCOMPARE(
            boxes.texts.value(0),
            QStringLiteral(
                "真的要删除 %1 这个类别吗?\n类别“%1”和其中的 %2 个栏目、%3 个快捷方式将被删除。")
                .arg(category(1, CategoryName))
                .arg(sections)
                .arg(shortcuts));
        // Guards against a question that passes only because it counts nothing.
        QVERIFY(shortcuts > 0);
        QCOMPARE(f.state().categorySprites.size(), 3);
    }

    // Once Enter has named the new row, the hidden name box takes no more typing: "R2" and
    // Enter neither make "R1R2" nor rename the row.
    void theHiddenNameRowTakesNoKeys()
    {
        runManager([&](CategoryManagerDialog &d) {
            press(button(d, "按钮1"));
            d.nameEdit().setText(QStringLiteral("R1"));
            QTest::keyClick(&d.nameEdit(), Qt::Key_Return);
            QCOMPARE(d.height(), CategoryManagerDialog::kCompactHeight);
            // Keys go to what the dialog has focused, or to the dialog.
            QWidget *focus = d.focusWidget() ? d.focusWidget() : &d;
            // After Enter the name box must not hold focus, so the keys below go elsewhere.
            QVERIFY(focus != &d.nameEdit());
            type(focus, QStringLiteral("R2"));
            QTest::keyClick(focus, Qt::Key_Return);
            QCOMPARE(shownNames(d).constLast(), QStringLiteral("R1"));
            // Four rows, the last still R1: neither "R2" nor the second Enter reached the hidden
            // box or made a row.
            QCOMPARE(shownNames(d).size(), 4);
            // Renaming works the same way.
            press(button(d, "按钮2"));
            d.nameEdit().setText(QStringLiteral("R3"));
            QTest::keyClick(&d.nameEdit(), Qt::Key_Return);
            QWidget *now = d.focusWidget() ? d.focusWidget() : &d;
            QVERIFY(now != &d.nameEdit());
            type(now, QStringLiteral("x"));
            QTest::keyClick(now, Qt::Key_Return);
            QCOMPARE(shownNames(d).constLast(), QStringLiteral("R3"));
        });
    }

    // 上移 and 下移 keep the list where it was scrolled, with the moved row in view.
    void movingKeepsTheRowInView()
    {
        runManager([&](CategoryManagerDialog &d) {
            addRows(d, 14);
            // addRows leaves the list scrolled to its last row, so the offset is above 0.
            const int bottom = d.offset();
            QVERIFY(bottom > 0);
            pickRow(d, 14);
            press(button(d, "按钮9"));
            // 按钮9 moved the picked row one place up: 类别14 is now row 13 (index 12), and the scroll
            // offset is unchanged.
            QCOMPARE(shownNames(d).value(12), QStringLiteral("类别14"));
            QCOMPARE(d.offset(), bottom);
            QCOMPARE(d.scrollBar().value(), bottom);
        });
    }

    // The list has the keyboard when the manager opens: Up, Down, Home and End choose a row
    // (scrolled into view, framed), Ctrl+Up and Ctrl+Down move it as 上移 and 下移 do, and the
    // moved order reaches the files.
    void theListMovesWithTheArrowKeys()
    {
        QStringList before, afterMoves;
        runManager([&](CategoryManagerDialog &d) {
            addRows(d, 14);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.list().setFocus();
            QTRY_VERIFY(d.list().hasFocus());
            QWindow *w = d.windowHandle();
            before = shownNames(d);
            // The row whose name centre lies inside the list's focus frame, or 0 when the frame
            // holds none.
            const auto framedRow = [&] {
                const QRect frame = d.list().focusFrame();
                for (int i = 1; d.nameSprite(i) != 0; ++i)
                    if (frame.contains(LauncherFixture::spriteCentre(&d.list(), d.nameSprite(i))))
                        return i;
                return 0;
            };
            // Home frames row 1 at offset 0; Down, Down, Up then leave row 2 framed.
            QTest::keyClick(w, Qt::Key_Home);
            QCOMPARE(framedRow(), 1);
            QCOMPARE(d.offset(), 0);
            QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Up);
            QCOMPARE(framedRow(), 2);
            // Row 2 goes down two places and the frame goes with it.
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier);
            QCOMPARE(framedRow(), 4);
            QTest::keyClick(w, Qt::Key_End);
            QCOMPARE(framedRow(), 14);
            // End frames row 14 and scrolls it into view.
            QVERIFY(d.offset() > 0);
            QVERIFY(d.list().rect().contains(
                LauncherFixture::spriteCentre(&d.list(), d.nameSprite(14))));
            // Ctrl+Down on the last row and Up on the first change nothing.
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Home);
            QTest::keyClick(w, Qt::Key_Up);
            QCOMPARE(framedRow(), 1);
            afterMoves = shownNames(d);
        });
        QStringList expected = before;
        // The two Ctrl+Down moved index 1 to index 3, and after closing the category file must
        // hold the same order.
        expected.move(1, 3);
        QCOMPARE(afterMoves, expected);
        for (int i = 1; i <= expected.size(); ++i)
            QCOMPARE(category(i, CategoryName), expected[i - 1]);
    }

    // The icon library leaves the preview and the buttons beside it uncovered, and a full one
    // scrolls with the wheel.
    void theIconPanelKeepsThePreviewAndTakesTheWheel()
    {
        const QString library = f.paths().iconDir() + QStringLiteral("/lbtb");
        // Eighty extra copies of star.ico overfill the library, so the panel needs its scroll bar.
        for (int i = 1; i <= 80; ++i)
            QVERIFY(QFile::copy(library + QStringLiteral("/star.ico"), library + QStringLiteral("/z%1.ico").arg(i)));
        runManager([&](CategoryManagerDialog &d) {
            pickRow(d, 1);
            QTest::mouseClick(&d.preview(), Qt::LeftButton);
            CategoryIconPanel &panel = d.iconPanel();
            QVERIFY(panel.isOpen());
            for (QWidget *w : {static_cast<QWidget *>(&d.preview()), static_cast<QWidget *>(button(d, "按钮5")),
                               static_cast<QWidget *>(button(d, "按钮6"))})
                QVERIFY(!panel.geometry().intersects(w->geometry()));
            QVERIFY(panel.scrollBar().isVisible());
            const int firstTop = panel.iconPosition(1).y();
            const QPointF at(50, 50);
            // A notch toward the user (angleDelta -120) scrolls the panel down.
            QWheelEvent wheel(at, panel.canvas().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&panel.canvas(), &wheel);
            QVERIFY(panel.scrollBar().value() > 0);
            // The icons move up by exactly the scroll value.
            QCOMPARE(panel.iconPosition(1).y(), firstTop - panel.scrollBar().value());
        });
    }

    void wheelAndBarShowTheSameOffset()
    {
        BoxAnswerer boxes;
        runManager([&](CategoryManagerDialog &d) {
            addRows(d, 8);
            // A notch up at offset 0 must stay at 0.
            d.scrollBar().setValue(0);
            turnWheel(d, 1); // up, at the top already
            QCOMPARE(d.scrollBar().value(), 0);
            turnWheel(d, -1);
            QCOMPARE(d.scrollBar().value(), CategoryManagerDialog::kRowPitch);
            QCOMPARE(d.offset(), d.scrollBar().value());
            // Ten notches are more than eight rows can scroll, so the bar stops at its maximum and
            // the offset follows.
            for (int i = 0; i < 10; ++i)
                turnWheel(d, -1);
            QCOMPARE(d.scrollBar().value(), d.scrollBar().maximum());
            QCOMPARE(d.offset(), d.scrollBar().maximum());
            // Moving a row keeps the list where it was: the row is still in view.
            const int bottom = d.offset();
            pickRow(d, 8);
            press(button(d, "按钮9"));
            QCOMPARE(d.offset(), bottom);
            QCOMPARE(d.scrollBar().value(), bottom);
        });
        // No box may appear in this test.
        QVERIFY(boxes.texts.isEmpty());
    }

    // What a person does in one sitting, and what the files hold afterwards.
    void editsReachTheFilesWhenTheManagerCloses()
    {
        // Category 3 gets a second section with a shortcut, never shown this run.
        LauncherFixture::appendRecords(f.paths().sectionFile(3), {{QStringLiteral("第二栏"), QStringLiteral(">1"), QStringLiteral("真")}});
        {
            RecordFileService files;
            // An empty shortcut file is made first so the shortcut below can be appended to it.
            QVERIFY(files.create(f.paths().shortcutFile(3, 2), schema::shortcutFields()));
        }
        LauncherFixture::appendRecords(f.paths().shortcutFile(3, 2), {LauncherFixture::shortcut(QStringLiteral("深处"))});
        // Kept to check that category 3's first section travels with it.
        const QString section31 = f.recordOf(f.paths().sectionFile(3), 1, SectionTitle);

        // Two icon files outside the library, for 按钮5 to import through the pickers.
        QTemporaryDir outside;
        for (const char *name : {"one.ico", "two.ico"})
            QFile::copy(f.paths().categoryIcon(QStringLiteral("&star")), outside.filePath(QString::fromUtf8(name)));
        pickers.files = {outside.filePath(QStringLiteral("one.ico")), outside.filePath(QStringLiteral("two.ico"))};
        BoxAnswerer boxes(QMessageBox::Yes);

        runManager([&](CategoryManagerDialog &d) {
            press(button(d, "按钮1"));
            // A new row starts named 新的类别 and is accepted here by Return; it becomes row 4.
            QCOMPARE(d.nameEdit().text(), QStringLiteral("新的类别"));
            QTest::keyClick(&d.nameEdit(), Qt::Key_Return); // 4: 新的类别
            QCOMPARE(d.list().spriteWidth(d.iconSprite(4)), 16); // the built-in folder picture
            pickRow(d, 1);
            press(button(d, "按钮2"));
            type(&d.nameEdit(), QStringLiteral("程序"));
            press(button(d, "按钮7"));
            // A rename reaches the category file at once, before the manager closes.
            QCOMPARE(category(1, CategoryName), QStringLiteral("程序")); // written at once
            pickRow(d, 3);
            press(button(d, "按钮9"));
            press(button(d, "按钮9")); // 网址, 程序, 我的文件夹, 新的类别
            pickRow(d, 3);
            press(button(d, "按钮3")); // 网址, 程序, 新的类别
            QCOMPARE(shownNames(d), (QStringList{QStringLiteral("网址"), QStringLiteral("程序"), QStringLiteral("新的类别")}));

            // The icon library: open it from the preview, choose "star" for 网址.
            pickRow(d, 1);
            QTest::mouseClick(&d.preview(), Qt::LeftButton);
            CategoryIconPanel &panel = d.iconPanel();
            QVERIFY(panel.isOpen());
            int star = 0;
            for (int i = 1; i <= panel.iconCount(); ++i)
                star = panel.address(i) == QStringLiteral("&star") ? i : star;
            QVERIFY(star != 0);
            // A point 3 pixels up and left of icon 1, outside every icon.
            const QPoint between = panel.iconPosition(1) + QPoint(-3, -3);
            QTest::mousePress(&panel.canvas(), Qt::LeftButton, {}, between);
            QVERIFY(panel.isOpen()); // empty space chooses nothing
            const QPoint on = panel.iconPosition(star) + QPoint(8, 8);
            QTest::mouseMove(&panel.canvas(), on);
            QTest::mousePress(&panel.canvas(), Qt::LeftButton, {}, on);
            QVERIFY(!panel.isOpen());
            // 网址 is still record 3 in the file: the chosen icon is stored at once, while the new
            // order reaches the file only on closing.
            QCOMPARE(category(3, CategoryIcon), QStringLiteral("&star"));

            // The pickers' two files are imported and then listed in the library as &one and &two.
            press(button(d, "按钮5"));
            QTest::mouseClick(&d.preview(), Qt::LeftButton);
            QStringList listed;
            for (int i = 1; i <= panel.iconCount(); ++i)
                listed.append(panel.address(i));
            QVERIFY(listed.contains(QStringLiteral("&one")) && listed.contains(QStringLiteral("&two")));
            press(button(d, "按钮6"));
            QVERIFY(!panel.isOpen());
        });

        // Two boxes: the question before deleting 我的文件夹, with its one section and one shortcut,
        // and the import's report.
        QCOMPARE(boxes.texts,
                 (QStringList{
                     QStringLiteral("真的要删除 我的文件夹 这个类别吗?\n类别“我的文件夹”和其中的 1 "
                                    "个栏目、1 个快捷方式将被删除。"),
                     QStringLiteral("导入2个图标成功!!")}));
        QCOMPARE(pickers.asked, QStringList{QStringLiteral("导入图标|图标(ico)|*.ico")});
        // Exactly one folder was opened through the shell: the icon library.
        QCOMPARE(shell.opened, QStringList{f.paths().iconDir() + QStringLiteral("/lbtb")});

        // The files, as a later start reads them.
        const DataPaths p = f.paths();
        RecordFileService later;
        const auto field = [&](const QString &file, int record, int fieldNo) {
            (void)later.open(file);
            later.makeCurrent(file);
            return later.goTo(record) ? later.readField(fieldNo) : QStringLiteral("<none>");
        };
        QCOMPARE(field(p.categoryFile(), 1, CategoryName), QStringLiteral("网址"));
        QCOMPARE(field(p.categoryFile(), 1, CategoryIcon), QStringLiteral("&star"));
        QCOMPARE(field(p.categoryFile(), 2, CategoryName), QStringLiteral("程序"));
        QCOMPARE(field(p.categoryFile(), 3, CategoryName), QStringLiteral("新的类别"));
        QCOMPARE(field(p.categoryFile(), 3, CategoryIcon), QStringLiteral("&folder"));
        QCOMPARE(field(p.categoryFile(), 3, CategoryLastSection), QStringLiteral("0"));
        QCOMPARE(field(p.categoryFile(), 4, CategoryName), QStringLiteral("<none>"));
        // Old category 3 is now category 1: both its sections, including the one never shown, and
        // the shortcut 深处 moved with it.
        QCOMPARE(field(p.sectionFile(1), 1, SectionTitle), section31);
        QCOMPARE(field(p.sectionFile(1), 2, SectionTitle), QStringLiteral("第二栏"));
        QCOMPARE(field(p.shortcutFile(1, 2), 1, ShortcutTitle), QStringLiteral("深处"));
        // Only three categories remain, so no section file numbered 4 may be left.
        QVERIFY(!QFile::exists(p.sectionFile(4)));
        // The renumbering brings the shown category back to 1.
        QCOMPARE(storedSetting(f.folder(), Setting::ShownCategory), QStringLiteral("1"));
        for (const QString &name : QDir(p.dataDir()).entryList(QDir::Files))
            QVERIFY2(!name.contains(QStringLiteral("(s)")), qPrintable(name));

        // The main window shows category 1 of the new order.
        QCOMPARE(f.state().selection.currentCategory, 1);
        QCOMPARE(f.state().categoryNames, (QStringList{QStringLiteral("网址"), QStringLiteral("程序"), QStringLiteral("新的类别")}));
    }

    void aMissingFolderIconIsWrittenAgain()
    {
        const QString folder = f.paths().iconDir() + QStringLiteral("/lbtb/Folder.ico");
        // The folder picture is removed from the library before the manager opens.
        QVERIFY(QFile::remove(folder));
        runManager([](CategoryManagerDialog &) {});
        // Opening the manager writes it back byte for byte from the built-in resource, and the
        // result still loads as a 16×16 icon.
        QFile written(folder), builtin(QStringLiteral(":/builtin/Folder.ico"));
        QVERIFY(written.open(QIODevice::ReadOnly) && builtin.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), builtin.readAll());
        QVERIFY(!QIcon(folder).pixmap(16, 16).isNull());
    }

    // A rename alone refreshes the main window's names without changing the stored shown category.
    void editsOnlyReloadWithoutRenumbering()
    {
        f.state(); // category 1 shown after start
        runManager([&](CategoryManagerDialog &d) {
            pickRow(d, 2);
            press(button(d, "按钮2"));
            d.nameEdit().setText(QStringLiteral("文档"));
            press(button(d, "按钮7"));
        });
        QCOMPARE(f.state().categoryNames.value(1), QStringLiteral("文档"));
        QCOMPARE(storedSetting(f.folder(), Setting::ShownCategory), QStringLiteral("1"));
    }
};

QTEST_MAIN(CategoryManagerDialogTest)
#include "category_manager_dialog_test.moc"
