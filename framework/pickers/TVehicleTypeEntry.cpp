/*
 * Adds a company vehicle type. Check validates the brand and the trimmed name, and refuses a
 * brand-and-name pair that already exists, always answering with text. Insert runs in its own
 * transaction: it confirms the brand is still an entry of dictionary sort "车型品牌", takes an ID from
 * counter "VehicleType" and inserts the row. The new ID is recorded only after commit.
 */
#include "TVehicleTypeEntry.h"

#include "Connection.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "DictChoice.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"
#include "Transaction.h"

QString TVehicleTypeEntry::Check(db::Connection& conn) const {
    if (VehicleBrand.trimmed().isEmpty())
        return QStringLiteral("车型品牌不允许为空！");
    const QString name = VehicleStyle.trimmed();
    if (name.isEmpty())
        return QStringLiteral("车型名称不允许为空！");
    try {
        // The shared check splits its values at ',' and ';': such a name is refused with its error.
        if (RecordExistsByKeys(conn, CompID, QStringLiteral("VehicleType"),
                               QStringLiteral("VehicleBrand,VehicleStyle"),
                               VehicleBrand + QLatin1Char(',') + name))
            return QStringLiteral("车型名称已经存在，请重新输入！");
    } catch (const db::Error& e) {
        // Database failures become the returned message instead of propagating, so a caller of
        // Check only has to test for empty text.
        return DatabaseErrorText(e, &conn);
    }
    return {};
}

void TVehicleTypeEntry::Insert(db::Connection& conn) {
    const QString name = VehicleStyle.trimmed();
    // Every step below runs inside this transaction. A throw before commit skips the commit and
    // leaves VehicleTypeID unchanged.
    db::Transaction transaction(conn);
    // The brand was chosen from the dictionary: another desktop may have renamed or deleted it since.
    if (!HoldDictEntry(conn, CompID, QStringLiteral("车型品牌"), VehicleBrand))
        throw db::referenceMissingError(QStringLiteral("VehicleBrand"), QStringLiteral("VehicleType"));
    // The ID is taken inside the same transaction as the insert.
    const qint64 id = NextID(conn, CompID, QStringLiteral("VehicleType"));
    db::Query q(conn, QStringLiteral(R"(INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand,
                        VehicleClass, VehicleStyle, SpellCode, VehicleSort, MinPrice, MaxPrice, InProduce,
                        InSell, IsPublic)
                    VALUES (:CompID, :VehicleTypeID, :VehicleBrand, :VehicleClass, :VehicleStyle,
                        :SpellCode, :VehicleSort, :MinPrice, :MaxPrice, :InProduce, :InSell, 'N'))"));
    // The flags are stored as 'Y'/'N', IsPublic is always 'N', and the SpellCode comes from the
    // trimmed name.
    q.bind(QStringLiteral("CompID"), CompID)
        .bind(QStringLiteral("VehicleTypeID"), id)
        .bind(QStringLiteral("VehicleBrand"), VehicleBrand)
        .bind(QStringLiteral("VehicleClass"), VehicleClass.trimmed())
        .bind(QStringLiteral("VehicleStyle"), name)
        .bind(QStringLiteral("SpellCode"), MakeSpellCode(name).toUpper())
        .bind(QStringLiteral("VehicleSort"), VehicleSort)
        .bind(QStringLiteral("MinPrice"), MinPrice)
        .bind(QStringLiteral("MaxPrice"), MaxPrice)
        .bind(QStringLiteral("InProduce"), InProduce ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(QStringLiteral("InSell"), InSell ? QStringLiteral("Y") : QStringLiteral("N"))
        .exec();
    transaction.commit();
    // VehicleTypeID is set only once the commit has returned.
    VehicleTypeID = id;
}
