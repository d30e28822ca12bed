#pragma once

#include <QString>

namespace db {
class Connection;
}

// Rules of card types (Card), their service items (CardItem) and discounts (CardAgio), shared by
// the card-type data module and its editor. Refusals return the text to show; empty means allowed.

inline constexpr auto kConsumeCount = "次数";         // a number of uses
inline constexpr auto kConsumeTime = "时间";          // unlimited uses within a period
inline constexpr auto kConsumeTimeCount = "时间次数"; // a number of uses within a period

// A card type's header as its editor saves it.
struct TCardTypeHead {
    // The code the type is stored under (its code as loaded, whatever is typed now); empty for a type
    // not saved yet. The type's own row is never a duplicate of its name.
    QString StoredCardID;
    QString CardName;
    double CardAgio = 1;
};

// A service item of a card type.
struct TCardTypeItem {
    QString ServiceID;
    QString ServiceName;
    QString ConsumeType = QString::fromUtf8(kConsumeTimeCount);
    double ConsumeCount = 1;
    double ConsumeTime = 365;
};

// The discount of the card (greater than 0, at most 1) and a name no other type of the company has.
QString CardTypeRefusal(db::Connection& conn, int compId, const TCardTypeHead& head);
// Service, name, counts and days as the item's kind requires.
QString CardTypeItemRefusal(const TCardTypeItem& item);
// A discount row: from 0 to 1 inclusive.
QString CardAgioRefusal(const QString& objectName, double agio);
// An item of service "101" is never deleted (nor the card type that holds one).
QString CardTypeItemDeleteRefusal(const QString& serviceId);
// "请先填写会员卡编码，然后再新增会员卡项目明细！" (items) or "...折扣系数！" (discounts) while the
// card type has no code yet.
QString CardTypeDetailInsertRefusal(const QString& cardId, bool discount);

// The item's kind changed: counts and days follow it.
void ApplyConsumeType(TCardTypeItem& item, const QString& consumeType);

// Name of the company's sales item; empty with *message set when it does not exist
// ("该项目不存在，请重新输入！") or is disabled ("该项目已经停用，请重新输入！").
QString LookupServiceName(db::Connection& conn, int compId, const QString& serviceId, QString* message);
