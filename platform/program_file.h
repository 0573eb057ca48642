#pragma once

class QFileInfo;
class QMimeType;

namespace platform {

// A file the system would run: a binary or a script with a "#!" line. The executable bit
// alone is not enough, since every file on a FAT stick has it. type is the file's mime type.
bool isProgramFile(const QFileInfo &file, const QMimeType &type);

} // namespace platform
