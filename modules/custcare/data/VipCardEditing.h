#pragma once

#include "VipCardOperations.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

// Issuing and changing a card in the card editor: the defaults of a new card, the plate and
// salesperson lookups, and the save and delete of a card with its items as one transaction each.
// Only a card in "在制" (neither stopped nor erased) is changed or deleted; the statement is guarded
// by that state, so a card paid on another desktop in between is refused with nothing written.

// "记录无法保存："
inline constexpr auto kCardSaveFailed = "记录无法保存：";

// A new card of the company on day today: its ID from the counter "VipCard", not opened, stopped,
// erased, shared or an IC card, "在制", "现款结算", discount 1, invoice "收据", the login shop and the
// user as salesperson.
TVipCard NewVipCard(db::Connection& conn, const TCardUser& user, const QDate& today);
// The plate typed or chosen: the company's vehicle with this plate and its client are copied into
// the card; a plate no vehicle carries empties them (the save then refuses the card).
void SetCardVehicle(db::Connection& conn, int compId, TVipCard& card, const QString& plate);
// The salesperson typed by name: the first employee of the company with that name (empty ID when
// none).
// The ID of the company's first employee of that name; empty when there is none.
QString PersonIdByName(db::Connection& conn, int compId, const QString& name);
void SetCardPersonName(db::Connection& conn, int compId, TVipCard& card, const QString& name);

// The required fields in the order they are checked: "记录无法保存，字段【卡号】不可以为空！" ...
QString VipCardRequiredRefusal(const TVipCard& card);

// Saves the card with exactly these items (items no longer listed are removed). isNew inserts the
// card, otherwise it is changed only while it is "在制", not stopped and not erased. The required
// fields, the card's and every item's validation run first; the card's client becomes a member.
TPostingOutcome SaveVipCard(db::Connection& conn, const TCardUser& user, const TVipCard& card,
                            const QVector<TVipCardItem>& items, bool isNew, bool salerRequired);
// Deletes a card in "在制" with its items.
TPostingOutcome DeleteVipCard(db::Connection& conn, const TCardUser& user, qint64 cardId);
