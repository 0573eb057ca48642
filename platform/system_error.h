#pragma once

#include <QString>

namespace platform {

// A failed system call in words for the user: "无法改名 a.sjk：磁盘已满，请腾出空间后再试（No
// space left on device）" — what could not be done to which file, what the user can do about
// it where there is something, and the system's own text.
QString describeSystemError(QStringView action, const QString &name, int error);

} // namespace platform
