#pragma once

#include "TTemplateMessageData.h"

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// Template messages to the card holders who follow the company's WeChat official account. The
// account and the two hosts are settings (AppSettings). The calls block until the service answered;
// a network failure, a time-out or an HTTP error status throws TWeChatError for the caller's error
// display. Nothing is sent without an access token.

// OpenID of the company's vehicle; empty when there is none or it has no follower.
QString GetVehicleOpenID(db::Connection& conn, int compId, qint64 vehicleId);
// A valid access token: the cached row of WeChatToken while it has not expired, otherwise a new
// one from the token service, cached for 3600 seconds of database time. Empty when the service
// refused (its reply holds no token) or the account is not configured; nothing is cached then.
QString GetWeChatAccessToken(db::Connection& conn);

// Each sends only when an enabled WXMsgSet row of data.MsgType exists and a token is at hand;
// true when the message was posted (the service's answer is not checked).
// Two keyword lines, top colour #FF0000.
bool SendCardIssuedMessage(db::Connection& conn, const TTemplateMessageData& data);
// Four keyword lines, top colour #FF0000.
bool SendCardOpenedMessage(db::Connection& conn, const TTemplateMessageData& data);
// Lines keynote1 and keynote2, top colour #FF0000.
bool SendTopUpMessage(db::Connection& conn, const TTemplateMessageData& data);
// Five keyword lines, top colour #173177.
bool SendConsumptionMessage(db::Connection& conn, const TTemplateMessageData& data);

// The same on the module's connection and company; nothing happens without a connection.
QString GetVehicleOpenID(qint64 vehicleId);
QString GetWeChatAccessToken();
bool SendCardIssuedMessage(const TTemplateMessageData& data);
bool SendCardOpenedMessage(const TTemplateMessageData& data);
bool SendTopUpMessage(const TTemplateMessageData& data);
bool SendConsumptionMessage(const TTemplateMessageData& data);

// The card web page of a follower: the card-page host followed by "/web/mycard.html?openid=" and
// the OpenID.
QString GetCardPageUrl(const QString& openId);
