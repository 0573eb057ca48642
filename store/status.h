#pragma once

#include <QString>

// Outcome of a storage operation: success, or a failure with a message meant for the user.
class [[nodiscard]] Status final
{
public:
    static Status success() { return Status(); }
    // reason: the short cause without the file's name ("文件已损坏"), when the caller may group
    // failures by it.
    static Status failure(QString message, QString reason = {})
    {
        return Status(std::move(message), std::move(reason));
    }

    bool ok() const { return m_message.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }
    const QString &reason() const { return m_reason; }

private:
    Status() = default;
    Status(QString message, QString reason) : m_message(std::move(message)), m_reason(std::move(reason)) {}

    QString m_message;
    QString m_reason;
};
