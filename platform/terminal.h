#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Asks for a secret on the controlling terminal, without showing what is typed: prompt is
// written to the terminal, the line read back without its line end. Nothing when the process
// has no terminal or the input ended.
std::optional<QByteArray> askSecretOnTerminal(const QString &prompt);

} // namespace platform
