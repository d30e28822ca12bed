/*
 * Builds the parameterised statements for a card's history: the settle bills paid with the card,
 * its top-ups, and the lines under one bill or one top-up. Each returns its SQL text with the
 * named parameters bound to the company id and the key. Every join also matches the company, so
 * rows of another company never join in.
 */
#include "CardHistory.h"

// Only bills whose BillStyle is one of the two card settlement styles are listed. The LEFT JOINs
// keep a bill whose person, shop, vehicle or client is missing, with null names. The client is
// reached through the bill's vehicle, and a null IsCensor reads 'N'.
ReportStatement CardSettleBillsStatement(int compId, qint64 cardId) {
    return {QStringLiteral(
                R"(SELECT B.BillID, B.BillNumber, B.BillDate, B.PersonID, P.PERSON_NAME, B.SellDeptID,
                        S.DeptName AS SellDeptName, B.SettleDeptID, T.DeptName AS SettleDeptName,
                        B.VehicleID, H.VehicleNumber, B.TotalMoney, B.PaidMoney, B.PaidDate, B.BillStyle,
                        B.SettleStyle, B.VipCardID, COALESCE(B.IsCensor, 'N') AS IsCensor, B.BillState,
                        C.ClientName, C.MobilePhone
                    FROM SettleBill B
                    LEFT JOIN PERSON P ON P.CompID = B.CompID AND P.PERSON_ID = B.PersonID
                    LEFT JOIN Dept S ON S.CompID = B.CompID AND S.DeptID = B.SellDeptID
                    LEFT JOIN Dept T ON T.CompID = B.CompID AND T.DeptID = B.SettleDeptID
                    LEFT JOIN Vehicle H ON H.CompID = B.CompID AND H.VehicleID = B.VehicleID
                    LEFT JOIN Client C ON C.CompID = H.CompID AND C.ClientID = H.ClientID
                    WHERE B.CompID = :CompID AND B.VipCardID = :CardID AND B.BillStyle IN ('金额卡结算', '项目卡结算')
                    ORDER BY B.BillDate DESC, B.BillID DESC)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("CardID"), cardId}}};
}

// Lists top-ups by FillDate, newest first. FillCardID breaks ties, so top-ups on the same date
// keep a fixed order.
ReportStatement CardTopUpsStatement(int compId, qint64 cardId) {
    return {QStringLiteral(R"(SELECT F.FillCardID, F.CardID, F.FillDate, F.FillSum, F.PaySum, F.DeptID,
            D.DeptName, F.PersonID, P.PERSON_NAME, F.Creator, F.CreateTime, F.Memo
        FROM FillCard F
        LEFT JOIN PERSON P ON P.CompID = F.CompID AND P.PERSON_ID = F.PersonID
        LEFT JOIN Dept D ON D.CompID = F.CompID AND D.DeptID = F.DeptID
        WHERE F.CompID = :CompID AND F.CardID = :CardID
        ORDER BY F.FillDate DESC, F.FillCardID DESC)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("CardID"), cardId}}};
}

// Service lines of one bill; ServiceName is null when no Service row matches the line's ServiceID.
ReportStatement SettleBillServiceLinesStatement(int compId, qint64 billId) {
    return {QStringLiteral(R"(SELECT L.ServiceID, V.ServiceName, L.iMoney, L.iPaidMoney, L.SettleType
        FROM SettleService L
        LEFT JOIN Service V ON V.CompID = L.CompID AND V.ServiceID = L.ServiceID
        WHERE L.CompID = :CompID AND L.BillID = :BillID
        ORDER BY L.ServiceID, L.BillItemID)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("BillID"), billId}}};
}

// Goods lines of one bill, keyed by InvCode, with the name and specification taken from Inventory.
ReportStatement SettleBillGoodsLinesStatement(int compId, qint64 billId) {
    return {QStringLiteral(R"(SELECT L.InvCode, V.InvName, V.InvStd, L.iMoney, L.iPaidMoney, L.SettleType
        FROM SettleInv L
        LEFT JOIN Inventory V ON V.CompID = L.CompID AND V.InvCode = L.InvCode
        WHERE L.CompID = :CompID AND L.BillID = :BillID
        ORDER BY L.InvCode, L.BillItemID)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("BillID"), billId}}};
}

// FillCardItem points to its top-up through FillID, which is bound to fillCardId.
ReportStatement TopUpLinesStatement(int compId, qint64 fillCardId) {
    return {QStringLiteral(R"(SELECT I.ServiceID, V.ServiceName, I.ConsumeType, I.FillCount, I.BeginDate,
            I.EndDate
        FROM FillCardItem I
        LEFT JOIN Service V ON V.CompID = I.CompID AND V.ServiceID = I.ServiceID
        WHERE I.CompID = :CompID AND I.FillID = :FillID
        ORDER BY I.ServiceID, I.FillItemID)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("FillID"), fillCardId}}};
}
