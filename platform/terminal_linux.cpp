/*
 * Reads one secret line from the controlling terminal with echo off, restoring the terminal's
 * settings before returning.
 */
#include "platform/terminal.h"

#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

std::optional<QByteArray> askSecretOnTerminal(const QString &prompt)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    // Opening /dev/tty fails when the process has no controlling terminal.
    if (fd < 0)
        return std::nullopt;
    const QByteArray shown = prompt.toLocal8Bit();
    (void)!::write(fd, shown.constData(), size_t(shown.size()));
    termios before{};
    // When the settings cannot be read, the line is read with echo unchanged and nothing is
    // restored.
    const bool quiet = ::tcgetattr(fd, &before) == 0;
    if (quiet) {
        termios hidden = before;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the Enter, so later output starts on a new line.
        hidden.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSANOW, &hidden);
    }
    QByteArray line;
    bool ended = false;
    for (char c; !ended;) {
        // One byte at a time, so nothing past the newline is consumed.
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            break;
        if (c == '\n')
            ended = true;
        else
            line.append(c);
    }
    if (quiet)
        ::tcsetattr(fd, TCSANOW, &before);
    ::close(fd);
    // End of input or a read error before a newline gives nothing, even with partial text.
    if (!ended)
        return std::nullopt;
    // A line typed with CR LF loses the CR too.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace platform
