#include "platform/start_modes.h"

namespace platform {

// Without X11 no program can ask for another's window to be maximised or minimised.
bool watchStartedWindow(qint64, const QByteArray &, ShowMode mode)
{
    return mode == ShowMode::Normal;
}

} // namespace platform
