/*
 * Qt Test cases for SpriteCanvas and SpriteTemplate. A template holds either a picture or a text
 * with its font and colour, and a layer. createSprite copies that template into a sprite at a
 * position and returns an id, which every later call uses. Most tests render the canvas with
 * grab() and compare pixel colours against four fixed solid colours, so exact equality holds.
 * Other tests check id reuse, layer order, clipping, lines and frames drawn under the sprites,
 * repaint regions, mouse signals and wheel steps, using a shown widget where real events or paints
 * are needed.
 */
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Distinct solid colours, so each pixel read back tells which thing painted it; kBackground is
// what an empty part of the canvas shows.
const QColor kBackground(0x10, 0x20, 0x30);
const QColor kRed(0xE0, 0x10, 0x10);
const QColor kGreen(0x10, 0xC0, 0x10);
const QColor kBlue(0x10, 0x10, 0xE0);

QPixmap filled(int width, int height, const QColor &colour)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

// Picture template of one colour; layer 0 unless another layer is given.
SpriteTemplate pictureTemplate(int width, int height, const QColor &colour, int layer = 0)
{
    SpriteTemplate t;
    t.setPicture(filled(width, height, colour));
    t.setLayer(layer);
    return t;
}

// Pixel size rather than point size keeps the measured widths independent of the screen's
// resolution.
QFont testFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// A canvas on its own, not shown; grab() renders it.
struct Canvas
{
    // The canvas needs a size so that grab() has something to render; the default is 60 × 60.
    explicit Canvas(int width = 60, int height = 60)
    {
        canvas.resize(width, height);
        canvas.setBackgroundColour(kBackground);
    }
    // Renders the whole canvas again on every call, so each check sees the state after the latest
    // change.
    QColor at(int x, int y) { return canvas.grab().toImage().pixelColor(x, y); }
    SpriteCanvas canvas;
};

// Records the region of every paint event the canvas receives.
class PaintRecorder final : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    // Returns false so the paint still reaches the canvas. It only adds each region to the union,
    // which the test clears before each change.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

class SpriteCanvasTest final : public QObject
{
    Q_OBJECT

private slots:
    void pictureSpriteCopiesTheTemplate_data();
    void pictureSpriteCopiesTheTemplate();
    void textSpriteSizeFollowsItsText();
    void spriteContentCanBeReplaced();
    void idsAreNeverGivenTwice();
    void goneSpritesAreIgnored();
    void destroyAllSprites();
    void headingAndAdvance_data();
    void headingAndAdvance();
    void laterAndHigherLayersPaintAbove_data();
    void laterAndHigherLayersPaintAbove();
    void categoryCellLayers();
    void spritesOutsideAreClipped();
    void layerClipHidesAndSkipsSprites();
    void underlineRunsUnderTheWholeText_data();
    void underlineRunsUnderTheWholeText();
    void backgroundAndIconTransparency();
    void textHasNoBackground();
    void textInkStaysWithinPaintBounds_data();
    void textInkStaysWithinPaintBounds();
    void frames_data();
    void frames();
    void linesLieBelowSpritesUntilCleared();
    void dottedPenLeavesGaps();
    void changesRepaintOnlyTheirExtent();
    void clickReportsTheTopmostSprite_data();
    void clickReportsTheTopmostSprite();
    void clickAfterTheReleaseHandlerDestroyedTheSprites();
    void buttonsAndMovesInCanvasCoordinates();
    void wheelAddsUpToWholeSteps_data();
    void wheelAddsUpToWholeSteps();
};

void SpriteCanvasTest::pictureSpriteCopiesTheTemplate_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("icon") << QSize(16, 16) << QPoint(5, 7);
    QTest::newRow("category cell") << QSize(31, 39) << QPoint(8, 39);
    QTest::newRow("scrolled above the top") << QSize(32, 32) << QPoint(-40, -25);
    // An empty size becomes a null pixmap: the template then measures 0 × 0, yet the sprite is
    // still made.
    QTest::newRow("empty picture") << QSize(0, 0) << QPoint(3, 4);
}

void SpriteCanvasTest::pictureSpriteCopiesTheTemplate()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    SpriteCanvas canvas;
    SpriteTemplate t;
    t.setPicture(size.isEmpty() ? QPixmap() : filled(size.width(), size.height(), kRed));
    QCOMPARE(t.templateWidth(), size.width());
    QCOMPARE(t.templateHeight(), size.height());

    const int id = canvas.createSprite(t, at.x(), at.y());
    QVERIFY(id != 0);
    QVERIFY(canvas.spriteExists(id));
    t.setPicture(filled(50, 50, kBlue)); // the sprite keeps the content it was made with
    QCOMPARE(canvas.spriteLeft(id), at.x());
    QCOMPARE(canvas.spriteTop(id), at.y());
    QCOMPARE(canvas.spriteWidth(id), size.width());
    QCOMPARE(canvas.spriteHeight(id), size.height());

    // Moving changes only the position, and negative coordinates are kept as given.
    canvas.moveSprite(id, at.x() + 11, -3);
    QCOMPARE(canvas.spriteLeft(id), at.x() + 11);
    QCOMPARE(canvas.spriteTop(id), -3);
    QCOMPARE(canvas.spriteWidth(id), size.width());
}

void SpriteCanvasTest::textSpriteSizeFollowsItsText()
{
    const QFont small = testFont(12);
    const QFont large = testFont(24);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics largeMetrics(large);
    const QString han = QStringLiteral("汉");
    const QString title = QStringLiteral("我的电脑 w");

    SpriteTemplate t;
    t.setFont(small);
    t.setText(han);
    // A text template's size is the font's advance for the text by the font's line height.
    QCOMPARE(t.templateWidth(), smallMetrics.horizontalAdvance(han));
    QCOMPARE(t.templateHeight(), smallMetrics.height());
    t.setText(title);
    QCOMPARE(t.templateWidth(), smallMetrics.horizontalAdvance(title));
    t.setFont(large); // a text already set is measured again
    QCOMPARE(t.templateWidth(), largeMetrics.horizontalAdvance(title));
    t.setFont(small);

    SpriteCanvas canvas;
    t.setTextColour(kRed);
    const int id = canvas.createSprite(t, -40, 5);
    QCOMPARE(canvas.getSpriteText(id), title);
    QCOMPARE(canvas.spriteWidth(id), smallMetrics.horizontalAdvance(title));
    QCOMPARE(canvas.spriteHeight(id), smallMetrics.height());

    // Without font and colour the sprite keeps its own.
    canvas.setSpriteText(id, han);
    QCOMPARE(canvas.getSpriteText(id), han);
    QCOMPARE(canvas.spriteWidth(id), smallMetrics.horizontalAdvance(han));
    QCOMPARE(canvas.sprite(id)->font(), small);
    QCOMPARE(canvas.sprite(id)->colour(), kRed);

    // The four-argument form replaces the font and colour as well.
    canvas.setSpriteText(id, title, large, kBlue);
    QCOMPARE(canvas.spriteWidth(id), largeMetrics.horizontalAdvance(title));
    QCOMPARE(canvas.spriteHeight(id), largeMetrics.height());
    QCOMPARE(canvas.sprite(id)->colour(), kBlue);
    QCOMPARE(canvas.spriteLeft(id), -40); // the text changes, not the place

    // Empty text gives a zero-width sprite, which still exists.
    canvas.setSpriteText(id, QString());
    QCOMPARE(canvas.spriteWidth(id), 0);
    QCOMPARE(canvas.getSpriteText(id), QString());
}

void SpriteCanvasTest::spriteContentCanBeReplaced()
{
    SpriteCanvas canvas;
    SpriteTemplate t;
    t.setFont(testFont(12));
    t.setText(QStringLiteral("标题"));
    t.setPicture(filled(16, 16, kRed)); // the content set last wins
    const int icon = canvas.createSprite(t, 0, 0);
    QCOMPARE(canvas.getSpriteText(icon), QString());
    QCOMPARE(canvas.spriteWidth(icon), 16);

    canvas.setSpritePicture(icon, filled(32, 20, kBlue));
    QCOMPARE(canvas.spriteWidth(icon), 32);
    QCOMPARE(canvas.spriteHeight(icon), 20);

    // The template holds text again, but setting a picture on the sprite turns it into a picture
    // sprite and drops its text.
    t.setText(QStringLiteral("标题"));
    const int title = canvas.createSprite(t, 0, 0);
    canvas.setSpritePicture(title, filled(15, 15, kBlue));
    QCOMPARE(canvas.getSpriteText(title), QString());
    QCOMPARE(canvas.spriteWidth(title), 15);
    QVERIFY(!canvas.sprite(title)->isText());
}

void SpriteCanvasTest::idsAreNeverGivenTwice()
{
    SpriteCanvas canvas;
    const SpriteTemplate t = pictureTemplate(4, 4, kRed);
    const int kept = canvas.createSprite(t, 0, 0);
    QSet<int> seen{kept};
    // One slot used over and over, as the category bar does with its hover marker, well past
    // the number of generations an id can tell apart.
    for (int i = 0; i < 5000; ++i) {
        const int id = canvas.createSprite(t, i, 0);
        // Ids are always positive; 0 and negative values are used elsewhere as ids that never
        // exist.
        QVERIFY(id > 0);
        QVERIFY2(!seen.contains(id), qPrintable(QString::number(id)));
        seen.insert(id);
        canvas.destroySprite(id);
        QVERIFY(!canvas.spriteExists(id));
    }
    QVERIFY(canvas.spriteExists(kept));
    // Only the first sprite is still alive after all the cycles.
    QCOMPARE(canvas.spriteCount(), 1);
}

void SpriteCanvasTest::goneSpritesAreIgnored()
{
    SpriteCanvas canvas;
    const SpriteTemplate t = pictureTemplate(10, 10, kRed);
    const int gone = canvas.createSprite(t, 1, 2);
    canvas.destroySprite(gone);
    const int fresh = canvas.createSprite(t, 30, 40); // may take the freed place
    QVERIFY(fresh != gone);

    // Every call on a destroyed id must change nothing, including the sprite that may now sit in
    // its old place.
    canvas.destroySprite(gone);
    canvas.moveSprite(gone, 0, 0);
    canvas.setSpriteText(gone, QStringLiteral("x"));
    canvas.setSpritePicture(gone, filled(2, 2, kBlue));
    canvas.setHeading(gone, 90);
    canvas.advance(gone, 5);
    // Queries on a dead, zero, negative or never-issued id all answer with zero, an empty text or
    // nullptr.
    for (const int id : {gone, 0, -1, 12345678}) {
        QVERIFY(!canvas.spriteExists(id));
        QCOMPARE(canvas.spriteLeft(id), 0);
        QCOMPARE(canvas.spriteTop(id), 0);
        QCOMPARE(canvas.spriteWidth(id), 0);
        QCOMPARE(canvas.spriteHeight(id), 0);
        QCOMPARE(canvas.getSpriteText(id), QString());
        QCOMPARE(canvas.sprite(id), nullptr);
    }
    QVERIFY(canvas.spriteExists(fresh));
    // The sprite made after the destruction keeps its own place and size despite the calls on the
    // old id.
    QCOMPARE(QRect(canvas.spriteLeft(fresh), canvas.spriteTop(fresh), canvas.spriteWidth(fresh),
                   canvas.spriteHeight(fresh)),
             QRect(30, 40, 10, 10));
}

void SpriteCanvasTest::destroyAllSprites()
{
    Canvas c;
    QList<int> before;
    for (int i = 0; i < 5; ++i)
        before << c.canvas.createSprite(pictureTemplate(20, 20, kRed, i % 3), 10, 10);
    c.canvas.destroyAllSprites();
    QCOMPARE(c.canvas.spriteCount(), 0);
    for (const int id : before)
        QVERIFY(!c.canvas.spriteExists(id));
    QCOMPARE(c.at(15, 15), kBackground);
    c.canvas.destroyAllSprites(); // nothing left to destroy

    // The canvas is as good as new: fresh ids, creation order is paint order again.
    const int red = c.canvas.createSprite(pictureTemplate(20, 20, kRed), 10, 10);
    const int blue = c.canvas.createSprite(pictureTemplate(20, 20, kBlue), 20, 20);
    QVERIFY(!before.contains(red) && !before.contains(blue));
    QCOMPARE(c.canvas.spriteCount(), 2);
    QCOMPARE(c.at(15, 15), kRed);
    QCOMPARE(c.at(25, 25), kBlue);
}

void SpriteCanvasTest::headingAndAdvance_data()
{
    // Heading in degrees clockwise from up. Because y grows downwards, up is -y: 0 moves up, 90
    // right, 180 down and 270 left; 360 acts as 0.
    QTest::addColumn<int>("heading");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("up") << 0 << 21 << QPoint(0, -21);
    QTest::newRow("down") << 180 << 21 << QPoint(0, 21);
    QTest::newRow("right") << 90 << 10 << QPoint(10, 0);
    QTest::newRow("left") << 270 << 10 << QPoint(-10, 0);
    // A negative distance moves against the heading, so at 180 it moves up.
    QTest::newRow("down, backwards") << 180 << -7 << QPoint(0, -7);
    // Ten pixels at 45°: 10 · sin 45° ≈ 7.07, so the step is (7, -7) in whole pixels.
    QTest::newRow("diagonal") << 45 << 10 << QPoint(7, -7);
    QTest::newRow("full turn") << 360 << 3 << QPoint(0, -3);
}

void SpriteCanvasTest::headingAndAdvance()
{
    QFETCH(int, heading);
    QFETCH(int, pixels);
    QFETCH(QPoint, by);
    SpriteCanvas canvas;
    const int id = canvas.createSprite(pictureTemplate(16, 16, kRed), 5, 100);
    canvas.setHeading(id, heading);
    canvas.advance(id, pixels);
    QCOMPARE(QPoint(canvas.spriteLeft(id), canvas.spriteTop(id)), QPoint(5, 100) + by);
    canvas.advance(id, pixels); // the heading stays
    QCOMPARE(QPoint(canvas.spriteLeft(id), canvas.spriteTop(id)), QPoint(5, 100) + 2 * by);
}

void SpriteCanvasTest::laterAndHigherLayersPaintAbove_data()
{
    // Layers are compared first; within one layer, the sprite created later lies above. A negative
    // layer lies below layer 0.
    QTest::addColumn<int>("firstLayer");
    QTest::addColumn<int>("secondLayer");
    QTest::addColumn<bool>("secondOnTop");
    QTest::newRow("same layer: later on top") << 0 << 0 << true;
    QTest::newRow("later in a higher layer") << 1 << 2 << true;
    QTest::newRow("later in a lower layer") << 2 << 1 << false;
    QTest::newRow("negative layer") << 0 << -1 << false;
}

void SpriteCanvasTest::laterAndHigherLayersPaintAbove()
{
    QFETCH(int, firstLayer);
    QFETCH(int, secondLayer);
    QFETCH(bool, secondOnTop);
    Canvas c;
    // The two sprites overlap in the square from 20 to 29. (15, 15) lies only in the first, (35,
    // 35) only in the second, and (25, 25) in both.
    const int first = c.canvas.createSprite(pictureTemplate(20, 20, kRed, firstLayer), 10, 10);
    const int second = c.canvas.createSprite(pictureTemplate(20, 20, kBlue, secondLayer), 20, 20);
    QCOMPARE(c.at(15, 15), kRed);
    QCOMPARE(c.at(35, 35), kBlue);
    QCOMPARE(c.at(25, 25), secondOnTop ? kBlue : kRed);
    // Hit testing agrees with the painting order, so it reports the sprite that is drawn at that
    // point.
    QCOMPARE(c.canvas.spriteAt({25, 25}), secondOnTop ? second : first);
    // Moving does not change the order.
    c.canvas.moveSprite(first, 21, 21);
    QCOMPARE(c.at(25, 25), secondOnTop ? kBlue : kRed);
}

// The category bar: cell backgrounds in layer 0 and icons in layer 2 are made first; the hover
// marker, made later in layer 1, comes between them, over and over again.
void SpriteCanvasTest::categoryCellLayers()
{
    Canvas c;
    const int background = c.canvas.createSprite(pictureTemplate(31, 39, kRed, 0), 0, 0);
    c.canvas.createSprite(pictureTemplate(16, 16, kGreen, 2), 8, 12);
    for (int i = 0; i < 3; ++i) {
        // Each new marker is created after the icon but, in layer 1, it still lies below the icon
        // in layer 2.
        const int marker = c.canvas.createSprite(pictureTemplate(31, 39, kBlue, 1), 0, 0);
        QCOMPARE(c.at(2, 2), kBlue);
        QCOMPARE(c.at(10, 14), kGreen);
        c.canvas.destroySprite(marker);
        QCOMPARE(c.at(2, 2), kRed);
    }
    c.canvas.destroySprite(background);
    // With the background gone, a layer-1 sprite made last still stays under the icon.
    c.canvas.createSprite(pictureTemplate(31, 39, kBlue, 1), 0, 0);
    QCOMPARE(c.at(2, 2), kBlue);
    QCOMPARE(c.at(10, 14), kGreen);
}

void SpriteCanvasTest::spritesOutsideAreClipped()
{
    Canvas c(40, 40);
    const SpriteTemplate red = pictureTemplate(16, 16, kRed);
    // This sprite covers -8..7 on both axes, so only its 8 × 8 lower-right part is inside the
    // canvas.
    c.canvas.createSprite(red, -8, -8);
    // This sprite covers 30..45 by 35..50, so the visible part is 30..39 by 35..39; (29, 39) lies
    // just left of it.
    c.canvas.createSprite(red, 30, 35);
    const int far = c.canvas.createSprite(red, -100, 500);
    const QImage image = c.canvas.grab().toImage();
    QCOMPARE(image.size(), QSize(40, 40));
    QCOMPARE(image.pixelColor(0, 0), kRed);
    QCOMPARE(image.pixelColor(7, 7), kRed);
    QCOMPARE(image.pixelColor(8, 8), kBackground);
    QCOMPARE(image.pixelColor(39, 39), kRed);
    QCOMPARE(image.pixelColor(29, 39), kBackground);
    // Never refused or moved back.
    QVERIFY(c.canvas.spriteExists(far));
    QCOMPARE(c.canvas.spriteLeft(far), -100);
    QCOMPARE(c.canvas.spriteTop(far), 500);
}

void SpriteCanvasTest::layerClipHidesAndSkipsSprites()
{
    Canvas c(40, 40);
    const int low = c.canvas.createSprite(pictureTemplate(20, 20, kRed, 0), 0, 0);
    const int high = c.canvas.createSprite(pictureTemplate(10, 10, kBlue, 3), 30, 0);
    // Layer 0 is drawn only in rows 8 to 39. Pixel (5, 7) lies inside the red sprite but above the
    // clip, so it shows the background.
    c.canvas.setLayerClip(0, QRect(0, 8, 40, 32));
    c.canvas.setLayerClip(3, QRect()); // no clip: the canvas alone

    QImage image = c.canvas.grab().toImage();
    QCOMPARE(image.pixelColor(5, 7), kBackground);
    QCOMPARE(image.pixelColor(5, 8), kRed);
    QCOMPARE(image.pixelColor(35, 2), kBlue);
    // Hit testing honours the clip too: nothing is reported where the clipped sprite is hidden.
    QCOMPARE(c.canvas.spriteAt({5, 7}), 0);
    QCOMPARE(c.canvas.spriteAt({5, 8}), low);
    QCOMPARE(c.canvas.spriteAt({35, 2}), high);

    c.canvas.setLayerClip(0, QRect());
    image = c.canvas.grab().toImage();
    QCOMPARE(image.pixelColor(5, 0), kRed);
    QCOMPARE(c.canvas.spriteAt({5, 0}), low);
}

void SpriteCanvasTest::underlineRunsUnderTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << QStringLiteral("我的电脑");
    QTest::newRow("mixed") << QStringLiteral("Kandrelo 快捷方式 ..");
}

// The hovered title's underline: one unbroken line from the text's first pixel to its last.
void SpriteCanvasTest::underlineRunsUnderTheWholeText()
{
    QFETCH(QString, text);
    Canvas c(240, 40);
    QFont font(QStringLiteral("宋体"), 9);
    font.setUnderline(true);
    SpriteTemplate t;
    t.setFont(font);
    t.setTextColour(kRed);
    t.setText(text);
    const int id = c.canvas.createSprite(t, 10, 10);
    const QRect r(10, 10, c.canvas.spriteWidth(id), c.canvas.spriteHeight(id));
    const QImage image = c.canvas.grab().toImage();
    // Counts rows where every pixel across the sprite's width is red. Glyph ink alone leaves gaps
    // in a row, so a full row is the underline.
    int fullRows = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool full = true;
        for (int x = r.left(); x <= r.right() && full; ++x)
            full = image.pixelColor(x, y) == kRed;
        fullRows += full ? 1 : 0;
    }
    QVERIFY(fullRows >= 1);
    // Nothing of it reaches left of the text.
    for (int y = 0; y < image.height(); ++y)
        QCOMPARE(image.pixelColor(r.left() - 1, y), kBackground);
}

void SpriteCanvasTest::backgroundAndIconTransparency()
{
    Canvas c(40, 40);
    // The 20 × 40 picture covers x 0..19 at the left, and the background colour shows to the right
    // of it.
    c.canvas.setBackgroundPicture(filled(20, 40, kGreen)); // over the colour, at the left

    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter(&icon).fillRect(8, 0, 8, 16, kRed); // left half transparent
    // The blue sprite is made before the icon, so it lies under the icon's transparent half at
    // 12..19 by 18..25.
    c.canvas.createSprite(pictureTemplate(8, 8, kBlue), 12, 18);
    SpriteTemplate t;
    t.setPicture(icon);
    c.canvas.createSprite(t, 12, 10);

    const QImage image = c.canvas.grab().toImage();
    QCOMPARE(image.pixelColor(4, 30), kGreen);
    QCOMPARE(image.pixelColor(35, 30), kBackground);
    // Icon x = 2 is transparent, and canvas x = 14 lies on the picture; (24, 12) is icon x = 12,
    // in its red half.
    QCOMPARE(image.pixelColor(14, 12), kGreen); // through the icon to the background picture
    QCOMPARE(image.pixelColor(14, 20), kBlue);  // through the icon to the sprite below
    QCOMPARE(image.pixelColor(24, 12), kRed);
}

void SpriteCanvasTest::textHasNoBackground()
{
    Canvas c(80, 80);
    SpriteTemplate t;
    t.setFont(testFont(60));
    t.setTextColour(kRed);
    t.setText(QStringLiteral("."));
    const int id = c.canvas.createSprite(t, 5, 5);

    const QImage image = c.canvas.grab().toImage();
    // The corner of the text box holds no ink, so no fill is painted behind the text.
    QCOMPARE(image.pixelColor(5, 5), kBackground);
    bool inked = false;
    for (int y = 5; y < 5 + c.canvas.spriteHeight(id) && !inked; ++y)
        for (int x = 5; x < 5 + c.canvas.spriteWidth(id) && !inked; ++x)
            inked = image.pixelColor(x, y) == kRed;
    QVERIFY(inked);
}

void SpriteCanvasTest::textInkStaysWithinPaintBounds_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    // Italic overhang, bold strokes, descenders, underlines and accents are cases where ink may
    // reach past the advance-by-height box.
    QFont italic = testFont(40);
    italic.setItalic(true);
    QFont bold = testFont(40);
    bold.setBold(true);
    QFont title(QStringLiteral("宋体"), 9);
    title.setUnderline(true);
    QTest::newRow("italic") << italic << QStringLiteral("fjf");
    QTest::newRow("bold") << bold << QStringLiteral("Wj_汉");
    QTest::newRow("underlined title") << title << QStringLiteral("我的电脑");
    QTest::newRow("accents") << testFont(30) << QStringLiteral("ÅÇ");
}

// Repaints cover a sprite's paint bounds only; ink outside them would be left behind by a move.
void SpriteCanvasTest::textInkStaysWithinPaintBounds()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    Canvas c(200, 120);
    SpriteTemplate t;
    t.setFont(font);
    t.setTextColour(kRed);
    t.setText(text);
    const int id = c.canvas.createSprite(t, 40, 30);
    // Paint bounds may be larger than the sprite's width and height. Every non-background pixel
    // anywhere in the image must lie inside them, and at least one must be inked so that the check
    // is not empty.
    const QRect bounds = c.canvas.sprite(id)->paintBounds();
    const QImage image = c.canvas.grab().toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == kBackground)
                continue;
            ++inked;
            QVERIFY2(bounds.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(inked > 0);
}

void SpriteCanvasTest::frames_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("corner");
    QTest::newRow("frame, square corners") << false << 0;
    QTest::newRow("frame, round corners") << false << 8;
    QTest::newRow("filled, round corners") << true << 8;
    QTest::newRow("filled, square corners") << true << 0;
}

void SpriteCanvasTest::frames()
{
    QFETCH(bool, filled);
    QFETCH(int, corner);
    Canvas c;
    c.canvas.setPenColour(kRed);
    c.canvas.setBrushColour(kGreen);
    c.canvas.setBrushStyle(filled ? SpriteCanvas::BrushStyle::Solid
                                  : SpriteCanvas::BrushStyle::None);
    // Corners are given bottom-right first, yet the frame spans x 10..40 and y 5..30 with both
    // edges drawn.
    c.canvas.drawRoundRect(40, 30, 10, 5, corner, corner); // corners in any order

    const QImage image = c.canvas.grab().toImage();
    for (const QPoint edge : {QPoint(10, 17), QPoint(40, 17), QPoint(25, 5), QPoint(25, 30)})
        QCOMPARE(image.pixelColor(edge), kRed);
    for (const QPoint outside : {QPoint(9, 17), QPoint(41, 17), QPoint(25, 4), QPoint(25, 31)})
        QCOMPARE(image.pixelColor(outside), kBackground);
    // (25, 17) is the middle; the brush fills it only when its style is Solid.
    QCOMPARE(image.pixelColor(25, 17), filled ? kGreen : kBackground);
    // The corner pixel (10, 5) is cut away by a radius of 8 and drawn with square corners.
    QCOMPARE(image.pixelColor(10, 5), corner > 0 ? kBackground : kRed);

    // The drawing properties stay with the canvas.
    QCOMPARE(c.canvas.penColour(), kRed);
    QCOMPARE(c.canvas.brushColour(), kGreen);
}

void SpriteCanvasTest::linesLieBelowSpritesUntilCleared()
{
    Canvas c;
    c.canvas.setPenColour(kRed);
    c.canvas.drawLine(2, 5, 50, 5);
    c.canvas.drawLine(20, 40, 20, 10);
    const int sprite = c.canvas.createSprite(pictureTemplate(10, 10, kBlue), 30, 0);

    QImage image = c.canvas.grab().toImage();
    // Both ends of a line are drawn, and a line given bottom-up covers the same pixels.
    for (const QPoint on :
         {QPoint(2, 5), QPoint(20, 5), QPoint(50, 5), QPoint(20, 10), QPoint(20, 40)})
        QCOMPARE(image.pixelColor(on), kRed);
    for (const QPoint off : {QPoint(1, 5), QPoint(51, 5), QPoint(20, 9), QPoint(20, 41)})
        QCOMPARE(image.pixelColor(off), kBackground);
    // The sprite at 30..39 lies over the horizontal line.
    QCOMPARE(image.pixelColor(35, 5), kBlue);

    // Clearing removes the lines but neither the sprites nor their places.
    c.canvas.clearDrawing();
    image = c.canvas.grab().toImage();
    QCOMPARE(image.pixelColor(20, 5), kBackground);
    QCOMPARE(image.pixelColor(20, 30), kBackground);
    QCOMPARE(image.pixelColor(35, 5), kBlue);
    QVERIFY(c.canvas.spriteExists(sprite));
}

void SpriteCanvasTest::dottedPenLeavesGaps()
{
    Canvas c;
    c.canvas.setPenColour(kRed);
    c.canvas.setPenStyle(SpriteCanvas::PenStyle::Dotted);
    c.canvas.drawRoundRect(5, 5, 45, 30, 2, 2);
    c.canvas.setPenStyle(SpriteCanvas::PenStyle::Solid);
    c.canvas.drawLine(5, 50, 45, 50);

    const QImage image = c.canvas.grab().toImage();
    int dotted = 0;
    int solid = 0;
    // Thirty pixels on each line. A dotted top edge must have between 6 and 24 red pixels; the
    // solid line must have all 30.
    for (int x = 10; x < 40; ++x) {
        dotted += image.pixelColor(x, 5) == kRed;
        solid += image.pixelColor(x, 50) == kRed;
    }
    QVERIFY2(dotted > 5 && dotted < 25, qPrintable(QString::number(dotted)));
    QCOMPARE(solid, 30);
}

void SpriteCanvasTest::changesRepaintOnlyTheirExtent()
{
    SpriteCanvas canvas;
    canvas.resize(200, 200);
    // Real paint events need a shown, exposed window; the processEvents call flushes the paints
    // from showing it before recording starts.
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QCoreApplication::processEvents();
    PaintRecorder recorder(&canvas);
    // Clears the region, runs the change, and lets the queued paints arrive, so each result holds
    // only what that change repainted.
    const auto paintedBy = [&](const auto &change) {
        recorder.painted = QRegion();
        change();
        QCoreApplication::processEvents();
        return recorder.painted;
    };

    const SpriteTemplate icon = pictureTemplate(10, 10, kRed);
    int id = 0;
    QCOMPARE(paintedBy([&] { id = canvas.createSprite(icon, 20, 20); }), QRegion(20, 20, 10, 10));
    // A move repaints both the old rectangle and the new one.
    QCOMPARE(paintedBy([&] { canvas.moveSprite(id, 100, 120); }),
             QRegion(20, 20, 10, 10) + QRegion(100, 120, 10, 10));
    // Rectangles at y 120 and y 125 overlap, so their union is a single 10 × 15 area.
    QCOMPARE(paintedBy([&] { canvas.moveSprite(id, 100, 125); }), QRegion(100, 120, 10, 15));
    QCOMPARE(paintedBy([&] { canvas.moveSprite(id, 100, 125); }), QRegion());
    // A one-pixel margin around the line: x 4..41 and y 149..151.
    QCOMPARE(paintedBy([&] { canvas.drawLine(5, 150, 40, 150); }), QRegion(4, 149, 38, 3));
    QCOMPARE(paintedBy([&] { canvas.destroySprite(id); }), QRegion(100, 125, 10, 10));
    // Text set on a destroyed id repaints nothing.
    QCOMPARE(paintedBy([&] { canvas.setSpriteText(id, QStringLiteral("gone")); }), QRegion());
}

void SpriteCanvasTest::clickReportsTheTopmostSprite_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    // a: (10, 10) 20 × 20; b, made later: (20, 20) 20 × 20; c: (-5, -5) 10 × 10.
    QTest::newRow("a alone") << QPoint(15, 15) << QStringLiteral("a");
    QTest::newRow("a and b: b is later") << QPoint(25, 25) << QStringLiteral("b");
    QTest::newRow("b's corner") << QPoint(20, 20) << QStringLiteral("b");
    // a covers 10..29 on both axes; b starts at 20, so y = 19 lies outside it.
    QTest::newRow("a's last pixel, outside b") << QPoint(29, 19) << QStringLiteral("a");
    QTest::newRow("b alone") << QPoint(39, 39) << QStringLiteral("b");
    QTest::newRow("just past b") << QPoint(40, 39) << QString();
    // c covers -5..4, so the canvas's own (0, 0) falls on it.
    QTest::newRow("c, partly outside") << QPoint(0, 0) << QStringLiteral("c");
    QTest::newRow("c's last pixel") << QPoint(4, 4) << QStringLiteral("c");
    QTest::newRow("nothing") << QPoint(70, 10) << QString();
}

void SpriteCanvasTest::clickReportsTheTopmostSprite()
{
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    QWidget window;
    window.resize(160, 120);
    auto *canvas = new SpriteCanvas(&window);
    // The canvas sits at (30, 20) inside the window, so clicks go to canvas->pos() + at in window
    // coordinates.
    canvas->setGeometry(30, 20, 100, 80);
    QHash<int, QString> names;
    names.insert(canvas->createSprite(pictureTemplate(20, 20, kRed), 10, 10), QStringLiteral("a"));
    names.insert(canvas->createSprite(pictureTemplate(20, 20, kBlue), 20, 20), QStringLiteral("b"));
    names.insert(canvas->createSprite(pictureTemplate(10, 10, kGreen), -5, -5),
                 QStringLiteral("c"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy clicked(canvas, &SpriteCanvas::spriteClicked);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, canvas->pos() + at);
    if (expected.isEmpty()) {
        QCOMPARE(clicked.count(), 0);
    } else {
        QCOMPARE(clicked.count(), 1);
        // The signal's first argument is the id of the sprite that was hit.
        QCOMPARE(names.value(clicked.at(0).at(0).toInt()), expected);
    }
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, canvas->pos() + at);
    QCOMPARE(clicked.count(), expected.isEmpty() ? 0 : 1); // a right click is no sprite click
}

void SpriteCanvasTest::clickAfterTheReleaseHandlerDestroyedTheSprites()
{
    SpriteCanvas canvas;
    canvas.resize(100, 100);
    canvas.createSprite(pictureTemplate(20, 20, kRed), 10, 10);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    // The release handler empties the canvas. Although the press landed on the sprite at 10..29,
    // no spriteClicked may be emitted for it afterwards.
    connect(&canvas, &SpriteCanvas::leftButtonUp, &canvas, &SpriteCanvas::destroyAllSprites);
    QSignalSpy clicked(&canvas, &SpriteCanvas::spriteClicked);
    QTest::mouseClick(canvas.windowHandle(), Qt::LeftButton, {}, QPoint(15, 15));
    QCOMPARE(clicked.count(), 0);
}

void SpriteCanvasTest::buttonsAndMovesInCanvasCoordinates()
{
    QWidget window;
    window.resize(200, 150);
    auto *canvas = new SpriteCanvas(&window);
    canvas->setGeometry(30, 20, 100, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *w = window.windowHandle();
    const QPoint origin = canvas->pos();

    QSignalSpy pointer(canvas, &SpriteCanvas::pointerMoved);
    QSignalSpy mouse(canvas, &SpriteCanvas::mouseMoved);
    QSignalSpy leftDown(canvas, &SpriteCanvas::leftButtonDown);
    QSignalSpy leftUp(canvas, &SpriteCanvas::leftButtonUp);
    QSignalSpy rightDown(canvas, &SpriteCanvas::rightButtonDown);
    QSignalSpy rightUp(canvas, &SpriteCanvas::rightButtonUp);
    // Reads the x and y arguments of one emission, by default the latest one.
    const auto xy = [](const QSignalSpy &spy, int i = -1) {
        const QList<QVariant> args = spy.at(i < 0 ? spy.count() - 1 : i);
        return QPoint(args.at(0).toInt(), args.at(1).toInt());
    };

    QTest::mouseMove(w, origin + QPoint(7, 9));
    QCOMPARE(pointer.count(), 1);
    QCOMPARE(xy(pointer), QPoint(7, 9));
    QCOMPARE(mouse.count(), 1);
    QCOMPARE(xy(mouse), QPoint(7, 9));
    // Moves that land outside the canvas, with no button held, emit nothing.
    QTest::mouseMove(w, QPoint(5, 5)); // over the window, off the canvas
    QCOMPARE(pointer.count(), 1);

    // A drag reports positions beyond the canvas's edges.
    QTest::mousePress(w, Qt::LeftButton, {}, origin + QPoint(50, 40));
    QCOMPARE(xy(leftDown), QPoint(50, 40));
    // With the left button held, positions are still reported beyond the canvas's edges, including
    // a negative x and a y past its height of 80.
    QTest::mouseMove(w, origin + QPoint(-10, 90));
    QCOMPARE(xy(pointer), QPoint(-10, 90));
    QTest::mouseRelease(w, Qt::LeftButton, {}, origin + QPoint(-10, 90));
    QCOMPARE(leftUp.count(), 1);
    QCOMPARE(xy(leftUp), QPoint(-10, 90));

    QTest::mousePress(w, Qt::RightButton, {}, origin + QPoint(3, 70));
    QTest::mouseRelease(w, Qt::RightButton, {}, origin + QPoint(4, 71));
    QCOMPARE(rightDown.count(), 1);
    // Press and release positions are reported separately, and the right button leaves the
    // left-button counts unchanged.
    QCOMPARE(xy(rightDown), QPoint(3, 70));
    QCOMPARE(rightUp.count(), 1);
    QCOMPARE(xy(rightUp), QPoint(4, 71));
    QCOMPARE(leftDown.count(), 1);
    QCOMPARE(leftUp.count(), 1);
}

void SpriteCanvasTest::wheelAddsUpToWholeSteps_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("steps");
    // Deltas are vertical angle deltas, where 120 is one notch. They add up, each whole step is
    // emitted, and any remainder carries over to the next event.
    QTest::newRow("one notch towards the user") << QList<int>{-120} << QList<int>{-1};
    QTest::newRow("one notch away") << QList<int>{120} << QList<int>{1};
    QTest::newRow("two notches at once") << QList<int>{240} << QList<int>{2};
    QTest::newRow("half notches") << QList<int>{60, 60} << QList<int>{1};
    // 60 - 60 adds up to 0, then +120 makes one step.
    QTest::newRow("back and forth") << QList<int>{60, -60, 120} << QList<int>{1};
    // -90 emits nothing; -180 emits -1 and keeps -60; the last -60 brings it to -120 and emits a
    // second -1.
    QTest::newRow("fine wheel") << QList<int>{-90, -90, -60} << QList<int>{-1, -1};
    QTest::newRow("sideways only") << QList<int>{0} << QList<int>{};
}

void SpriteCanvasTest::wheelAddsUpToWholeSteps()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, steps);
    SpriteCanvas canvas;
    canvas.resize(100, 100);
    QSignalSpy wheel(&canvas, &SpriteCanvas::wheel);
    for (const int delta : deltas) {
        // A zero in the data stands for a sideways turn, (120, 0), which must emit no step.
        const QPoint angle = delta == 0 ? QPoint(120, 0) : QPoint(0, delta);
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the canvas need not be shown.
        QApplication::sendEvent(&canvas, &event);
    }
    QList<int> emitted;
    for (const QList<QVariant> &args : wheel)
        emitted << args.at(0).toInt();
    QCOMPARE(emitted, steps);
}

QTEST_MAIN(SpriteCanvasTest)
#include "sprite_canvas_test.moc"
