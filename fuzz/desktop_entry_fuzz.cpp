// The .desktop reader on any bytes, and the command-line splitting its Exec line gets when a
// launcher is checked before it starts.
#include "platform/desktop_entry.h"
#include "platform/shell_linux.h"

#include <QByteArray>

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
    const platform::DesktopEntry entry = platform::parseDesktopEntry(bytes);
    (void)platform::splitCommandLine(entry.exec);
    return 0;
}
