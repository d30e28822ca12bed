#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

// The HTTP client of the official-account API. Calls wait for their reply in a local event loop
// that takes no user input, so they block the caller as a plain socket call would. TLS peers are
// verified (certificate chain and host name); certificate errors are never ignored.
class TWeChatHttpClient : public QObject {
    Q_OBJECT
public:
    // A transfer with no bytes moving for this long is abandoned.
    static constexpr int kReadTimeoutMs = 1000;
    // However slowly bytes trickle in, a call never waits longer than this.
    static constexpr int kTotalTimeoutMs = 30000;

    explicit TWeChatHttpClient(QObject* parent = nullptr);
    ~TWeChatHttpClient() override;

    // One client for the module, freed with the application object.
    static TWeChatHttpClient& shared();

    // The reply body; throws TWeChatError on a network failure, a time-out or an HTTP error status.
    QByteArray get(const QUrl& url);
    // Sends the body and does not read the reply; throws like get().
    void post(const QUrl& url, const QByteArray& body);

private:
    QNetworkRequest request(const QUrl& url) const;
    QByteArray wait(class QNetworkReply* reply);

    QNetworkAccessManager* m_manager;
};
