/*
 * Checks the .ico files in the staged program folder and the drawing program that makes them. The
 * data function lists each shipped icon by name, four category icons by address and every .ico in
 * the lbtb library, each with the width its first image must have. The test function then reads
 * every image of each file through QImageReader and compares QIcon's 16-pixel result with the
 * stored one. A third test runs the drawing program on a fresh folder that already holds user
 * files and an old icon.
 */
#include "store/data_paths.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The icons the build draws into the staged tub/: every one the program reads by name must be
// there and hold a real picture at the sizes it is shown at.
class TubIconsTest final : public QObject
{
    Q_OBJECT

private slots:
    void iconIsDrawnAtEachSize_data();
    void iconIsDrawnAtEachSize();
    void drawingLeavesOtherFilesAlone();
};

namespace {

// Built from a macro the build defines; DataPaths derives every icon path below from this folder.
const QString kStage = QString::fromUtf8(KANDRELO_STAGE_DIR);

// A file that cannot be opened reads as empty bytes, so a missing file fails the comparison with
// its expected contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, because a fresh temporary folder has none of the data or icon
// subfolders; true only when every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

// A drawn icon has a transparent ground and an opaque shape, not a filled or empty square.
bool looksDrawn(const QImage &image)
{
    int opaque = 0, clear = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            opaque += alpha == 255;
            clear += alpha == 0;
        }
    }
    // For a 16-pixel icon the area is 256 and area / 10 is 25, so it needs at least 26 fully
    // opaque pixels and at least one fully clear pixel: a filled square has no clear pixel, and an
    // empty one has no opaque pixel.
    const int area = image.width() * image.height();
    return opaque > area / 10 && clear > 0;
}

} // namespace

void TubIconsTest::iconIsDrawnAtEachSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("firstSize");

    const DataPaths paths(kStage);
    const struct
    {
        const char16_t *name;
        int firstSize;
    } shipped[] = {{u"菜单", 32},     {u"类别", 24},   {u"添加栏目", 24},
                   {u"栏目排序", 24}, {u"url", 32},    {u"MyDocument32", 32},
                   {u"Recycle", 32},  {u"Folder", 32}, {u"kandrelo", 32},
                   {u"computer", 32}, {u"mail", 32},   {u"terminal", 32}};
    // Each row pairs a path from shippedIcon with the width a plain load must return: 32 or 24,
    // depending on where the program shows that icon.
    for (const auto &icon : shipped) {
        const QString name = QString::fromUtf16(icon.name);
        QTest::newRow(qPrintable(name)) << paths.shippedIcon(name) << icon.firstSize;
    }
    // Category icons are named by an address starting with &; categoryIcon turns it into a file
    // path, and these are all first shown at 16 pixels.
    for (const char16_t *address : {u"&desk", u"&MyDocument", u"&inetcpl", u"&Folder"}) {
        const QString text = QString::fromUtf16(address);
        QTest::newRow(qPrintable(text)) << paths.categoryIcon(text) << 16;
    }
    // The rest of the category icon library.
    const QDir library(paths.iconDir() + QStringLiteral("/lbtb"));
    // Found by listing the folder, so a library icon added later is covered without a change to
    // this table.
    for (const QString &file : library.entryList({QStringLiteral("*.ico")}, QDir::Files))
        QTest::newRow(qPrintable(QStringLiteral("lbtb/") + file)) << library.filePath(file) << 16;
}

void TubIconsTest::iconIsDrawnAtEachSize()
{
    QFETCH(QString, path);
    QFETCH(int, firstSize);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("ico"));
    // Exactly five images, which the sorted comparison below then requires to be 16, 24, 32, 48
    // and 64, each once.
    QCOMPARE(reader.imageCount(), 5);
    QImage small;
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        QVERIFY2(looksDrawn(image), qPrintable(QStringLiteral("size %1").arg(image.width())));
        sizes.append(image.width());
        // Kept for the QIcon comparison; a file with two 16-pixel images fails the sorted
        // comparison anyway.
        if (image.width() == 16)
            small = image;
    }
    // A plain load gets the size meant for the icon's place.
    QCOMPARE(sizes.first(), firstSize);
    // Sorted only after the first-size check, because order matters just for the first image.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QList<int>({16, 24, 32, 48, 64}));

    // QIcon shows the 16-pixel drawing itself, not the larger ones shrunk.
    const QIcon icon(path);
    const QImage shown = icon.pixmap(16, 16).toImage();
    QCOMPARE(shown.size(), QSize(16, 16));
    // Both sides are converted to one format, so that differing storage formats alone cannot fail
    // the check; equal pixels then show that QIcon picked the stored 16-pixel image.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             small.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(icon.pixmap(32, 32).size(), QSize(32, 32));
}

void TubIconsTest::drawingLeavesOtherFilesAlone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const DataPaths paths(folder.path());
    const QString record = paths.categoryFile();
    const QString imported = paths.categoryIcon(QStringLiteral("&mine"));
    const QString stale = paths.shippedIcon(QStringLiteral("url"));
    QVERIFY(writeAll(record, "user data"));
    QVERIFY(writeAll(imported, "imported icon"));
    QVERIFY(writeAll(stale, "old"));

    QProcess draw;
    // Given only the icon folder. The record and the imported category icon must come through byte
    // for byte, while the stale shipped icon must be redrawn into a readable image.
    draw.start(QString::fromUtf8(KANDRELO_DRAW_ICONS), {paths.iconDir()});
    // Waits at most a minute, so a stuck drawing program fails the test.
    QVERIFY(draw.waitForFinished(60000));
    QCOMPARE(draw.exitStatus(), QProcess::NormalExit);
    QCOMPARE(draw.exitCode(), 0);

    QCOMPARE(readAll(record), QByteArray("user data"));
    QCOMPARE(readAll(imported), QByteArray("imported icon"));
    // The data folder must hold only lbzl.sjk afterwards.
    QCOMPARE(QDir(paths.dataDir()).entryList(QDir::Files),
             QStringList({QStringLiteral("lbzl.sjk")}));
    QVERIFY(!QImageReader(stale).read().isNull());
    QVERIFY(!QImageReader(paths.shippedIcon(QStringLiteral("菜单"))).read().isNull());
}

QTEST_MAIN(TubIconsTest)
#include "tub_icons_test.moc"
