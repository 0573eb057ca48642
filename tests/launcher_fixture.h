#pragma once

// A real program folder with the shipped icons and the first-start data, the real window, and
// real pointer events sent through the window: the launcher as a person meets it.

#include "app/application.h"
#include "app/main_window.h"
#include "program_folder.h"
#include "store/first_start.h"
#include "store/settings.h"
#include "view/bottom_bar.h"
#include "view/launcher.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

class LauncherFixture
{
public:
    // A first start, then the changes, then the start a person would see.
    void start(const std::function<void(const DataPaths &)> &prepare = {})
    {
        m_app.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        copyShippedIcons(m_dir->path());
        {
            RecordFileService files;
            QCOMPARE(prepareRecordFiles(files, paths(), {{QStringLiteral("/")}}), std::nullopt);
        }
        if (prepare)
            prepare(paths());
        m_app = std::make_unique<Application>(m_dir->path());
        m_app->window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    }
    // The program ends and starts again on the same program folder.
    void restart()
    {
        m_app.reset();
        m_app = std::make_unique<Application>(m_dir->path());
        m_app->window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    }
    void stop()
    {
        m_app.reset();
        m_dir.reset();
    }

    DataPaths paths() const { return DataPaths(m_dir->path()); }
    QString folder() const { return m_dir->path(); }
    Application &app() { return *m_app; }
    MainWindow &window() { return m_app->window(); }
    LauncherState &state() { return m_app->launcher().state(); }
    LauncherCanvases canvases() { return window().canvases(); }

    QPoint at(QWidget *child, QPoint p) { return child->mapTo(&window(), p); }
    QWindow *handle() { return window().windowHandle(); }
    void move(QWidget *child, QPoint p) { QTest::mouseMove(handle(), at(child, p)); }
    void click(QWidget *child, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        move(child, p);
        QTest::mouseClick(handle(), button, {}, at(child, p));
    }
    static QPoint spriteCentre(const SpriteCanvas *c, int id)
    {
        return {c->spriteLeft(id) + c->spriteWidth(id) / 2, c->spriteTop(id) + c->spriteHeight(id) / 2};
    }

    // Clicks the section-order button and returns the text of the notice it shows.
    QString sectionOrderNotice()
    {
        QString said;
        QTimer::singleShot(50, [&said] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                said = box->text();
                box->accept();
            }
        });
        auto *edge = canvases().bottomEdge;
        const int button = m_app->launcher().bottomBar().sprite(BottomBar::SectionOrder);
        QTest::mouseClick(handle(), Qt::LeftButton, {}, at(edge, spriteCentre(edge, button)));
        [&said] { QTRY_VERIFY(!said.isEmpty()); }();
        return said;
    }

    // The value of one field of one record, read the way the program reads it.
    QString recordOf(const QString &path, int record, int field)
    {
        RecordFileService &files = m_app->files();
        (void)files.open(path);
        files.makeCurrent(path);
        files.goTo(record);
        return files.readField(field);
    }

    static void appendRecords(const QString &path, const QList<QStringList> &records)
    {
        RecordFileService files;
        QVERIFY(files.open(path).ok());
        files.makeCurrent(path);
        for (const QStringList &r : records)
            files.append(r);
        QVERIFY(files.close(path).ok());
    }
    // Stores the look KANDRELO_TEST_LOOK names ("dark", "light"), as the program menu does, so a
    // test CTest runs in both looks starts in the one asked.
    static void storeTestLook(const DataPaths &paths)
    {
        if (const QString chosen = qEnvironmentVariable("KANDRELO_TEST_LOOK"); !chosen.isEmpty()) {
            RecordFileService files;
            QVERIFY(writeNamedSetting(files, paths, QString::fromUtf16(kLookSetting), chosen));
        }
    }
    static void replaceRecords(const QString &path, const QList<QStringList> &records)
    {
        {
            RecordFileService files;
            QVERIFY(files.open(path).ok());
            files.makeCurrent(path);
            files.clear();
            QVERIFY(files.close(path).ok());
        }
        appendRecords(path, records);
    }
    // Section 1 of category 1 shows view mode `mode`, several shortcuts a row or one.
    static void setFirstSectionView(const DataPaths &p, int mode, bool sideBySide)
    {
        RecordFileService files;
        QVERIFY(files.open(p.sectionFile(1)).ok());
        files.makeCurrent(p.sectionFile(1));
        files.goTo(1);
        files.writeField(SectionView, QStringLiteral(">%1").arg(mode));
        files.writeField(SectionSideBySide, sideBySide ? schema::kTrue : schema::kFalse);
        QVERIFY(files.close(p.sectionFile(1)).ok());
    }
    static QStringList shortcut(const QString &title, const QString &address = QStringLiteral("/bin/true"))
    {
        return {title, address, QStringLiteral("/bin/true"), QStringLiteral("0"), QString(),
                QString(), QString(), QString(), QStringLiteral("假")};
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;
};
