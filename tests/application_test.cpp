#include "app/application.h"
#include "app/main_window.h"
#include "store/first_start.h"
#include "store/settings.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Closes every message box that shows up and keeps its text.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                icons.append(box->icon());
                box->accept();
            }
        });
        m_timer.start(5);
    }
    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

class ApplicationTest final : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesTheDataAndShowsTheWindow()
    {
        QTemporaryDir dir;
        Application app(dir.path());
        app.window().show();
        QCOMPARE(app.createWindow(), std::nullopt);
        QVERIFY(app.window().isReady());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))));
        QCOMPARE(app.window().size(), QSize(260, 500));
        QCOMPARE(app.window().pos(), QPoint(50, 50));
        QVERIFY(app.window().windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(app.window().windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(app.window().isVisible());
    }

    void storedSizeAndPlaceAreUsed()
    {
        QTemporaryDir dir;
        {
            Application first(dir.path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowWidth), QStringLiteral("999")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowHeight), QStringLiteral("640")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowLeft), QStringLiteral("-30")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowLevel), QStringLiteral("2")));
        }
        Application app(dir.path());
        app.window().show();
        QCOMPARE(app.createWindow(), std::nullopt);
        QCOMPARE(app.window().size(), QSize(460, 640)); // within the size limits
        QCOMPARE(app.window().x(), 0);
        QVERIFY(!(app.window().windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(app.window().isVisible());
        QCOMPARE(app.window().minimumSize(), QSize(260, 400));
        QCOMPARE(app.window().maximumSize(), QSize(460, 700));
    }

    void aFolderThatCannotHoldDataEndsTheProgramWithANotice()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("sjk")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BoxCloser closer;
        Application app(dir.path());
        QCOMPARE(app.run(), 1);
        QCOMPARE(closer.texts, QStringList{QStringLiteral("错误:bcsj,创建数据库失败!,请检查是否程序文件夹错误")});
        QCOMPARE(closer.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }

    void anUnreadableFileIsReportedOnceAndTheProgramGoesOn()
    {
        QTemporaryDir dir;
        {
            Application first(dir.path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
        }
        const QString settings = dir.filePath(QStringLiteral("sjk/bcsj.sjk"));
        QFile f(settings);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() - 5] ^= 0x04;
        f.seek(0);
        f.write(bytes);
        f.close();

        BoxCloser closer;
        Application app(dir.path());
        app.window().show();
        QCOMPARE(app.createWindow(), std::nullopt);
        QTRY_COMPARE(closer.texts.size(), 1);
        QVERIFY(closer.texts[0].contains(QStringLiteral("bcsj.sjk")));
        QCOMPARE(app.window().size(), QSize(260, 500));
        QVERIFY(app.window().isReady());
        QFile after(settings);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }
};

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
