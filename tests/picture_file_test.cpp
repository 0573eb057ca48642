// Icon files are decoded by the program itself; Qt's ICO plug-in is the reference its pictures
// are checked against, and damaged files must neither be read out of bounds nor lose the
// picture Qt's reader can still give.
#include "platform/picture_file.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (8 * i) & 0xff));
}

// A picture of 13 x 7 pixels (rows and masks both need padding) with a transparent corner, a
// half-transparent pixel, and colours from a small palette, so every depth can hold it.
const QList<QRgb> kPalette{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 30, 40), qRgb(20, 160, 60),
                           qRgb(30, 60, 220), qRgb(240, 200, 10), qRgb(90, 90, 90), qRgb(10, 200, 200)};

QImage sample(int colours, bool halfTransparent)
{
    QImage image(13, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, kPalette[(x + 3 * y) % colours]);
    image.setPixel(0, 0, 0);
    image.setPixel(12, 6, 0);
    if (halfTransparent)
        image.setPixel(5, 3, qRgba(200, 30, 40, 128));
    return image;
}

// One bitmap picture as an icon file stores it: the header, the palette, the colour rows at the
// depth asked (bottom-up, four-byte rows) and the mask of the transparent pixels.
QByteArray bitmapPicture(const QImage &image, int depth, bool withAlpha = true)
{
    const int w = image.width(), h = image.height();
    const QList<QRgb> palette = depth <= 8 ? kPalette.mid(0, 1 << depth) : QList<QRgb>();
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, quint16(depth));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    put32(out, quint32(palette.size()));
    put32(out, 0);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    const int stride = (w * depth + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            if (depth >= 24) {
                const int at = x * depth / 8;
                row[at] = char(qBlue(c));
                row[at + 1] = char(qGreen(c));
                row[at + 2] = char(qRed(c));
                if (depth == 32)
                    row[at + 3] = char(withAlpha ? qAlpha(c) : 0);
            } else {
                const int index = std::max(0, int(palette.indexOf(qRgb(qRed(c), qGreen(c), qBlue(c)))));
                const int perByte = 8 / depth;
                row[x / perByte] = char(row[x / perByte] | index << (8 - depth * (x % perByte + 1)));
            }
        }
        out += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
        out += row;
    }
    return out;
}

QByteArray pngPicture(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return out;
}

QByteArray iconFile(const QList<QByteArray> &pictures, const QList<QSize> &sizes)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(pictures.size()));
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        out.append(char(sizes[i].width() & 0xff));
        out.append(char(sizes[i].height() & 0xff));
        out.append('\0');
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(pictures[i].size()));
        put32(out, offset);
        offset += quint32(pictures[i].size());
    }
    for (const QByteArray &picture : pictures)
        out += picture;
    return out;
}

// Pixels compared as shown: every fully transparent pixel is the same.
QImage shown(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(out.pixel(x, y)) == 0)
                out.setPixel(x, y, 0);
    return out;
}

// The same pixels as shown, give or take the rounding of Qt's reader, which premultiplies
// half-transparent colours and takes them back.
bool alike(const QImage &a, const QImage &b)
{
    const QImage x = shown(a), y = shown(b);
    if (x.size() != y.size())
        return false;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            for (int shift : {0, 8, 16, 24})
                if (std::abs(int(p >> shift & 0xff) - int(q >> shift & 0xff)) > 1) {
                    qWarning("pixel %d,%d: %08x against %08x", column, row, p, q);
                    return false;
                }
        }
    return true;
}

QList<QImage> readByQt(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "ico");
    QList<QImage> pictures;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (i > 0)
            reader.jumpToImage(i);
        pictures.append(reader.read());
    }
    return pictures;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class PictureFileTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesAsQtsReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QImage full = sample(8, true), opaque = sample(8, false);
        const QSize size(13, 7);
        QTest::newRow("32-bit with alpha") << iconFile({bitmapPicture(full, 32)}, {size});
        QTest::newRow("8-bit palette") << iconFile({bitmapPicture(opaque, 8)}, {size});
        QTest::newRow("4-bit palette") << iconFile({bitmapPicture(opaque, 4)}, {size});
        QTest::newRow("1-bit palette") << iconFile({bitmapPicture(sample(2, false), 1)}, {size});
        QTest::newRow("PNG") << iconFile({pngPicture(full)}, {size});
        QTest::newRow("several, mixed")
            << iconFile({bitmapPicture(opaque, 4), pngPicture(full.scaled(26, 14)), bitmapPicture(full, 32)},
                        {size, QSize(26, 14), size});
        QFile shipped(QStringLiteral(":/builtin/Folder.ico"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("the folder icon the program ships") << shipped.readAll();
    }

    void decodesAsQtsReaderDoes()
    {
        QFETCH(QByteArray, file);
        const QList<QImage> ours = platform::decodeIconFile(file);
        const QList<QImage> qts = readByQt(file);
        QCOMPARE(ours.size(), qts.size());
        for (int i = 0; i < ours.size(); ++i) {
            QCOMPARE(ours[i].size(), qts[i].size());
            QVERIFY(alike(ours[i], qts[i]));
        }
    }

    // Pictures without alpha say with the mask what is transparent: 24-bit ones, and older 32-bit
    // ones that leave the alpha at zero. Qt's reader shows the masked pixels of a 24-bit picture
    // black.
    void takesTheMaskWhereThereIsNoAlpha_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("24-bit") << 24;
        QTest::newRow("32-bit, alpha zero") << 32;
    }

    void takesTheMaskWhereThereIsNoAlpha()
    {
        QFETCH(int, depth);
        const QImage image = sample(8, false);
        const QList<QImage> pictures =
            platform::decodeIconFile(iconFile({bitmapPicture(image, depth, false)}, {image.size()}));
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(shown(pictures[0]), shown(image));
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QImage image = sample(8, true);
        const QByteArray good = iconFile({bitmapPicture(image, 32)}, {image.size()});
        const auto patched = [&good](int at, QByteArray bytes) {
            QByteArray file = good;
            file.replace(at, bytes.size(), bytes);
            return file;
        };
        const qsizetype header = 6 + 16;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no pictures") << patched(4, QByteArray(2, '\0'));
        QTest::newRow("more entries than the file holds") << patched(4, QByteArray("\xff\x00", 2));
        QTest::newRow("a cursor of a bitmap file") << patched(2, QByteArray("\x03\x00", 2));
        QTest::newRow("offset past the end") << patched(6 + 12, QByteArray("\xff\xff\xff\x7f", 4));
        QTest::newRow("size past the end") << patched(6 + 8, QByteArray("\xff\xff\xff\xff", 4));
        QTest::newRow("cut in the rows") << good.left(header + 40 + 13 * 4 * 3);
        QTest::newRow("zero width") << patched(header + 4, QByteArray(4, '\0'));
        QTest::newRow("negative width") << patched(header + 4, QByteArray("\xf3\xff\xff\xff", 4));
        QTest::newRow("huge height") << patched(header + 8, QByteArray("\x00\x00\x00\x40", 4));
        QTest::newRow("16-bit colours") << patched(header + 14, QByteArray("\x10\x00", 2));
        QTest::newRow("compressed") << patched(header + 16, QByteArray("\x01\x00\x00\x00", 4));
        QTest::newRow("header larger than the picture") << patched(header, QByteArray("\x00\x10\x00\x00", 4));
        QTest::newRow("broken PNG") << iconFile({pngPicture(image).left(40)}, {image.size()});
    }

    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QVERIFY(platform::decodeIconFile(file).isEmpty());
    }

    // A file the decoder does not take still gives what Qt's reader makes of it.
    void leavesOtherFilesToQtsReader()
    {
        QTemporaryDir dir;
        const QImage image = sample(8, true);
        const QString pngNamedIco = dir.filePath(QStringLiteral("renamed.ico"));
        writeFile(pngNamedIco, pngPicture(image));
        QVERIFY(platform::decodeIconFile(pngPicture(image)).isEmpty());
        QCOMPARE(shown(platform::readPicture(pngNamedIco, 16)), shown(image));
        QCOMPARE(platform::readPictures(pngNamedIco).size(), 1);
        QVERIFY(platform::readPicture(dir.filePath(QStringLiteral("missing.ico")), 16).isNull());
        QVERIFY(platform::iconPicture(dir.filePath(QStringLiteral("missing.ico")), 16).isNull());
    }

    void choosesThePictureForTheSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sizes.ico"));
        QList<QByteArray> pictures;
        QList<QSize> sizes;
        for (int side : {32, 16, 48, 24}) {
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(qRgb(side, 0, 0));
            pictures.append(pngPicture(image));
            sizes.append(QSize(side, side));
        }
        writeFile(path, iconFile(pictures, sizes));

        QCOMPARE(platform::readPictures(path).value(0).width(), 32); // stored order
        QCOMPARE(platform::readPicture(path, 16).width(), 16);
        QCOMPARE(platform::readPicture(path, 20).width(), 24); // the smallest larger one
        QCOMPARE(platform::readPicture(path, 64).width(), 48); // else the largest
        const QPixmap scaled = platform::iconPicture(path, 20);
        QCOMPARE(scaled.size(), QSize(20, 20));
        QCOMPARE(scaled.toImage().pixelColor(10, 10).red(), 24);
        QCOMPARE(platform::iconPicture(path, 64).size(), QSize(48, 48)); // never blown up

        // Between pictures of one size, the one stored with more colours, wherever it stands.
        const QImage full = sample(8, true);
        const QByteArray few = bitmapPicture(sample(8, false), 4), many = bitmapPicture(full, 32);
        for (const QList<QByteArray> &order : {QList{few, many}, QList{many, few}}) {
            writeFile(path, iconFile(order, {full.size(), full.size()}));
            QCOMPARE(qAlpha(platform::readPicture(path, 13).pixel(5, 3)), 128);
        }

        // On a screen of two pixels per point: the picture of twice the size, still 16 points.
        writeFile(path, iconFile(pictures, sizes));
        const QPixmap sharp = platform::iconPicture(path, 16, 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(16, 16));
        QCOMPARE(sharp.toImage().pixelColor(16, 16).red(), 32);
        const QPixmap largest = platform::iconPicture(path, 32, 2.0);
        QCOMPARE(largest.size(), QSize(48, 48));
        QCOMPARE(largest.deviceIndependentSize(), QSizeF(32, 32));
    }

    // An icon file that names one 1024 x 1024 picture in every one of its 65 535 entries: what
    // is decoded stays within a budget (a few tens of pictures), not 65 535 of 4 MiB each; the
    // picture for a size is still found, decoded once.
    void holdsDecodingToABudget()
    {
        QImage big(1024, 1024, QImage::Format_ARGB32);
        big.fill(qRgb(1, 2, 3));
        const QByteArray png = pngPicture(big);
        constexpr int kEntries = 65535;
        QByteArray file;
        put16(file, 0);
        put16(file, 1);
        put16(file, kEntries);
        for (int i = 0; i < kEntries; ++i) {
            file.append(QByteArray(4, '\0'));
            put16(file, 1);
            put16(file, 32);
            put32(file, quint32(png.size()));
            put32(file, 6 + 16 * kEntries);
        }
        file += png;

        const QList<QImage> pictures = platform::decodePictures(file);
        QVERIFY(!pictures.isEmpty());
        QVERIFY2(pictures.size() <= 16, qPrintable(QString::number(pictures.size())));
        QCOMPARE(platform::decodePicture(file, 16).size(), QSize(1024, 1024));

        // Qt's reader, which takes what the program's decoder does not, is held the same way: the
        // last entry here is a 16-bit bitmap.
        QByteArray qtOnly = file;
        const QByteArray bitmap = bitmapPicture(sample(8, false), 8);
        QByteArray header;
        put32(header, quint32(bitmap.size()));
        put32(header, quint32(qtOnly.size()));
        qtOnly.replace(6 + 16 * (kEntries - 1) + 8, 8, header);
        QByteArray sixteen = bitmap;
        sixteen[14] = 16;
        qtOnly += sixteen;
        QVERIFY(platform::decodeIconFile(qtOnly).isEmpty());
        QVERIFY(platform::decodePictures(qtOnly).size() <= 16);
    }
};

QTEST_MAIN(PictureFileTest)
#include "picture_file_test.moc"
