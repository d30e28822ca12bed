/*
 * Sends WeChat template messages and keeps the access token they need. Each Send function chooses
 * the line names, how many keyword fields go out and the top colour. sendTemplateMessage finds the
 * enabled WXMsgSet template for data.MsgType, gets a token from the WeChatToken cache or the token
 * service, builds the JSON body by hand and posts it through the shared HTTP client. The token is
 * cached as a single database row with its expiry, so every caller on that database shares it. The
 * parameterless overloads run the same calls on the module's connection.
 */
#include "WeChatUtils.h"

#include "AppSettings.h"
#include "AssemblyUtils.h"
#include "Connection.h"
#include "Query.h"
#include "TWeChatHttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <array>

namespace {

// The colour of every data line, and the top colour of the consumption notice.
const QString kLineColor = QStringLiteral("#173177");

QByteArray percent(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

// The path and query arrive already percent-encoded, so the URL is parsed strictly from bytes and
// not encoded again.
QUrl apiUrl(const QByteArray& pathAndQuery) {
    return QUrl::fromEncoded(WeChatApiHost().toUtf8() + pathAndQuery, QUrl::StrictMode);
}

void appendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters because char may be signed, and a negative byte would otherwise
            // count as below 0x20.
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") +
                       QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

// "name":{"value":"...","color":"#173177"}, with one blank before the brace when asked.
void appendLine(QByteArray& out, const char* name, const QString& value, bool blank) {
    out += '"';
    out += name;
    // The blank only changes the spacing, giving "keyword1": {"value":...; the "first" line is
    // written without it.
    out += blank ? "\": {\"value\":" : "\":{\"value\":";
    appendJsonString(out, value);
    out += ",\"color\":";
    appendJsonString(out, kLineColor);
    out += '}';
}

struct Template {
    QString id;
    QString title;
    QString footer;
};

// The enabled template of the notice type; false when there is none.
bool findTemplate(db::Connection& conn, const QString& type, Template* found) {
    // A row counts as enabled when Enabled is non-null, not blank and not 'N'. When several rows
    // match, the lowest ID wins, because only the first row is read.
    db::Query q(conn, QStringLiteral(R"(SELECT ID, MsgTitle, MsgFooter
        FROM WXMsgSet
        WHERE Type = :Type AND Enabled IS NOT NULL AND TRIM(Enabled) <> '' AND Enabled <> 'N'
        ORDER BY ID)"));
    q.bind(QStringLiteral("Type"), type).exec();
    if (!q.next())
        return false;
    found->id = q.value(0).toString();
    found->title = q.value(1).toString();
    found->footer = q.value(2).toString();
    return true;
}

// lineCount walks lineNames and Keyword1 onward in step, so keynote1 and keynote2 carry Keyword1
// and Keyword2. lineCount must not exceed the number of names given.
QByteArray messageBody(const TTemplateMessageData& data, const Template& t, const char* const* lineNames,
                       int lineCount, const QString& topColor) {
    const std::array<const QString*, 10> keywords = {
        &data.Keyword1, &data.Keyword2, &data.Keyword3, &data.Keyword4, &data.Keyword5,
        &data.Keyword6, &data.Keyword7, &data.Keyword8, &data.Keyword9, &data.Keyword10};
    QByteArray out;
    out += "{\"touser\":";
    appendJsonString(out, data.ToUser);
    out += ",\"template_id\":";
    appendJsonString(out, t.id);
    out += ",\"url\":";
    appendJsonString(out, data.Url);
    out += ",\"topcolor\":";
    appendJsonString(out, topColor);
    // data holds "first" with the template title, then the keyword lines in order, then "remark"
    // with the footer, each coloured kLineColor.
    out += ",\"data\":{";
    appendLine(out, "first", t.title, false);
    for (int i = 0; i < lineCount; ++i) {
        out += ',';
        appendLine(out, lineNames[i], *keywords[static_cast<size_t>(i)], true);
    }
    out += ',';
    appendLine(out, "remark", t.footer, true);
    out += "}}";
    return out;
}

// Returns false when there is no enabled template or no token, and a failed post throws from the
// HTTP client. true means only that the body was sent.
bool sendTemplateMessage(db::Connection& conn, const TTemplateMessageData& data, const char* const* lineNames,
                         int lineCount, const QString& topColor) {
    Template t;
    if (!findTemplate(conn, data.MsgType, &t))
        return false;
    const QString token = GetWeChatAccessToken(conn);
    if (token.isEmpty())
        return false;
    // Percent-encoding keeps any character in the token from breaking the query.
    const QUrl url = apiUrl("/cgi-bin/message/template/send?access_token=" + percent(token));
    TWeChatHttpClient::shared().post(url, messageBody(data, t, lineNames, lineCount, topColor));
    return true;
}

constexpr const char* kKeywords[] = {"keyword1", "keyword2", "keyword3", "keyword4", "keyword5"};
constexpr const char* kKeynotes[] = {"keynote1", "keynote2"};
const QString kAlertColor = QStringLiteral("#FF0000");

} // namespace

// The OpenID is trimmed, so one stored as blanks counts as no follower.
QString GetVehicleOpenID(db::Connection& conn, int compId, qint64 vehicleId) {
    db::Query q(
        conn, QStringLiteral("SELECT OpenID FROM Vehicle WHERE CompID = :CompID AND VehicleID = :VehicleID"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("VehicleID"), vehicleId).exec();
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString GetWeChatAccessToken(db::Connection& conn) {
    {
        // This query sits in its own block so it is finished before the table is rewritten below.
        // Rows whose expiry lies after the database's current time are tried from the latest
        // expiry down, and the first non-empty token is returned.
        db::Query q(conn, QStringLiteral(R"(SELECT access_token
            FROM WeChatToken
            WHERE expires_in > %1 AND access_token IS NOT NULL
            ORDER BY expires_in DESC)")
                              .arg(conn.dialect().now()));
        q.exec();
        while (q.next()) {
            const QString cached = q.value(0).toString();
            if (!cached.isEmpty())
                return cached;
        }
    }
    // Without an app ID or a secret the service is not called and the result is empty.
    const QString appId = WeChatAppID();
    const QString secret = WeChatAppSecret();
    if (appId.isEmpty() || secret.isEmpty())
        return {};
    const QByteArray reply = TWeChatHttpClient::shared().get(
        apiUrl("/cgi-bin/token?grant_type=client_credential&appid=" + percent(appId) +
               "&secret=" + percent(secret)));
    // A reply that is not a JSON object, such as an empty body, yields no token, and nothing is
    // cached.
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    if (!doc.isObject())
        return {};
    // An error reply ({"errcode":..,"errmsg":..}) is an object without a token.
    const QJsonValue value = doc.object().value(QStringLiteral("access_token"));
    const QString token = value.isString() ? value.toString() : QString();
    if (token.isEmpty())
        return {};
    // The expiry uses the database clock, the same one the cache query compares against: a token
    // fetched at 10:00:00 server time is used until 11:00:00.
    const QDateTime expires = conn.serverNow().addSecs(3600);
    // All old rows are deleted before the insert, so the table then holds only this token.
    db::Query(conn, QStringLiteral("DELETE FROM WeChatToken")).exec();
    db::Query(conn,
              QStringLiteral("INSERT INTO WeChatToken (access_token, expires_in) VALUES (:Token, :Expires)"))
        .bind(QStringLiteral("Token"), token)
        .bind(QStringLiteral("Expires"), expires)
        .exec();
    return token;
}

// Lines keyword1 and keyword2 take Keyword1 and Keyword2.
bool SendCardIssuedMessage(db::Connection& conn, const TTemplateMessageData& data) {
    return sendTemplateMessage(conn, data, kKeywords, 2, kAlertColor);
}

bool SendCardOpenedMessage(db::Connection& conn, const TTemplateMessageData& data) {
    return sendTemplateMessage(conn, data, kKeywords, 4, kAlertColor);
}

bool SendTopUpMessage(db::Connection& conn, const TTemplateMessageData& data) {
    // Only this notice uses the keynote names; its Keyword1 and Keyword2 fill them.
    return sendTemplateMessage(conn, data, kKeynotes, 2, kAlertColor);
}

bool SendConsumptionMessage(db::Connection& conn, const TTemplateMessageData& data) {
    return sendTemplateMessage(conn, data, kKeywords, 5, kLineColor);
}

// GetCompID supplies the company; without a connection the result is empty.
QString GetVehicleOpenID(qint64 vehicleId) {
    db::Connection* conn = GetConnection();
    return conn ? GetVehicleOpenID(*conn, GetCompID(), vehicleId) : QString();
}

QString GetWeChatAccessToken() {
    db::Connection* conn = GetConnection();
    return conn ? GetWeChatAccessToken(*conn) : QString();
}

bool SendCardIssuedMessage(const TTemplateMessageData& data) {
    db::Connection* conn = GetConnection();
    return conn && SendCardIssuedMessage(*conn, data);
}

bool SendCardOpenedMessage(const TTemplateMessageData& data) {
    db::Connection* conn = GetConnection();
    return conn && SendCardOpenedMessage(*conn, data);
}

bool SendTopUpMessage(const TTemplateMessageData& data) {
    db::Connection* conn = GetConnection();
    return conn && SendTopUpMessage(*conn, data);
}

bool SendConsumptionMessage(const TTemplateMessageData& data) {
    db::Connection* conn = GetConnection();
    return conn && SendConsumptionMessage(*conn, data);
}

// Percent-encoding stops characters such as + or & in the OpenID from altering the page's query.
// The encoded text is ASCII, so decoding it as Latin-1 is exact.
QString GetCardPageUrl(const QString& openId) {
    return WeChatCardPageHost() + QStringLiteral("/web/mycard.html?openid=") +
           QString::fromLatin1(percent(openId));
}
