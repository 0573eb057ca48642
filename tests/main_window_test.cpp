#include "app/main_window.h"
#include "app/resize_handle.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"

#include <QtTest>

namespace {
const QRgb kShapeColour = qRgb(255, 255, 0);
const QColor kGround(0xF4, 0xF6, 0xF9);
} // namespace

// The window's shape: the pixels of the shape colour, which the skin puts only in its four
// outer corners, are cut away, and nothing else, at every size the window can take (narrower
// than 292 pixels the two top corners overlap).
class MainWindowTest final : public QObject
{
    Q_OBJECT

private slots:
    void shapeCutsTheShapeColourOnly_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(260, 400);
        QTest::newRow("first start") << QSize(260, 500);
        QTest::newRow("corners apart") << QSize(300, 520);
        QTest::newRow("largest") << QSize(460, 700);
    }

    void shapeCutsTheShapeColourOnly()
    {
        QFETCH(QSize, size);
        MainWindow window;
        window.resize(size);
        window.layoutMainWindow(false);
        // Each corner piece rounded off by a 4 x 4 square of the shape colour at its outer
        // corner, the top-left one also by a single pixel a little further in.
        for (int i : {MainWindow::TopLeft, MainWindow::TopRight, MainWindow::BottomLeft,
                      MainWindow::BottomRight}) {
            SpriteCanvas *piece = window.piece(i);
            QImage picture(piece->size(), QImage::Format_RGB32);
            picture.fill(kGround);
            const int x = piece->x() == 0 ? 0 : picture.width() - 4,
                      y = piece->y() == 0 ? 0 : picture.height() - 4;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    picture.setPixel(x + dx, y + dy, kShapeColour);
            if (i == MainWindow::TopLeft)
                picture.setPixel(6, 1, kShapeColour);
            piece->setBackgroundPicture(QPixmap::fromImage(picture));
        }
        window.layoutMainWindow(false);

        const QRegion shape = window.mask();
        const QImage drawn = window.grab().toImage();
        int cut = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const bool keyed = drawn.pixel(x, y) == kShapeColour;
                cut += keyed;
                QVERIFY2(shape.contains(QPoint(x, y)) != keyed,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
        QCOMPARE(cut, 4 * 16 + 1);
    }

    // Only the skin cuts the window: a picture drawn over a corner piece in the shape colour
    // (a bottom-bar button from an icon file of the user's) leaves the window whole.
    void aPictureInTheShapeColourCutsNothing()
    {
        MainWindow window;
        window.resize(260, 500);
        window.layoutMainWindow(false);
        const QRegion skinShape = window.mask();
        SpriteCanvas *corner = window.piece(MainWindow::BottomLeft);
        QPixmap yellow(6, 6);
        yellow.fill(QColor::fromRgb(kShapeColour));
        SpriteTemplate picture;
        picture.setPicture(yellow);
        corner->createSprite(picture, 60, 10);
        window.layoutMainWindow(false);

        QCOMPARE(window.grab(corner->geometry()).toImage().pixel(62, 12), kShapeColour);
        QCOMPARE(window.mask(), skinShape);
        QVERIFY(window.mask().contains(corner->geometry().topLeft() + QPoint(62, 12)));
    }

    // A border drag run by the window manager resizes the window many times and never says
    // when it ends: the size is saved once, after it has settled, not at every step.
    void aWindowManagerResizeSavesTheSizeOnceItSettles()
    {
        MainWindow window;
        QList<QSize> saved;
        window.setSizeSaver([&](QSize s) { saved.append(s); });
        window.show();
        window.setReady();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        saved.clear();

        emit window.handle(8)->systemResizeStarted();
        for (int step = 1; step <= 10; ++step) {
            window.resize(260 + 10 * step, 500 + 5 * step);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(saved, QList<QSize>());
        QTRY_COMPARE(saved, QList<QSize>{QSize(360, 550)});

        // Afterwards a size change of the program's own is laid out and saved at once.
        window.resize(300, 600);
        QTRY_COMPARE(saved.size(), 2);
        QCOMPARE(saved.last(), QSize(300, 600));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
