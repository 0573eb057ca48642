#include "assets/skin.h"
#include "assets/skin_palette.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(TabLook)

// The skin pictures built into the program: each is there at its size, the window's shape is
// cut only outside its rounded corners, and the pieces that follow the window's size meet
// without a seam at every size.
class SkinTest final : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsBuiltIn_data();
    void pictureIsBuiltIn();
    void largePicturesAreDrawnForTheirPixels();
    void keyColourRoundsOnlyTheOuterCorners_data();
    void keyColourRoundsOnlyTheOuterCorners();
    void keyColourIsNowhereElse();
    void stretchedPiecesAreUniform();
    void piecesMeetWithoutSeams();
    void groundsMatchThePalette();
    void tabPictureRepeatsTheMiddleColumn_data();
    void tabPictureRepeatsTheMiddleColumn();
};

namespace {

bool isKey(QRgb pixel)
{
    return pixel == kSkinKeyColour;
}

QImage image(SkinPiece piece)
{
    return skinImage(piece).convertToFormat(QImage::Format_ARGB32);
}

QImage column(const QImage &picture, int x)
{
    return picture.copy(x, 0, 1, picture.height());
}

QImage row(const QImage &picture, int y)
{
    return picture.copy(0, y, picture.width(), 1);
}

QImage area(const QImage &picture, const QRect &r)
{
    return picture.copy(r);
}

const SkinPiece kCorners[] = {SkinPiece::TopLeft, SkinPiece::TopRight, SkinPiece::BottomLeft,
                              SkinPiece::BottomRight};

} // namespace

void SkinTest::pictureIsBuiltIn_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kSkinPieceFiles)); ++i)
        QTest::newRow(QString::fromUtf16(kSkinPieceFiles[i].name).toUtf8().constData()) << i;
}

void SkinTest::pictureIsBuiltIn()
{
    QFETCH(int, index);
    const SkinPieceFile &file = kSkinPieceFiles[index];
    QVERIFY(QFile::exists(QString(":/skin/") + QString::fromUtf16(file.name)));
    const QImage picture = skinImage(file.piece);
    QCOMPARE(picture.size(), QSize(file.width, file.height));
    QCOMPARE(skinPicture(file.piece).size(), QSize(file.width, file.height));
    // And its picture for screens of two pixels per point.
    const QImage large = skinImage(file.piece, 2);
    QCOMPARE(large.size(), QSize(file.width, file.height) * 2);
    QCOMPARE(large.devicePixelRatio(), 2.0);
}

// The drawn pieces at two pixels per point are drawn at that size, not the small picture with
// each pixel doubled; and their key colour stays inside the points keyed at one pixel per
// point, since the window's shape is cut on that grid.
void SkinTest::largePicturesAreDrawnForTheirPixels()
{
    for (const SkinPiece piece : {SkinPiece::TopLeft, SkinPiece::TopRight, SkinPiece::BottomLeft, SkinPiece::CloseButton,
                                  SkinPiece::Indicators, SkinPiece::CategorySelected}) {
        const QImage small = skinImage(piece).convertToFormat(QImage::Format_ARGB32);
        QImage large = skinImage(piece, 2).convertToFormat(QImage::Format_ARGB32);
        large.setDevicePixelRatio(1);
        QVERIFY(large != small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        for (int y = 0; y < large.height(); ++y) {
            for (int x = 0; x < large.width(); ++x) {
                if (large.pixel(x, y) == (kSkinKeyColour | 0xFF000000u))
                    QCOMPARE(small.pixel(x / 2, y / 2), kSkinKeyColour | 0xFF000000u);
            }
        }
    }
}

void SkinTest::keyColourRoundsOnlyTheOuterCorners_data()
{
    QTest::addColumn<SkinPiece>("piece");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("top left") << SkinPiece::TopLeft << false << false;
    QTest::newRow("top right") << SkinPiece::TopRight << true << false;
    QTest::newRow("bottom left") << SkinPiece::BottomLeft << false << true;
    QTest::newRow("bottom right") << SkinPiece::BottomRight << true << true;
}

void SkinTest::keyColourRoundsOnlyTheOuterCorners()
{
    QFETCH(SkinPiece, piece);
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    const QImage picture = image(piece);
    // (x, y) measured from the piece's outer corner inwards.
    const auto at = [&](int x, int y) {
        return picture.pixel(right ? picture.width() - 1 - x : x,
                             bottom ? picture.height() - 1 - y : y);
    };
    // A rounded corner, not a notch, and a rounded one, not a bevel.
    QVERIFY(isKey(at(0, 0)));
    QVERIFY(isKey(at(2, 2)));
    QVERIFY(isKey(at(5, 0)) && isKey(at(0, 5)));
    QVERIFY(!isKey(at(4, 4)));
    QVERIFY(!isKey(at(12, 0)) && !isKey(at(0, 12)));
    QVERIFY(!isKey(at(picture.width() / 2, picture.height() / 2)));

    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = at(x, y);
            if (isKey(pixel)) {
                // Cut-out pixels reach the outer corner: the one beside and the one above are
                // cut too, so the shape has no holes or islands.
                QVERIFY2(x < 10 && y < 10, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                QVERIFY(x == 0 || isKey(at(x - 1, y)));
                QVERIFY(y == 0 || isKey(at(x, y - 1)));
            } else {
                QCOMPARE(qAlpha(pixel), 255);
            }
        }
    }
}

void SkinTest::keyColourIsNowhereElse()
{
    for (const SkinPieceFile &file : kSkinPieceFiles) {
        if (std::find(std::begin(kCorners), std::end(kCorners), file.piece) != std::end(kCorners))
            continue;
        const QImage picture = image(file.piece);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                QVERIFY2(
                    !isKey(picture.pixel(x, y)),
                    qPrintable(QString::fromUtf16(file.name) + QString(" (%1, %2)").arg(x).arg(y)));
        }
    }
}

void SkinTest::stretchedPiecesAreUniform()
{
    // Pieces cut to the window's width repeat one column; pieces cut to its height one row.
    for (const SkinPiece piece : {SkinPiece::TopEdge, SkinPiece::BottomEdge, SkinPiece::TabStrip}) {
        const QImage picture = image(piece);
        for (int x = 1; x < picture.width(); ++x)
            QCOMPARE(column(picture, x), column(picture, 0));
    }
    for (const SkinPiece piece :
         {SkinPiece::CategoryBar, SkinPiece::RightEdge, SkinPiece::TabStrip}) {
        const QImage picture = image(piece);
        for (int y = 1; y < picture.height(); ++y)
            QCOMPARE(row(picture, y), row(picture, 0));
    }
    // Each tab band is one column repeated between its two-pixel ends.
    const QImage tabs = image(SkinPiece::TabSource);
    for (const int top : {1, 21, 41}) {
        const QImage band = area(tabs, QRect(0, top, 40, 19));
        for (int x = 2; x < 38; ++x)
            QCOMPARE(column(band, x), column(band, 20));
    }
}

void SkinTest::piecesMeetWithoutSeams()
{
    const QImage topLeft = image(SkinPiece::TopLeft);
    const QImage topEdge = image(SkinPiece::TopEdge);
    const QImage topRight = image(SkinPiece::TopRight);
    const QImage bar = image(SkinPiece::CategoryBar);
    const QImage rightEdge = image(SkinPiece::RightEdge);
    const QImage bottomLeft = image(SkinPiece::BottomLeft);
    const QImage bottomEdge = image(SkinPiece::BottomEdge);
    const QImage bottomRight = image(SkinPiece::BottomRight);
    const QImage band = column(topEdge, 0);

    // At the narrowest window the top-right piece starts at x = 48, over the top-left piece's
    // last 32 columns: both must show the plain header there, whichever lies above. At 292
    // and wider the header runs on into the top edge.
    for (int x = 48; x < 80; ++x)
        QCOMPARE(column(topLeft, x), band);
    for (int x = 0; x < 32; ++x)
        QCOMPARE(column(topRight, x), band);

    // The category bar starts on the header's last row; the right edge starts below it.
    QCOMPARE(row(bar, 0), area(topLeft, QRect(0, 89, 39, 1)));
    QCOMPARE(row(rightEdge, 0), area(topRight, QRect(212 - 9, 89, 9, 1)));
    // The bottom pieces continue the sides above them and the bottom edge beside them.
    QCOMPARE(area(bottomLeft, QRect(0, 1, 1, 30)), area(bar, QRect(0, 1, 1, 30)));
    QCOMPARE(area(bottomRight, QRect(16, 1, 1, 30)), area(rightEdge, QRect(8, 1, 1, 30)));
    QCOMPARE(column(bottomLeft, 108), column(bottomEdge, 0));
    QCOMPARE(column(bottomRight, 0), column(bottomEdge, 0));
}

void SkinTest::groundsMatchThePalette()
{
    QCOMPARE(image(SkinPiece::TabStrip).pixel(0, 0), kSkinStripGround);
    QCOMPARE(image(SkinPiece::CategoryBar).pixel(20, 0), kSkinFrameGround);
    QCOMPARE(image(SkinPiece::CategoryNormal).pixel(15, 19), kSkinFrameGround);
    QCOMPARE(image(SkinPiece::RightEdge).pixel(3, 0), kSkinFrameGround);
    // The open section's tab is of the grid's ground below it, so the two read as one sheet.
    QCOMPARE(image(SkinPiece::TabSource).pixel(20, 59), kSkinGridGround);
    QVERIFY(image(SkinPiece::TabSource).pixel(20, 41) != kSkinGridGround);
    // The hover marker lies over a normal cell; the arrows over the grid's ground.
    QCOMPARE(qAlpha(image(SkinPiece::CategoryHover).pixel(0, 0)), 0);
    const QImage arrows = image(SkinPiece::Indicators);
    for (const QPoint quarter : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)}) {
        QCOMPARE(qAlpha(arrows.pixel(quarter)), 0);
        QCOMPARE(qAlpha(arrows.pixel(quarter + QPoint(7, 7))), 255);
    }
}

void SkinTest::tabPictureRepeatsTheMiddleColumn_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<TabLook>("look");
    QTest::newRow("narrowest strip") << 210 << TabLook::Normal;
    QTest::newRow("widest strip, hovered") << 410 << TabLook::Hover;
    QTest::newRow("open section") << 300 << TabLook::Selected;
    QTest::newRow("only the ends") << 4 << TabLook::Normal;
}

void SkinTest::tabPictureRepeatsTheMiddleColumn()
{
    QFETCH(int, width);
    QFETCH(TabLook, look);
    const QImage source = image(SkinPiece::TabSource);
    const QImage tab = skinTabPicture(source, width, look).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(tab.size(), QSize(width, 19));
    const QImage rows = area(source, QRect(0, 1 + 20 * int(look), 40, 19));
    QCOMPARE(area(tab, QRect(0, 0, 2, 19)), area(rows, QRect(0, 0, 2, 19)));
    QCOMPARE(area(tab, QRect(width - 2, 0, 2, 19)), area(rows, QRect(38, 0, 2, 19)));
    for (int x = 2; x < width - 2; ++x)
        QCOMPARE(column(tab, x), column(rows, 20));
}

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
