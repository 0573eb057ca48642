#pragma once

#include <QString>

// Outcome of a storage operation: success, or a failure with a message meant for the user.
class [[nodiscard]] Status final
{
public:
    static Status success() { return Status(); }
    static Status failure(QString message) { return Status(std::move(message)); }

    bool ok() const { return m_message.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }

private:
    Status() = default;
    explicit Status(QString message) : m_message(std::move(message)) {}

    QString m_message;
};
