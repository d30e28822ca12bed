/*
 * Builds the SQL text and named parameters of each picker's candidate list from a TPickerFilter.
 * Each builder starts from a fixed SELECT restricted to the company. It appends optional AND
 * clauses as the filter's flags and values ask, adds the shared search clause, and ends with ORDER
 * BY, so every clause must be appended before the ordering. Values go into TPickerQuery::Params
 * under the names written as :Name in the text. The column lists handed to the search helper go
 * into the SQL unchanged.
 */
#include "PickerQueries.h"

#include "Dialect.h"
#include "SearchCondition.h"
#include "TextUtils.h"

namespace {

// One name for the search placeholder and its Params key in every builder, so the two always
// agree.
const QString kSearch = QStringLiteral("Search");

// " AND (a contains :Search OR b contains :Search ...)" when the filter has a search text.
QString searchCondition(const db::Dialect& dialect, const QStringList& columns, const TPickerFilter& filter,
                        QVariantMap& params) {
    // A whitespace-only text adds neither clause nor parameter. A text with content is turned into
    // a pattern untrimmed.
    if (filter.SearchText.trimmed().isEmpty())
        return {};
    params.insert(kSearch, SearchPattern(filter.SearchText));
    return QStringLiteral(" AND ") + SearchCondition(dialect, columns, kSearch);
}

} // namespace

TPickerQuery InventoryPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter) {
    TPickerQuery q;
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    // Without ShowStock, the price is the item's own, the amount is a constant 0, and there is no
    // StockSum join or DepotID parameter. All three placeholders below still get text.
    QString stockPrice = QStringLiteral("i.StockPrice");
    QString amount = QStringLiteral("0");
    QString join;
    if (filter.ShowStock) {
        // A stock cost of 0 or null falls back to the list price. For example, ActualCost 0 with
        // StockPrice 12.5 gives 12.5, and ActualCost 11 gives 11.
        stockPrice = QStringLiteral(
            "CASE WHEN COALESCE(s.ActualCost, 0) <> 0 THEN s.ActualCost ELSE i.StockPrice END");
        amount = QStringLiteral("COALESCE(s.Amount, 0)");
        // A LEFT JOIN keeps items that have no stock row in the depot; COALESCE turns their amount
        // into 0.
        join = QStringLiteral(R"( LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.DepotID = :DepotID
                AND s.InvCode = i.InvCode)");
        q.Params.insert(QStringLiteral("DepotID"), filter.DepotID);
    }
    // The three-argument arg fills %1, %2 and %3 in one pass, so a % inside the inserted CASE text
    // is not read as a placeholder.
    q.Sql = QStringLiteral(R"(SELECT i.CompID, i.InvCode, i.InvName, i.InvStd, i.InvSpellCode, i.InvBarCode,
                i.InvClass, i.InvStyle, i.InvOrigin, i.InvUnit, i.PackUnit, i.PackAmount, i.CostObject,
                i.Factory, i.CommonStyle, i.OtherName, i.InvLocation, i.SupplierCode, i.SupplierName,
                i.MaxStorage, i.MinStorage, i.StockWarning, i.WarningDays, i.Warranty, i.WarrantyDays,
                %1 AS StockPrice, i.SellPrice, i.SellPrice1, i.SellPrice2, i.SellPrice3, i.MinSellPrice,
                i.VCodes, i.Memo, i.Disabled, i.DisabledTime, i.UseTimes, i.BonusType, i.BonusNumber,
                %2 AS Amount
            FROM Inventory i%3
            WHERE i.CompID = :CompID)")
                .arg(stockPrice, amount, join);
    // A null Disabled counts as enabled here and in the builders below.
    if (filter.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(i.Disabled, 'N') <> 'Y'");
    if (!filter.TreeValue.isEmpty()) {
        q.Sql += QStringLiteral(" AND i.InvClass = :InvClass");
        q.Params.insert(QStringLiteral("InvClass"), filter.TreeValue);
    }
    // The clause refers to the alias s, which exists only with the join, so HideZeroStock has no
    // effect without ShowStock.
    if (filter.ShowStock && filter.HideZeroStock)
        q.Sql += QStringLiteral(" AND COALESCE(s.Amount, 0) <> 0");
    q.Sql += searchCondition(dialect, {"i.InvName", "i.InvStd", "i.InvBarCode", "i.InvSpellCode"}, filter,
                             q.Params);
    q.Sql += QStringLiteral(" ORDER BY i.InvCode");
    return q;
}

TPickerQuery DictPickerQuery(const TPickerFilter& filter) {
    // No search, tree or disabled filter applies: every entry of the sort comes back, in DictID
    // order.
    return {QStringLiteral(R"(SELECT DictID, SortName, DictContent
        FROM Dict
        WHERE CompID = :CompID AND SortName = :SortName
        ORDER BY DictID)"),
            {{QStringLiteral("CompID"), filter.CompID}, {QStringLiteral("SortName"), filter.SortName}}};
}

TPickerQuery ClientPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter) {
    TPickerQuery q;
    q.Sql = QStringLiteral(R"(SELECT CompID, ClientID, ClientNumber, SpellCode, ClientName, ClientType,
                ClientSort, ClientStyle, Telephone, MobilePhone, Email, ZipCode, OtherContact, Address,
                InvoiceName, InvoiceAddress, AccountNumber, TaxNumber, Bank, Area, ClientLinker, Linker,
                InitSum, BeforeSum, TotalSum, RemainSum, Memo, Disabled
            FROM Client
            WHERE CompID = :CompID AND ClientType = :ClientType)");
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    // Clients and suppliers share one table, and ClientType tells them apart: 'S' for supplier
    // mode, 'C' otherwise.
    q.Params.insert(QStringLiteral("ClientType"),
                    filter.SupplierMode ? QStringLiteral("S") : QStringLiteral("C"));
    if (filter.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(Disabled, 'N') <> 'Y'");
    q.Sql += searchCondition(dialect, {"ClientName", "SpellCode"}, filter, q.Params);
    q.Sql += QStringLiteral(" ORDER BY ClientNumber, ClientID");
    return q;
}

TPickerQuery VehicleTypePickerQuery(const db::Dialect& dialect, const TPickerFilter& filter) {
    TPickerQuery q;
    q.Sql =
        QStringLiteral(R"(SELECT CompID, VehicleTypeID, VehicleBrand, VehicleStyle, VehicleClass, SpellCode,
                VehicleSort, MinPrice, MaxPrice, InProduce, InSell, IsPublic
            FROM VehicleType
            WHERE (CompID = :CompID OR (CompID = 0 AND IsPublic = 'Y')))");
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    // TreeValue is a brand here, matched exactly against VehicleBrand.
    if (!filter.TreeValue.isEmpty()) {
        q.Sql += QStringLiteral(" AND VehicleBrand = :VehicleBrand");
        q.Params.insert(QStringLiteral("VehicleBrand"), filter.TreeValue);
    }
    q.Sql += searchCondition(dialect, {"VehicleStyle", "SpellCode"}, filter, q.Params);
    q.Sql += QStringLiteral(" ORDER BY VehicleBrand, VehicleStyle, CompID, VehicleTypeID");
    return q;
}

TPickerQuery VehiclePickerQuery(const db::Dialect& dialect, const TPickerFilter& filter) {
    // One vehicle type per vehicle: the one of the vehicle's brand when there is one, else any of
    // its style; the company's own before a public one.
    auto typeColumn = [](const char* column) {
        // Each of the three columns gets its own correlated subqueries. Because all three use the
        // same conditions and the same ordering, they read from the same type row.
        const QString from = QStringLiteral(R"(FROM VehicleType t
                WHERE (t.CompID = v.CompID OR (t.CompID = 0 AND t.IsPublic = 'Y'))
                    AND t.VehicleStyle = v.VehicleStyle)");
        const QString branded = from + QStringLiteral(" AND t.VehicleBrand = v.VehicleBrand");
        // CompID DESC puts the company's own type ahead of a public one (CompID 0) when the
        // company's ID is positive. VehicleTypeID breaks ties, so the same row is picked each
        // time.
        const QString order = QStringLiteral(" ORDER BY t.CompID DESC, t.VehicleTypeID LIMIT 1");
        // For MinPrice this gives: CASE WHEN a type of the same style and brand exists THEN that
        // type's MinPrice ELSE the MinPrice of the first type of the same style END AS MinPrice.
        // If no type of that style exists, the ELSE subquery gives null.
        return QStringLiteral(
                   "CASE WHEN EXISTS (SELECT 1 %1) THEN (SELECT t.%2 %1%3) ELSE (SELECT t.%2 %4%3) END AS %2")
            .arg(branded, QLatin1String(column), order, from);
    };
    TPickerQuery q;
    q.Sql = QStringLiteral(R"(SELECT v.VehicleID, v.VehicleNumber, v.ClientID, c.ClientName, c.MobilePhone,
                v.VehicleColor, v.VehicleBrand, v.VehicleStyle, %1, %2, %3, c.ClientSource, c.Memo,
                v.DownNumber, v.InsuranceCheck, v.CheckDate
            FROM Vehicle v
            LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
            WHERE v.CompID = :CompID)")
                .arg(typeColumn("VehicleSort"), typeColumn("MinPrice"), typeColumn("MaxPrice"));
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    if (filter.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(v.Disabled, 'N') <> 'Y'");
    // The client columns come from a LEFT JOIN, so a vehicle without a client row has nulls there
    // and can match only on its own plate or spell code.
    q.Sql += searchCondition(
        dialect, {"v.VehicleNumber", "v.SpellCode", "c.ClientName", "c.SpellCode", "c.MobilePhone"}, filter,
        q.Params);
    q.Sql += QStringLiteral(" ORDER BY v.VehicleNumber, v.VehicleID");
    return q;
}

TPickerQuery PersonPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter) {
    TPickerQuery q;
    q.Sql = QStringLiteral(R"(SELECT p.CompID, p.PERSON_ID, p.PERSON_NAME, p.PERSON_SFZH, p.PERSON_CSRQ,
            p.PERSON_RZBM, d.DeptName, p.PERSON_RZGW
        FROM PERSON p
        LEFT JOIN Dept d ON d.CompID = p.CompID AND d.DeptID = p.PERSON_RZBM
        WHERE p.CompID = :CompID)");
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    // Here HideInactive hides rows whose PERSON_TY is 'Y'. A null counts as not set.
    if (filter.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(p.PERSON_TY, 'N') <> 'Y'");
    // TreeValue is a department ID, compared with PERSON_RZBM, the column the Dept join also uses.
    if (!filter.TreeValue.isEmpty()) {
        q.Sql += QStringLiteral(" AND p.PERSON_RZBM = :DeptID");
        q.Params.insert(QStringLiteral("DeptID"), filter.TreeValue);
    }
    q.Sql += searchCondition(dialect, {"p.PERSON_ID", "p.PERSON_NAME", "p.PERSON_ZJM"}, filter, q.Params);
    q.Sql += QStringLiteral(" ORDER BY p.PERSON_ID");
    return q;
}

TPickerQuery VipCardPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter) {
    TPickerQuery q;
    q.Sql = QStringLiteral(
        R"(SELECT vc.CompID, vc.CardID, vc.CardNumber, vc.CustomNumber, vc.CardName, vc.CardType,
                vc.ClientID, c.ClientName, c.MobilePhone, c.Linker, vc.VehicleID, v.VehicleNumber,
                v.SpellCode, v.VehicleBrand, v.VehicleStyle, v.VehicleColor, vc.Activation, vc.CardDate,
                vc.ActivationDate, vc.EndDate, vc.RemainTotalSum, vc.RemainIntegral, vc.IsMulti,
                vc.VehicleList, k.SCIntegral
            FROM VipCard vc
            LEFT JOIN Client c ON c.CompID = vc.CompID AND c.ClientID = vc.ClientID
            LEFT JOIN Vehicle v ON v.CompID = vc.CompID AND v.VehicleID = vc.VehicleID
            LEFT JOIN Card k ON k.CompID = vc.CompID AND k.CardID = vc.DefineCardID
            WHERE vc.CompID = :CompID)");
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    // Unlike the other builders, this test keeps only cards whose Activation is exactly 'Y', so a
    // null Activation is hidden too.
    if (filter.HideInactive)
        q.Sql += QStringLiteral(" AND vc.Activation = 'Y'");
    // The test is on the LEFT JOINed Card row, so cards with no matching Card row are dropped as
    // well when OnlyPointCards is set.
    if (filter.OnlyPointCards)
        q.Sql += QStringLiteral(" AND k.SCIntegral = 'Y'");
    q.Sql += searchCondition(dialect,
                             {"vc.CardNumber", "c.ClientName", "c.MobilePhone", "v.VehicleNumber",
                              "v.SpellCode", "vc.VehicleList"},
                             filter, q.Params);
    q.Sql += QStringLiteral(" ORDER BY vc.CardNumber");
    return q;
}

TPickerQuery VipCardHeaderQuery(const TPickerFilter& filter) {
    // The card is looked up by CardID within the company. No flag or search text applies.
    return {QStringLiteral(R"(SELECT vc.CardNumber, vc.CardType, vc.CardName, vc.ConsumeCount, vc.EndDate,
            vc.RemainTotalSum, v.VehicleNumber, c.ClientName
        FROM VipCard vc
        LEFT JOIN Client c ON c.CompID = vc.CompID AND c.ClientID = vc.ClientID
        LEFT JOIN Vehicle v ON v.CompID = vc.CompID AND v.VehicleID = vc.VehicleID
        WHERE vc.CompID = :CompID AND vc.CardID = :CardID)"),
            {{QStringLiteral("CompID"), filter.CompID}, {QStringLiteral("CardID"), filter.CardID}}};
}

TPickerQuery VipCardItemPickerQuery(const TPickerFilter& filter) {
    TPickerQuery q;
    q.Sql =
        QStringLiteral(R"(SELECT 'N' AS XZ, CompID, CardItemID, CardID, ServiceID, ServiceName, ConsumeType,
                InitCount, ConsumeCount, HaveConsumeCount, RemainConsumeCount, BeginDate, EndDate, IsErase,
                IsComplete, CompleteDate, Memo, Creator, CreateTime, Updater, UpdateTime
            FROM VipCardItem
            WHERE CompID = :CompID AND CardID = :CardID)");
    // Erased items are hidden unless ShowErased is set; a null IsErase counts as not erased.
    if (!filter.ShowErased)
        q.Sql += QStringLiteral(" AND COALESCE(IsErase, 'N') <> 'Y'");
    q.Sql += QStringLiteral(" ORDER BY CardItemID");
    q.Params = {{QStringLiteral("CompID"), filter.CompID}, {QStringLiteral("CardID"), filter.CardID}};
    return q;
}

// Each item is trimmed. When it starts and ends with a quote, that outer pair is removed and each
// '' becomes ', so 'A''B' gives A'B. An item without both quotes stays as trimmed. Every item
// SplitListItems yields is kept, empty ones included.
QStringList UnquoteListItems(const QString& list) {
    QStringList ids;
    for (QString item : SplitListItems(list)) {
        item = item.trimmed();
        // The length test stops a lone ' from counting as both opening and closing quote; it stays
        // as it is.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
            item = item.mid(1, item.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        ids << item;
    }
    return ids;
}

TPickerQuery ShopPickerQuery(const TPickerFilter& filter, const QString& allowedDeptIds) {
    TPickerQuery q;
    // NULLIF makes an empty Disabled behave like null, so both count as enabled.
    q.Sql = QStringLiteral(R"(SELECT DeptID, DeptName
        FROM Dept
        WHERE CompID = :CompID AND IsLast = 'Y' AND IsShop = 'Y'
            AND COALESCE(NULLIF(Disabled, ''), 'N') = 'N')");
    q.Params.insert(QStringLiteral("CompID"), filter.CompID);
    const QStringList ids = UnquoteListItems(allowedDeptIds);
    // When the list yields no items, no IN clause is added and every shop of the company is
    // listed.
    if (!ids.isEmpty()) {
        QStringList names;
        // Each ID gets its own numbered placeholder. For example, '01','02' gives DeptID IN
        // (:Dept0,:Dept1) with Dept0 = 01 and Dept1 = 02.
        for (int i = 0; i < ids.size(); ++i) {
            names << QStringLiteral(":Dept%1").arg(i);
            q.Params.insert(QStringLiteral("Dept%1").arg(i), ids[i]);
        }
        q.Sql += QStringLiteral(" AND DeptID IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    q.Sql += QStringLiteral(" ORDER BY DeptID");
    return q;
}
