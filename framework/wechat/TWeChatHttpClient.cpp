/*
 * Performs the module's blocking HTTP calls. get and post build a request through request() and
 * hand it to the client's network manager; wait() then runs a local event loop until the reply
 * finishes, until no bytes have moved for kReadTimeoutMs, or until kTotalTimeoutMs runs out.
 * wait() turns a time-out, an HTTP status of 300 or more, or a network error into TWeChatError,
 * checked in that order, and reduces the request address to its host in the error text. shared()
 * hands out one lazily made instance, which is deleted as the application object is torn down.
 */
#include "TWeChatHttpClient.h"

#include "TWeChatError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>

namespace {

// The request address without path and query, for error texts.
QString hostOnly(const QUrl& url) {
    // Keeps scheme, host and port only; user info is dropped as well, so credentials in the
    // address never show.
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Qt's error texts may quote the whole request address; only its host may appear.
QString withoutAddress(QString text, const QUrl& url) {
    const QString host = hostOnly(url);
    // Qt may spell the address in any of these forms, so each non-empty one is replaced by the
    // host alone.
    for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromLatin1(url.toEncoded())})
        if (!form.isEmpty())
            text.replace(form, host);
    // A query quoted apart from the address becomes "...", which keeps its parameters out of the
    // text.
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        text.replace(query, QStringLiteral("..."));
    return text;
}

} // namespace

TWeChatHttpClient::TWeChatHttpClient(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

TWeChatHttpClient::~TWeChatHttpClient() = default;

namespace {

// QPointer becomes null when the client is deleted, so a shared() call after freeShared builds a
// fresh client and never returns a dangling reference.
QPointer<TWeChatHttpClient> g_shared;

void freeShared() {
    delete g_shared.data();
}

} // namespace

TWeChatHttpClient& TWeChatHttpClient::shared() {
    if (!g_shared) {
        g_shared = new TWeChatHttpClient();
        // Freed while the application object is still whole; the network stack wants that.
        qAddPostRoutine(freeShared);
    }
    return *g_shared;
}

QNetworkRequest TWeChatHttpClient::request(const QUrl& url) const {
    QNetworkRequest request(url);
    // The service takes this content type for every call, the JSON body included.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A redirect would carry the secret or the token elsewhere; it counts as a failure instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // TLS settings are set only for https addresses; plain http requests keep Qt's defaults.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::SecureProtocols);
        request.setSslConfiguration(tls);
    }
    return request;
}

QByteArray TWeChatHttpClient::get(const QUrl& url) {
    return wait(m_manager->get(request(url)));
}

void TWeChatHttpClient::post(const QUrl& url, const QByteArray& body) {
    wait(m_manager->post(request(url), body));
}

QByteArray TWeChatHttpClient::wait(QNetworkReply* reply) {
    const QUrl url = reply->url();
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kReadTimeoutMs);
    bool timedOut = false;
    QElapsedTimer total;
    total.start();
    // Aborting makes the reply finish, which quits the loop through the finished connection below.
    auto onTimeOut = [&] {
        timedOut = true;
        reply->abort();
    };
    // Each sign of movement restarts the idle timer with the smaller of kReadTimeoutMs and what is
    // left of kTotalTimeoutMs. At 29500 ms elapsed it runs for 500 ms. Past 30000 ms it is not
    // restarted, so the running timer fires and the call ends near the total limit.
    auto onProgress = [&] {
        if (total.elapsed() < kTotalTimeoutMs)
            idle.start(std::min<qint64>(kReadTimeoutMs, kTotalTimeoutMs - total.elapsed()));
    };
    connect(&idle, &QTimer::timeout, &loop, onTimeOut);
    connect(reply, &QNetworkReply::downloadProgress, &loop, onProgress);
    connect(reply, &QNetworkReply::uploadProgress, &loop, onProgress);
    connect(reply, &QNetworkReply::metaDataChanged, &loop, onProgress);
    connect(reply, &QNetworkReply::encrypted, &loop, onProgress);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    // A reply that finished before these connections were made will not emit finished again, so
    // the loop is entered only while the reply is still running.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();

    // Every result is read before deleteLater; the reply is freed only once control returns to an
    // event loop.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QByteArray body = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();

    // The time-out is checked first, because the abort leaves a cancellation error that would
    // otherwise be the one reported.
    if (timedOut)
        throw TWeChatError(QStringLiteral("Read timed out (%1).").arg(hostOnly(url)));
    // Redirects are not followed, so a 3xx answer also lands here as a failure. simplified()
    // removes the extra blank left when there is no reason phrase.
    if (status >= 300)
        throw TWeChatError(
            QStringLiteral("HTTP/1.1 %1 %2 (%3)").arg(status).arg(reason, hostOnly(url)).simplified());
    if (error != QNetworkReply::NoError)
        throw TWeChatError(withoutAddress(errorText, url));
    return body;
}

#include "moc_TWeChatHttpClient.cpp"
