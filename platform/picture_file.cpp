#include "platform/picture_file.h"

#include "platform/outside_file.h"
#include "platform/svg_check.h"

#include <QBuffer>
#include <QHash>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {

// Larger pictures than these are no icons; Qt's reader still gets them.
constexpr int kLargestSide = 1024;
// What the pictures of one file may take once decoded, all together: a file can name one large
// picture thousands of times over.
constexpr qint64 kDecodedBudget = 64 * 1024 * 1024;

// The largest a vector picture is drawn, whatever size is asked: a section's background fills
// at most this.
constexpr int kLargestSvgSide = 2048;

// More pictures than this in one file are no icon's sizes and depths.
constexpr int kMostPictures = 256;

qint64 decodedBytes(int width, int height)
{
    return qint64(width) * height * 4;
}

quint16 u16(const uchar *p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 u32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// One picture of an icon file, as its own header describes it.
struct IconEntry
{
    const uchar *data = nullptr;
    qsizetype size = 0;
    bool png = false;
    int width = 0, height = 0, depth = 0; // depth: bits per pixel as stored
    int colours = 0;                       // a bitmap's palette entries
};

// What a picture is described as when choosing one for a size.
struct Candidate
{
    int width = 0, height = 0, depth = 0;
};

constexpr uchar kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool startsAsPng(const IconEntry &entry)
{
    return entry.size >= 8 && std::equal(kPngSignature, kPngSignature + 8, entry.data);
}

// A PNG picture's size and depth from its header chunk; false when it has none.
bool describePng(IconEntry &entry)
{
    const uchar *p = entry.data;
    if (entry.size < 33 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    const auto be32 = [](const uchar *q) {
        return quint32(q[0]) << 24 | quint32(q[1]) << 16 | quint32(q[2]) << 8 | quint32(q[3]);
    };
    const quint32 width = be32(p + 16), height = be32(p + 20);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return false;
    // Samples per pixel by colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
    constexpr int kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
    entry.png = true;
    entry.width = int(width);
    entry.height = int(height);
    entry.depth = p[24] * (p[25] < 7 ? kSamples[p[25]] : 1);
    return true;
}

// A bitmap picture: a BITMAPINFOHEADER, the palette, the colour rows and the one-bit mask rows,
// both bottom-up and padded to four bytes, the header's height counting both. False when the
// header is damaged, the picture compressed or of 16 bits, or the colour rows do not fit.
bool describeBitmap(IconEntry &entry)
{
    const uchar *p = entry.data;
    const qsizetype n = entry.size;
    if (n < 40)
        return false;
    const quint32 headerSize = u32(p);
    const auto width = qint32(u32(p + 4)), heightOfBoth = qint32(u32(p + 8));
    const int depth = u16(p + 14);
    if (headerSize < 40 || headerSize > n || width <= 0 || width > kLargestSide || heightOfBoth < 2 ||
        heightOfBoth > 2 * kLargestSide || u32(p + 16) != 0)
        return false;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)
        return false;
    quint32 colours = 0;
    if (depth <= 8) {
        const quint32 most = 1u << depth, used = u32(p + 32);
        colours = used == 0 || used > most ? most : used;
    }
    const int height = heightOfBoth / 2;
    const qsizetype stride = (qsizetype(width) * depth + 31) / 32 * 4;
    if (headerSize + 4 * qsizetype(colours) + stride * height > n)
        return false;
    entry.width = width;
    entry.height = height;
    entry.depth = depth;
    entry.colours = int(colours);
    return true;
}

QImage decodeBitmap(const IconEntry &entry)
{
    const uchar *p = entry.data;
    const qsizetype n = entry.size;
    const int width = entry.width, height = entry.height, depth = entry.depth;
    qsizetype at = u32(p);

    QList<QRgb> palette;
    for (int i = 0; i < entry.colours; ++i, at += 4)
        palette.append(qRgb(p[at + 2], p[at + 1], p[at]));
    const qsizetype stride = (qsizetype(width) * depth + 31) / 32 * 4;
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    const uchar *colourRows = p + at;
    // Some writers leave the mask out; such a picture is opaque.
    const uchar *maskRows = at + (stride + maskStride) * height <= n ? colourRows + stride * height : nullptr;

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uchar *row = colourRows + (height - 1 - y) * stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (depth == 32) {
                out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                anyAlpha = anyAlpha || row[4 * x + 3] != 0;
            } else if (depth == 24) {
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const int perByte = 8 / depth;
                const int shift = 8 - depth * (x % perByte + 1);
                const int index = row[x / perByte] >> shift & ((1 << depth) - 1);
                out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
        }
    }
    // A 32-bit picture carries its own transparency; one whose alpha is zero throughout was
    // written for the mask alone, as older ones were.
    if (depth == 32 && anyAlpha)
        return image;
    for (int y = 0; y < height; ++y) {
        const uchar *mask = maskRows ? maskRows + (height - 1 - y) * maskStride : nullptr;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool clear = mask && (mask[x / 8] >> (7 - x % 8) & 1);
            out[x] = clear ? qRgba(0, 0, 0, 0) : out[x] | 0xff000000u;
        }
    }
    return image;
}

QImage decode(const IconEntry &entry)
{
    return entry.png ? QImage::fromData(QByteArrayView(entry.data, entry.size), "png") : decodeBitmap(entry);
}

// The pictures of an icon file in the order stored; empty when data is not an icon file or holds
// a damaged picture or one of a kind not decoded here. Every size and offset is checked.
QList<IconEntry> iconEntries(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    if (n < 6 || u16(p) != 0 || (u16(p + 2) != 1 && u16(p + 2) != 2))
        return {};
    const int count = u16(p + 4);
    if (count == 0 || 6 + 16 * qsizetype(count) > n)
        return {};
    QList<IconEntry> entries;
    for (int i = 0; i < count; ++i) {
        const uchar *directory = p + 6 + 16 * i;
        const quint32 size = u32(directory + 8), offset = u32(directory + 12);
        if (offset >= n || size > n - offset)
            return {};
        IconEntry entry{p + offset, qsizetype(size)};
        if (startsAsPng(entry) ? !describePng(entry) : !describeBitmap(entry))
            return {};
        entries.append(entry);
    }
    return entries;
}

QByteArray pictureFileData(const QString &path)
{
    return readOutsideFile(path, kPictureFileLimit).data;
}

// Which picture suits a size x size icon best: the smallest at least that large, else the
// largest; between equal sizes the one with more colours. -1 when there is none.
qsizetype bestFor(const QList<Candidate> &candidates, int size)
{
    const auto rank = [size](const Candidate &c) {
        const int extent = std::max(c.width, c.height);
        return std::tuple(extent >= size ? 0 : 1, extent >= size ? extent : -extent, -c.depth);
    };
    qsizetype best = -1;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (best < 0 || rank(candidates[i]) < rank(candidates[best]))
            best = i;
    return best;
}

// Qt's reader over bytes already read; buffer must outlive it.
void readFrom(QImageReader &reader, QBuffer &buffer)
{
    if (!buffer.isOpen())
        buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setAllocationLimit(int(kDecodedBudget / (1024 * 1024)));
}

// Every picture Qt's reader finds, as long as they fit in the budget together.
QList<QImage> readAll(QImageReader &reader)
{
    QList<QImage> pictures;
    qint64 spent = 0;
    const int count = std::clamp(reader.imageCount(), 1, kMostPictures);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        if (const QSize size = reader.size(); size.isValid() && spent + decodedBytes(size.width(), size.height()) > kDecodedBudget)
            break;
        // A picture that does not read ends the list: a damaged directory of thousands of
        // entries would otherwise cost thousands of failing reads.
        QImage picture = reader.read();
        if (picture.isNull())
            break;
        spent += decodedBytes(picture.width(), picture.height());
        if (spent > kDecodedBudget)
            break;
        pictures.append(std::move(picture));
    }
    return pictures;
}

// How long the calling thread waits for a vector picture to be drawn: no well-made icon or
// background takes nearly as long, and the window must not stand still for one.
constexpr std::chrono::milliseconds kSvgDrawTimeout{50};
// Drawings left running past their time, at most: while so many run, vector pictures are
// refused at once rather than piling up threads.
constexpr int kMostLateDrawings = 2;

// A checked vector picture drawn into size x size (its proportions kept); null when it does
// not pass the check (problem says why) or Qt cannot draw it.
QImage drawSvgHere(const QByteArray &data, int size, QString &problem)
{
    const SvgCheck check = checkSvg(data);
    if (!check.ok()) {
        problem = check.problem;
        return {};
    }
    QBuffer buffer;
    buffer.setData(check.svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(int(kDecodedBudget / (1024 * 1024)));
    const QSize natural = reader.size();
    reader.setScaledSize(natural.isValid() ? natural.scaled(size, size, Qt::KeepAspectRatio)
                                           : QSize(size, size));
    QImage image = reader.read();
    if (image.isNull())
        problem = QStringLiteral("不是完好的 SVG 图片");
    return image;
}

// The drawings that ran past their time: how many still run, which pictures are being drawn
// that late or were refused when done (never waited for again), and what the late ones that
// did draw gave, so that the next time the picture is asked it is there at once.
struct LateDrawings
{
    std::mutex mutex;
    int running = 0;
    std::unordered_set<size_t> refused;
    QHash<std::pair<size_t, int>, QImage> drawn;
};
LateDrawings &lateDrawings()
{
    // Never destroyed: a drawing left running may end after the program's statics are gone.
    static LateDrawings *const late = new LateDrawings;
    return *late;
}
// Late pictures kept drawn, at most: a few icons, not a gallery.
constexpr qsizetype kMostLateKept = 16;

// Which picture data is, cheaply: its size and the hash of its start and end, so that a file of
// megabytes is not read through on the window's thread to be known again.
size_t keyOf(const QByteArray &data)
{
    constexpr qsizetype kPart = 64 * 1024;
    return qHashMulti(0, data.size(), qHash(QByteArrayView(data).first(std::min(kPart, data.size()))),
                      qHash(QByteArrayView(data).last(std::min(kPart, data.size()))));
}

struct Drawing
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool late = false;
    QImage image;
    QString problem;
};

const QString kTooSlow = QStringLiteral("图片太复杂，画得太慢");

// drawSvgHere on a thread of its own, waited for at most kSvgDrawTimeout. A drawing that takes
// longer is given up for now: it runs on to its end, and when it drew the picture, the next
// call finds it; when it did not, the picture is refused from then on.
QImage drawSvg(const QByteArray &data, int size, QString &problem)
{
    const size_t key = keyOf(data);
    LateDrawings &late = lateDrawings();
    {
        const std::lock_guard lock(late.mutex);
        if (const auto found = late.drawn.constFind({key, size}); found != late.drawn.cend())
            return *found;
        if (late.refused.count(key) != 0 || late.running >= kMostLateDrawings) {
            problem = kTooSlow;
            return {};
        }
    }
    auto drawing = std::make_shared<Drawing>();
    std::thread([drawing, data, size, key] {
        QString why;
        QImage image = drawSvgHere(data, size, why);
        const std::lock_guard lock(drawing->mutex);
        if (drawing->late) {
            LateDrawings &late = lateDrawings();
            const std::lock_guard lateLock(late.mutex);
            --late.running;
            if (image.isNull())
                return;
            late.refused.erase(key);
            if (late.drawn.size() >= kMostLateKept)
                late.drawn.clear();
            late.drawn.insert({key, size}, image);
        }
        drawing->image = std::move(image);
        drawing->problem = std::move(why);
        drawing->finished = true;
        drawing->done.notify_all();
    }).detach();
    std::unique_lock lock(drawing->mutex);
    if (!drawing->done.wait_for(lock, kSvgDrawTimeout, [&] { return drawing->finished; })) {
        drawing->late = true;
        const std::lock_guard lateLock(late.mutex);
        ++late.running;
        late.refused.insert(key);
        problem = kTooSlow;
        return {};
    }
    problem = drawing->problem;
    return std::move(drawing->image);
}

// Whether Qt's readers would take data for a vector picture: by our own look, or by theirs.
bool isSvg(const QByteArray &data, QBuffer &buffer)
{
    return looksLikeSvg(data) || QImageReader::imageFormat(&buffer).startsWith("svg");
}

// Qt's reader over bytes that are no vector picture, in the format its own look found.
void readRaster(QImageReader &reader, QBuffer &buffer)
{
    const QByteArray format = QImageReader::imageFormat(&buffer);
    readFrom(reader, buffer);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

} // namespace

QList<QImage> decodeIconFile(const QByteArray &data)
{
    QList<QImage> pictures;
    qint64 spent = 0;
    for (const IconEntry &entry : iconEntries(data)) {
        // The pictures that fit the budget are kept; the rest of the file is left unread.
        spent += decodedBytes(entry.width, entry.height);
        if (spent > kDecodedBudget)
            break;
        QImage image = decode(entry);
        if (image.isNull())
            return {};
        pictures.append(std::move(image));
    }
    return pictures;
}

QList<QImage> decodePictures(const QByteArray &data)
{
    if (QList<QImage> pictures = decodeIconFile(data); !pictures.isEmpty())
        return pictures;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    if (isSvg(data, buffer)) {
        // One picture, at a size an icon may want.
        QString problem;
        const QImage image = drawSvg(data, 256, problem);
        return image.isNull() ? QList<QImage>() : QList<QImage>{image};
    }
    QImageReader reader;
    readRaster(reader, buffer);
    return readAll(reader);
}

QList<QImage> readPictures(const QString &path)
{
    return decodePictures(pictureFileData(path));
}

QImage readPicture(const QString &path, int size)
{
    return decodePicture(pictureFileData(path), size);
}

QImage decodePicture(const QByteArray &data, int size)
{
    QString problem;
    return decodePicture(data, size, problem);
}

QImage decodePicture(const QByteArray &data, int size, QString &problem)
{
    if (data.isEmpty()) {
        problem = QStringLiteral("文件是空的");
        return {};
    }
    // Of an icon file only the picture chosen is decoded.
    if (const QList<IconEntry> entries = iconEntries(data); !entries.isEmpty()) {
        QList<Candidate> candidates;
        for (const IconEntry &e : entries)
            candidates.append({e.width, e.height, e.depth});
        if (QImage image = decode(entries[bestFor(candidates, size)]); !image.isNull())
            return image;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    if (isSvg(data, buffer))
        return drawSvg(data, std::clamp(size, 1, kLargestSvgSide), problem);
    QImageReader reader;
    readRaster(reader, buffer);
    const QList<QImage> pictures = readAll(reader);
    QList<Candidate> candidates;
    for (const QImage &image : pictures)
        candidates.append({image.width(), image.height(), image.depth()});
    const qsizetype best = bestFor(candidates, size);
    if (best < 0) {
        problem = QStringLiteral("不是能读出的图片");
        return {};
    }
    return pictures[best];
}

QPixmap iconPicture(const QString &path, int size)
{
    return iconPicture(path, size, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap iconPicture(const QString &path, int size, qreal devicePixelRatio)
{
    return iconPictures({path}, size, devicePixelRatio).value(0);
}

QList<QPixmap> iconPictures(const QStringList &paths, int size)
{
    return iconPictures(paths, size, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QList<QPixmap> iconPictures(const QStringList &paths, int size, qreal devicePixelRatio)
{
    QStringList problems;
    return iconPictures(paths, size, devicePixelRatio, problems);
}

QList<QPixmap> iconPictures(const QStringList &paths, int size, qreal devicePixelRatio, QStringList &problems)
{
    const int pixels = std::max(size, qRound(size * devicePixelRatio));
    QList<QPixmap> icons;
    icons.reserve(paths.size());
    problems.clear();
    for (const OutsideFile &file : readOutsideFiles(paths, kPictureFileLimit)) {
        QString problem = outsideFileProblem(file.error);
        QImage picture = file.ok() ? decodePicture(file.data, pixels, problem) : QImage();
        if (picture.width() > pixels || picture.height() > pixels)
            picture = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int extent = std::max(picture.width(), picture.height());
        if (extent > size)
            picture.setDevicePixelRatio(qreal(extent) / size);
        icons.append(QPixmap::fromImage(std::move(picture)));
        problems.append(icons.constLast().isNull() ? problem : QString());
    }
    return icons;
}

} // namespace platform
