// The picture decoder on any bytes: an icon file's directory, its bitmaps and PNG pictures,
// and what goes on to Qt's readers. Nothing may read out of bounds or take more than the
// decoding budget.
#include "platform/picture_file.h"

#include <QByteArray>
#include <QImage>

#include <QtGlobal>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Qt's readers say what they find wrong in every damaged input; the run needs none of it.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)platform::decodeIconFile(bytes);
    (void)platform::decodePictures(bytes);
    (void)platform::decodePicture(bytes, 16);
    (void)platform::decodePicture(bytes, 48);
    return 0;
}
