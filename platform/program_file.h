#pragma once

class QString;

namespace platform {

// A file the system would run: an executable binary or a script with a "#!" line. The
// executable bit alone is not enough, since every file on a FAT stick has it. path is a stored
// path (platform/path_text.h), so a name in bytes that are no UTF-8 is looked at by its bytes.
bool isProgramFile(const QString &path);

} // namespace platform
