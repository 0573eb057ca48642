// How long the calling thread (the window's) is held by each hostile picture: "Before" draws it
// the way Qt's own reader does when handed the bytes unchecked, "After" through the program's
// picture reader (checked, inflated within a limit, drawn on a thread of its own with a time
// limit). Real time is the pause the window sees; CPU time is the calling thread's own work.
// A picture pointing at a named pipe is left out of "Before": there it never returns. The
// compression bomb is left out of "Before" too: it inflates to 1.5 GB (an abort under
// ulimit -v 2000000).
#include "platform/picture_file.h"

#include "../tests/hostile_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

struct Picture
{
    const char *name;
    QByteArray bytes;
    bool before;
};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QList<Picture> pictures()
{
    using namespace hostile;
    const QByteArray pipe = QFile::encodeName(folder().filePath(QStringLiteral("pipe")));
    ::mkfifo(pipe.constData(), 0600);
    QByteArray blurred = "<defs><filter id=\"b\"><feGaussianBlur stdDeviation=\"40\"/></filter></defs><g filter=\"url(#b)\">";
    for (int i = 0; i < 2000; ++i)
        blurred += "<circle cx=\"" + QByteArray::number(i % 32) + "\" cy=\"16\" r=\"9\" fill=\"#3060c0\"/>";
    blurred += "</g>";
    return {
        {"good_icon", redSquare(), true},
        {"image_of_named_pipe", pointingAt(pipe), false},
        {"image_of_etc_shadow", pointingAt("file:///etc/shadow"), true},
        {"svgz_1.5MB_to_1.5GB", inflatingTo(qint64(1536) * 1024 * 1024), false},
        {"250000_rectangles", rectangles(250000), true},
        {"19999_rectangles", rectangles(19999), true},
        {"2000_blurred_circles", svg(blurred), true},
    };
}

// What the program did before: Qt's reader on the bytes, the format guessed, drawn at the size.
QImage unchecked(const QByteArray &bytes, int size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (const QSize natural = reader.size(); natural.isValid())
        reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
    return reader.read();
}

void registerAll()
{
    static const QList<Picture> all = pictures();
    for (const Picture &p : all) {
        for (const int size : {32, 2048}) {
            if (p.before)
                benchmark::RegisterBenchmark((std::string("Before/") + p.name + "/" + std::to_string(size)).c_str(),
                                             [&p, size](benchmark::State &state) {
                                                 for (auto _ : state)
                                                     benchmark::DoNotOptimize(unchecked(p.bytes, size));
                                             })
                    ->Iterations(1)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("After/") + p.name + "/" + std::to_string(size)).c_str(),
                                         [&p, size](benchmark::State &state) {
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(platform::decodePicture(p.bytes, size));
                                         })
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // A theme's picture of 47 MB, read from its file: refused by its size before a byte is read.
    static const QString large = folder().filePath(QStringLiteral("large.svg"));
    QFile file(large);
    file.open(QIODevice::WriteOnly);
    file.write(hostile::svg("<!--" + QByteArray(47 * 1024 * 1024, ' ') + "-->"));
    file.close();
    benchmark::RegisterBenchmark("Before/theme_svg_47MB/32", [](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(QImage(large));
    })->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("After/theme_svg_47MB/32", [](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(platform::readPicture(large, 32));
    })->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv, registerAll);
}
