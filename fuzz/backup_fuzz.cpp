// The reader of backup files on any bytes: the header, the sealed contents and their entries,
// the data files in them and the data they lead to. Nothing is written.
#include "store/data_backup.h"
#include "store/record_file_service.h"

#include <QByteArray>
#include <QString>

#include <QtGlobal>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One service for the run: its keyring derives the key of a salt once.
    static RecordFileService files;
    (void)parseBackup(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                      QStringLiteral("fuzz.kbak"), files);
    return 0;
}
