#pragma once

#include <QString>

#include <exception>

namespace zenotra {

// The system's own error: an operation that raises it ends there, and the
// general error handler shows its Turkish text in an error box.
class EException : public std::exception {
public:
    explicit EException(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

[[noreturn]] inline void RaiseUserError(const QString& text) {
    throw EException(text);
}

} // namespace zenotra
