#pragma once

#include <QString>

// What a window fills to send a WeChat template message to a card holder.
struct TTemplateMessageData {
    QString ToUser;  // the follower's OpenID
    QString MsgType; // matched against WXMsgSet.Type
    QString Keyword1;
    QString Keyword2;
    QString Keyword3;
    QString Keyword4;
    QString Keyword5;
    QString Keyword6;
    QString Keyword7;
    QString Keyword8;
    QString Keyword9;
    QString Keyword10;
    QString Url;
};
