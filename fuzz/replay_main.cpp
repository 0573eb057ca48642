// The short run of a fuzz target without libFuzzer: every seed once, then changed copies of
// the seeds for the seconds asked, from a fixed start so that a failure repeats. Usage:
//   <target> [--seconds=N] [--start=N] file-or-folder...
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// One change of the kinds that find faults in parsers of sizes and offsets.
QByteArray changed(QByteArray input, std::mt19937 &random)
{
    const auto pick = [&](qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % quint64(n)); };
    static const quint32 kEdges[] = {0, 1, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff, 0x10000,
                                     0x7fffffff, 0x80000000u, 0xffffffffu};
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 6) {
        case 0: // flip a bit
            if (!input.isEmpty())
                input[pick(input.size())] ^= char(1 << (random() % 8));
            break;
        case 1: // a byte of any value
            if (!input.isEmpty())
                input[pick(input.size())] = char(random());
            break;
        case 2: { // an edge value as 16 or 32 bits, little-endian
            const quint32 v = kEdges[random() % std::size(kEdges)];
            const int width = random() % 2 ? 2 : 4;
            if (input.size() >= width) {
                const qsizetype at = pick(input.size() - width + 1);
                for (int b = 0; b < width; ++b)
                    input[at + b] = char(v >> (8 * b));
            }
            break;
        }
        case 3: // cut the end off
            input.truncate(pick(input.size() + 1));
            break;
        case 4: // insert bytes
            input.insert(pick(input.size() + 1), QByteArray(1 + pick(16), char(random())));
            break;
        case 5: // repeat a piece
            if (!input.isEmpty()) {
                const qsizetype at = pick(input.size());
                input.insert(pick(input.size() + 1), input.mid(at, 1 + pick(64)));
            }
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    int seconds = 0;
    unsigned start = 1;
    std::vector<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::atoi(argv[i] + 10);
            continue;
        }
        if (std::strncmp(argv[i], "--start=", 8) == 0) {
            start = unsigned(std::strtoul(argv[i] + 8, nullptr, 10));
            continue;
        }
        const QString path = QFile::decodeName(argv[i]);
        QStringList files{path};
        if (QFileInfo(path).isDir()) {
            files.clear();
            for (const QString &name : QDir(path).entryList(QDir::Files, QDir::Name))
                files.append(QDir(path).filePath(name));
        }
        for (const QString &file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 2;
            }
            seeds.push_back(f.readAll());
        }
    }
    for (const QByteArray &seed : seeds)
        run(seed);
    run(QByteArray());
    if (seeds.empty() || seconds <= 0)
        return 0;
    std::mt19937 random(start);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        QByteArray input = seeds[random() % seeds.size()];
        // Now and then, build on a changed copy again.
        for (int depth = 1 + int(random() % 3); depth > 0; --depth)
            input = changed(std::move(input), random);
        run(input);
        ++runs;
    }
    std::printf("%ld changed inputs from %zu seeds, start %u\n", runs, seeds.size(), start);
    return 0;
}
