#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failed exchange with the official-account API. The text never holds the request address (it
// carries the application secret or the access token).
class TWeChatError : public std::exception {
public:
    explicit TWeChatError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
