// The launcher starts and stays responsive whatever picture it is given, in every place a
// picture is shown: a shortcut's icon, a category's icon, a section's background, and an icon
// of the desktop's theme (named by a .desktop file). A picture that cannot be drawn shows what
// a damaged file shows there; nothing waits on a named pipe, nothing aborts.
#include "hostile_pictures.h"
#include "launcher_fixture.h"

#include "platform/outside_file.h"
#include "platform/svg_check.h"
#include "store/data_paths.h"
#include "view/shortcut_grid.h"

#include <QImage>
#include <QToolTip>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether anyone ever opened a named pipe for reading while it watched: opening it for writing
// without blocking succeeds only then. The writer's end is closed at once, so a reader stuck
// in open() is let go and the test fails instead of hanging.
class PipeWatch final
{
public:
    explicit PipeWatch(const QByteArray &pipe) : m_pipe(pipe)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    QByteArray m_pipe;
    std::atomic<bool> m_stop{false}, m_opened{false};
    std::thread m_thread;
};

QImage pictureOf(SpriteCanvas *canvas, int sprite)
{
    const Sprite *s = canvas->sprite(sprite);
    return s ? s->picture().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class HostilePicturesTest final : public QObject, public LauncherFixture
{
    Q_OBJECT

    QTemporaryDir m_files;
    QTemporaryDir m_data; // the desktop's data folder, with a theme of our own in it

    QString file(const QString &name) const { return m_files.filePath(name); }
    QString themeFile() const
    {
        return m_data.filePath(
            QStringLiteral("icons/hicolor/scalable/apps/kandrelo-test-picture.svg"));
    }

private slots:
    void initTestCase()
    {
        // Read by the icon provider when it is made, at each start below.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        QVERIFY(QDir().mkpath(QFileInfo(themeFile()).path()));
        QCOMPARE(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe"))).constData(), 0600), 0);
        write(file(QStringLiteral("damaged.svg")), "<svg");
        write(file(QStringLiteral("themed.desktop")),
              "[Desktop "
              "Entry]\nType=Application\nName=t\nExec=/bin/true\nIcon=kandrelo-test-picture\n");
        write(
            file(QStringLiteral("unthemed.desktop")),
            "[Desktop "
            "Entry]\nType=Application\nName=u\nExec=/bin/true\nIcon=kandrelo-test-no-such-icon\n");
    }
    void cleanup() { stop(); }

    void everyPlaceShowsTheFallback_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        using namespace hostile;
        QTest::newRow("a good picture") << redSquare() << true;
        QTest::newRow("a good compressed picture") << gzip(redSquare()) << true;
        QTest::newRow("an image of a named pipe")
            << pointingAt(QFile::encodeName(file(QStringLiteral("pipe")))) << false;
        QTest::newRow("an image of /etc/shadow") << pointingAt("file:///etc/shadow") << false;
        QTest::newRow("a compression bomb") << inflatingTo(2 * platform::kSvgTextLimit) << false;
        QTest::newRow("250 000 rectangles") << rectangles(250000) << false;
        QTest::newRow("larger than a picture may be")
            << svg("<!--" + QByteArray(qsizetype(platform::kPictureFileLimit), ' ') + "-->")
            << false;
    }
    void everyPlaceShowsTheFallback()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        const QString picture = file(QStringLiteral("picture.svg"));
        write(picture, bytes);
        write(themeFile(), bytes);

        PipeWatch pipe(QFile::encodeName(file(QStringLiteral("pipe"))));
        start([&](const DataPaths &p) {
            RecordFileService files;
            QVERIFY(files.open(p.categoryFile()).ok());
            files.makeCurrent(p.categoryFile());
            files.goTo(1);
            files.writeField(2, picture);
            files.goTo(2);
            files.writeField(2, file(QStringLiteral("gone.ico")));
            QVERIFY(files.close(p.categoryFile()).ok());
            QVERIFY(files.open(p.sectionFile(1)).ok());
            files.makeCurrent(p.sectionFile(1));
            files.goTo(1);
            files.writeField(4, QStringLiteral(">f:") + picture);
            QVERIFY(files.close(p.sectionFile(1)).ok());
            const auto withIcon = [](const QString &title, const QString &icon) {
                QStringList record = shortcut(title);
                record[2] = icon;
                return record;
            };
            replaceRecords(
                p.shortcutFile(1, 1),
                {withIcon(QStringLiteral("图"), picture),
                 withIcon(QStringLiteral("坏图"), file(QStringLiteral("damaged.svg"))),
                 withIcon(QStringLiteral("主题"), file(QStringLiteral("themed.desktop"))),
                 withIcon(QStringLiteral("无主题"), file(QStringLiteral("unthemed.desktop")))});
        });
        QCOMPARE(state().selection.currentCategory, 1);
        QTRY_COMPARE(app().launcher().grid().pendingIcons(), 0);
        // A good picture drawn later than the window waits for (a loaded machine) is kept when
        // done, and the next start shows it.
        const auto allDrawn = [this] {
            return pictureOf(canvases().categoryBar, state().categoryIconSprites.value(0)) !=
                       pictureOf(canvases().categoryBar, state().categoryIconSprites.value(1)) &&
                   !canvases().grid->backgroundPicture().isNull();
        };
        for (int tries = 0; shown && tries < 20 && !allDrawn(); ++tries) {
            QTest::qWait(200);
            restart();
            QTRY_COMPARE(app().launcher().grid().pendingIcons(), 0);
        }
        QCOMPARE(state().shortcutIconSprites.size(), 4);

        // The category's icon: its own, or the one a missing file shows.
        auto *bar = canvases().categoryBar;
        const QImage categoryIcon = pictureOf(bar, state().categoryIconSprites.value(0));
        QVERIFY(!categoryIcon.isNull());
        QCOMPARE(categoryIcon == pictureOf(bar, state().categoryIconSprites.value(1)), !shown);
        // The shortcut's icon: its own, or what a damaged picture file shows.
        auto *grid = canvases().grid;
        const QList<int> &icons = state().shortcutIconSprites;
        QCOMPARE(pictureOf(grid, icons[0]) == pictureOf(grid, icons[1]), !shown);
        // The theme's icon: its own, or what a name the theme does not know shows.
        QCOMPARE(pictureOf(grid, icons[2]) == pictureOf(grid, icons[3]), !shown);
        // The section's background: the picture, or the plain ground.
        QCOMPARE(grid->backgroundPicture().isNull(), !shown);
        if (shown) {
            const QImage own = pictureOf(grid, icons[0]);
            QCOMPARE(own.pixelColor(own.width() / 2, own.height() / 2), QColor(Qt::red));
        }
        // The category's tooltip says why its icon is not shown.
        // (From elsewhere first: a move to where the pointer already is would be no move.)
        move(grid, QPoint(grid->width() / 2, grid->height() - 5));
        move(bar, spriteCentre(bar, state().categorySprites.value(0)));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("我的程序")));
        QCOMPARE(QToolTip::text().contains(QStringLiteral("图标无法显示")), !shown);
        QVERIFY2(!pipe.opened(), "the named pipe was opened");
    }
};

QTEST_MAIN(HostilePicturesTest)
#include "hostile_pictures_test.moc"
