/*
 * Extends the stock bill data module with the trade partner, settlement and payment side of
 * purchase receipts, purchase returns and sales outbound bills. The constructor adds the partner's
 * columns to the header statement and hooks the header and line field-change signals. New headers
 * get their settle style, flags and zeroed figures while header reactions are switched off. Line
 * sums flow through SyncTotals into NoTaxTotalSum and TaxTotalSum, and RecalcHeaderTotals derives
 * TotalSum and RemainSum from them; the postings pick the sales or purchase routine by the bill's
 * type and act on the bill identified by its StockOrderID.
 */
#include "TdmlTradeBill_D.h"

#include "AssemblyUtils.h"
#include "FieldBuilders.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "PurchasePostings.h"
#include "Query.h"
#include "SalesPostings.h"
#include "StockBillFields.h"
#include "StockBillKinds.h"
#include "VoucherUtils.h"

#include <QScopeGuard>

namespace {

// True for null and for a value whose text is empty or only spaces; used for the department, which
// is checked as text.
bool blankValue(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Blank or the text "0": an ID of 0, as a new header's ClientID, counts as not chosen, so the
// depot and partner checks treat it like an empty field.
bool noNumber(const QVariant& v) {
    return blankValue(v) || v.toString().trimmed() == QLatin1String("0");
}

} // namespace

// The header fields are the stock bill's own plus four partner columns read from the joined Client
// row c; the label of the name column depends on whether the bill is a sale.
TdmlTradeBill_D::TdmlTradeBill_D(const QString& stockOrderType, QObject* owner)
    : TdmlStockBill_D(stockOrderType, owner) {
    using namespace fielddefs;
    QVector<db::FieldDef> defs = StockOrderFieldDefs();
    defs += {joined(text("ClientName", 40, IsSales() ? "客户名称" : "供应商名称"), "c.ClientName"),
             joined(text("ClientLinker", 30, "联系人"), "c.ClientLinker"),
             joined(text("MobilePhone", 30, "手机号码"), "c.MobilePhone"),
             joined(text("Telephone", 30, "联系电话"), "c.Telephone")};
    // The partner is matched by company, ClientID and ClientType: 'C' on a sales bill, 'S'
    // otherwise, so a ClientID of the other kind leaves the partner columns empty.
    SetHeader(defs, QStringLiteral(R"(LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
                      AND c.ClientType = '%1' )")
                        .arg(IsSales() ? QLatin1Char('C') : QLatin1Char('S')));
    // Each handler returns at once while its guard (m_headerEventsOn or RecalcOpen) is closed, so
    // values set by code do not re-enter it.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlTradeBill_D::TradeHeaderChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlTradeBill_D::TradeLineChanged);
}

bool TdmlTradeBill_D::IsSales() const {
    return Kind().Type == kSalesType;
}

bool TdmlTradeBill_D::IsReturn() const {
    return Kind().Type == kPurchaseReturnType;
}

// Builds a snapshot of the current header and the count of held lines for TradeStepRefusal; Found
// is false with no active or an empty header, and Lines is 0 while the line set is not open.
TRuleOutcome TdmlTradeBill_D::StepRefusal(TTradeStep step) const {
    const db::ClientDataSet& h = *qryClientData;
    TTradeBill b;
    b.Found = h.active() && !h.isEmpty();
    b.Type = Kind().Type;
    b.Style = h.value(QStringLiteral("Style")).toString();
    b.State = h.value(QStringLiteral("State")).toString();
    b.IsCensor = h.value(QStringLiteral("IsCensor")).toString();
    b.IsCancel = h.value(QStringLiteral("IsCancel")).toString();
    b.Lines = qryClientDetail->active() ? qryClientDetail->recordCount() : 0;
    return TradeStepRefusal(step, b);
}

bool TdmlTradeBill_D::IsReceipt() const {
    return Kind().Type == kPurchaseReceiptType;
}

// The picker column that prices a picked item: the selling price on a sale, the stock price on
// purchases.
QString TdmlTradeBill_D::PickedPriceKey() const {
    return IsSales() ? QStringLiteral("SellPrice") : QStringLiteral("StockPrice");
}

// After the base defaults, the trade fields are set with header reactions off, so the zeroed
// figures do not each start RecalcHeaderTotals; the scope guard reopens them on every exit.
void TdmlTradeBill_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlStockBill_D::qryClientDataNewRecord(ds);
    m_headerEventsOn = false;
    const auto restore = qScopeGuard([this] { m_headerEventsOn = true; });
    // New bills default to on-account settlement; Returned is Y only on a purchase return.
    ds.setValue(QStringLiteral("Style"), QStringLiteral("挂帐结算"));
    ds.setValue(QStringLiteral("Returned"), IsReturn() ? QStringLiteral("Y") : QStringLiteral("N"));
    ds.setValue(QStringLiteral("IsCensor"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("IsCancel"), QStringLiteral("N"));
    // ClientID 0 means no partner chosen yet, which noNumber reports as blank.
    ds.setValue(QStringLiteral("ClientID"), 0);
    for (const char* f :
         {"CarrySum", "BalanceSum", "NoTaxTotalSum", "TaxTotalSum", "TotalSum", "SettleSum", "RemainSum"})
        ds.setValue(QLatin1String(f), 0.0);
}

// A new sales line starts at discount factor 1; RecalcOpen is closed around the set so no line
// arithmetic runs on the still empty line, then put back to its prior state.
void TdmlTradeBill_D::DetailAfterInsert(db::ClientDataSet& ds) {
    TdmlStockBill_D::DetailAfterInsert(ds);
    if (IsSales()) {
        const bool guard = RecalcOpen;
        RecalcOpen = false;
        ds.setValue(QStringLiteral("Agio"), 1);
        RecalcOpen = guard;
    }
}

// Checked in order: the depot on every type, then customer and department only on sales; the first
// missing one gives the refusal.
QString TdmlTradeBill_D::NewLineRefusal() const {
    const db::ClientDataSet& h = *qryClientData;
    if (noNumber(h.value(QStringLiteral("DepotID"))))
        return QStringLiteral("请先选择仓库！");
    if (IsSales() && noNumber(h.value(QStringLiteral("ClientID"))))
        return QStringLiteral("请先选择客户！");
    if (IsSales() && blankValue(h.value(QStringLiteral("DeptID"))))
        return QStringLiteral("请先选择部门！");
    return {};
}

// Does nothing unless the header is being edited or inserted; BalanceSum counts only on a sale and
// is passed as 0 on purchases. Example on a sale: TaxTotalSum 100, CarrySum 10, BalanceSum 5,
// SettleSum 30 give TotalSum 105 and RemainSum 75.
void TdmlTradeBill_D::RecalcHeaderTotals() {
    db::ClientDataSet& h = *qryClientData;
    if (!h.isEditing())
        return;
    const auto number = [&](const char* f) { return h.value(QLatin1String(f)).toDouble(); };
    const TSalesTotals t = SalesBillTotals(number("TaxTotalSum"), number("CarrySum"),
                                           IsSales() ? number("BalanceSum") : 0.0, number("SettleSum"));
    // Header reactions are off while the totals are written so none runs for them; the prior state
    // is restored rather than true, because callers such as FillFromReceipt already have them
    // closed.
    const bool on = m_headerEventsOn;
    m_headerEventsOn = false;
    const auto restore = qScopeGuard([this, on] { m_headerEventsOn = on; });
    // A figure is written only when it differs or is null, which avoids a needless change on an
    // unchanged total.
    if (number("TotalSum") != t.TotalSum || h.value(QStringLiteral("TotalSum")).isNull())
        h.setValue(QStringLiteral("TotalSum"), t.TotalSum);
    if (number("RemainSum") != t.RemainSum || h.value(QStringLiteral("RemainSum")).isNull())
        h.setValue(QStringLiteral("RemainSum"), t.RemainSum);
}

// Sums the held lines' Amount and TaxAmount, rounded to cents, into NoTaxTotalSum and TaxTotalSum,
// then the derived totals; skipped unless the header is being edited and the line set is open.
// Example: tax amounts 33.333 and 66.667 sum to 100.00.
void TdmlTradeBill_D::SyncTotals() {
    if (!qryClientData->isEditing() || !qryClientDetail->active())
        return;
    const auto sum = [this](StockLineField f) {
        return RoundCents(qryClientDetail->aggregate(LineColumn(f), db::AggregateKind::Sum).toDouble());
    };
    db::ClientDataSet& h = *qryClientData;
    const std::pair<const char*, double> sums[] = {{"NoTaxTotalSum", sum(StockLineField::Amount)},
                                                   {"TaxTotalSum", sum(StockLineField::TaxAmount)}};
    // While header reactions are on, a changed TaxTotalSum already reaches RecalcHeaderTotals
    // through TradeHeaderChanged; the closing call covers unchanged sums and closed reactions.
    for (const auto& [field, value] : sums)
        if (h.value(QLatin1String(field)).toDouble() != value || h.value(QLatin1String(field)).isNull())
            h.setValue(QLatin1String(field), value);
    RecalcHeaderTotals();
}

// A change of any of the four figures the totals depend on recomputes TotalSum and RemainSum.
void TdmlTradeBill_D::TradeHeaderChanged(db::Field* field) {
    if (!m_headerEventsOn)
        return;
    if (field->isNamed("CarrySum") || field->isNamed("BalanceSum") || field->isNamed("TaxTotalSum") ||
        field->isNamed("SettleSum")) {
        RecalcHeaderTotals();
    } else if (IsSales() && field->isNamed("DeptID") && Connection && !blankValue(field->value())) {
        // A sale leaves the depot of its shop.
        const QString depot =
            LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"), QStringLiteral("DepotID"),
                             QStringLiteral("DeptID"), field->value().toString());
        // The department's depot replaces DepotID; a blank or 0 result clears it to null, leaving
        // the depot to be chosen by hand. Nothing happens without a connection or when the
        // department is cleared.
        qryClientData->setValue(QStringLiteral("DepotID"),
                                noNumber(depot) ? QVariant() : QVariant(depot.toLongLong()));
    }
}

// Only a change of Agio on a sales line is handled here. RecalcOpen is closed while the figures
// are written back, so the changed prices and amounts do not start any line arithmetic again.
void TdmlTradeBill_D::TradeLineChanged(db::Field* field) {
    if (!RecalcOpen || !IsSales() || !field->isNamed("Agio"))
        return;
    RecalcOpen = false;
    const auto restore = qScopeGuard([this] { RecalcOpen = true; });
    db::ClientDataSet& l = *qryClientDetail;
    const auto get = [&](StockLineField f) { return l.value(LineColumn(f)).toDouble(); };
    // The line's current figures, which RecalcByDiscount reworks from RefrencePrice and the new
    // discount.
    TStockLineFigures figures{get(StockLineField::Quantity),  get(StockLineField::NoTaxPrice),
                              get(StockLineField::TaxPrice),  get(StockLineField::Amount),
                              get(StockLineField::TaxAmount), get(StockLineField::Tax),
                              get(StockLineField::TaxSum)};
    RecalcByDiscount(figures, l.value(QStringLiteral("RefrencePrice")).toDouble(), field->value().toDouble());
    const std::pair<StockLineField, double> out[] = {{StockLineField::NoTaxPrice, figures.NoTaxPrice},
                                                     {StockLineField::Amount, figures.Amount},
                                                     {StockLineField::TaxPrice, figures.TaxPrice},
                                                     {StockLineField::TaxAmount, figures.TaxAmount},
                                                     {StockLineField::TaxSum, figures.TaxSum}};
    // Only figures that changed are written; Quantity and Tax are never written back.
    for (const auto& [f, value] : out)
        if (get(f) != value)
            l.setValue(LineColumn(f), value);
}

// After the base checks a partner must be chosen and must exist for the company with the type's
// ClientType and not be disabled; without a connection or with ClientID 0 the partner counts as
// unknown.
bool TdmlTradeBill_D::ValidateBeforePost() {
    if (!TdmlBaseBDODataModule::ValidateBeforePost())
        return false;
    db::ClientDataSet& h = *qryClientData;
    const QVariant client = h.value(QStringLiteral("ClientID"));
    const bool partnerKnown =
        !noNumber(client) && Connection &&
        RecordExists(*Connection, QStringLiteral(R"(SELECT 1
                FROM Client
                WHERE CompID = :C AND ClientID = :ID AND ClientType = :T AND COALESCE(Disabled, 'N') <> 'Y')"),
                     {{QStringLiteral("C"), GetCompID()},
                      {QStringLiteral("ID"), client.toLongLong()},
                      {QStringLiteral("T"), IsSales() ? QStringLiteral("C") : QStringLiteral("S")}});
    const bool noDepot = noNumber(h.value(QStringLiteral("DepotID")));
    const bool noDept = blankValue(h.value(QStringLiteral("DeptID")));
    QString refusal;
    // Sales refuse in order: no customer, unknown customer, no depot, no department.
    if (IsSales()) {
        if (noNumber(client))
            refusal = QStringLiteral("客户不允许空！");
        else if (!partnerKnown)
            refusal = QStringLiteral("客户存在或已经停用！");
        else if (noDepot)
            refusal = QStringLiteral("仓库不允许为空！");
        else if (noDept)
            refusal = QStringLiteral("部门不允许为空！");
    } else {
        // Purchases check the department ahead of the depot only on a return; the unknown-supplier
        // text carries ClientNumber.
        if (noNumber(client))
            refusal = QStringLiteral("供应商不允许为空！");
        else if (!partnerKnown)
            refusal = QStringLiteral("供应商【%1】不存在或已停用，明细记录无法保存!")
                          .arg(h.value(QStringLiteral("ClientNumber")).toString());
        else if (IsReturn() && noDept)
            refusal = QStringLiteral("采购门店不允许为空！");
        else if (noDepot)
            refusal = QStringLiteral("仓库不允许为空！");
        else if (noDept)
            refusal = QStringLiteral("部门不允许为空！");
    }
    // A refusal goes to Refuse and stops the post; otherwise the totals are refreshed so the saved
    // header carries TotalSum and RemainSum from its current figures.
    if (!refusal.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(refusal));
        return false;
    }
    RecalcHeaderTotals();
    return true;
}

// A line needs a goods code that exists for the company and is not disabled; without a connection
// every code counts as unknown.
bool TdmlTradeBill_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    const QString code = ds.value(QStringLiteral("InvCode")).toString();
    const auto number = [&](StockLineField f) { return ds.value(LineColumn(f)).toDouble(); };
    const bool known =
        Connection && RecordExists(*Connection, QStringLiteral(R"(SELECT 1
                         FROM Inventory
                         WHERE CompID = :C AND InvCode = :I AND COALESCE(Disabled, 'N') <> 'Y')"),
                                   {{QStringLiteral("C"), GetCompID()}, {QStringLiteral("I"), code}});
    QString refusal;
    if (!known) {
        refusal = QStringLiteral("商品【%1】不存在或已停用，明细记录无法保存!").arg(code);
    } else if (IsReturn() &&
               qryClientData->value(QStringLiteral("IsCancel")).toString() == QStringLiteral("Y")) {
        // A return line whose header is cancelled passes once its goods are known, skipping the
        // quantity and sign checks.
        return true;
    } else if (IsReturn()) {
        // Return lines carry negative figures: the quantity sign comes from the kind, prices and
        // tax rate must not be negative, and the three amounts must not be positive.
        refusal = QuantityRefusal(number(StockLineField::Quantity), LineQuantitySign(Kind()));
        const std::pair<bool, const char*> rules[] = {
            {number(StockLineField::NoTaxPrice) < 0, "无税单价不允许小于零！"},
            {number(StockLineField::TaxPrice) < 0, "含税单价不允许小于零！"},
            {number(StockLineField::Tax) < 0, "税率不允许小于零！"},
            {number(StockLineField::Amount) > 0, "无税金额不允许大于零！"},
            {number(StockLineField::TaxAmount) > 0, "含税金额不允许大于零！"},
            {number(StockLineField::TaxSum) > 0, "税额不允许大于零！"}};
        // Only the first broken rule, and only when there is no quantity refusal, gives the
        // message.
        for (const auto& [broken, text] : rules)
            if (refusal.isEmpty() && broken)
                refusal = QString::fromUtf8(text);
    } else {
        // Receipt and sales lines: every figure must be zero or above, and a sales discount must
        // lie in 0 to 1, so 0.85 passes and 1.2 is refused.
        const double agio = ds.value(QStringLiteral("Agio")).toDouble();
        refusal = QuantityRefusal(number(StockLineField::Quantity), LineQuantitySign(Kind()));
        const std::pair<bool, const char*> rules[] = {
            {IsSales() && (agio < 0 || agio > 1), "折扣应在0~1之间！"},
            {number(StockLineField::NoTaxPrice) < 0, "无税单价不允许小于零！"},
            {number(StockLineField::TaxPrice) < 0, "含税单价不允许小于零！"},
            {number(StockLineField::Tax) < 0, "税率不允许小于零！"},
            {number(StockLineField::Amount) < 0, "无税金额不允许小于零！"},
            {number(StockLineField::TaxAmount) < 0, "含税金额不允许小于零！"},
            {number(StockLineField::TaxSum) < 0, "税额不允许小于零！"}};
        for (const auto& [broken, text] : rules)
            if (refusal.isEmpty() && broken)
                refusal = QString::fromUtf8(text);
    }
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

// The StockOrderID of the current header row, 0 when the field is null.
qint64 TdmlTradeBill_D::CurrentID() const {
    return qryClientData->value(QStringLiteral("StockOrderID")).toLongLong();
}

// Each posting passes the company, the bill's ID, the user and the server's current time to the
// routine of the bill's type: the sales posting on a sale, else the return or receipt payment.
TPostingOutcome TdmlTradeBill_D::Pay(const TPaymentInfo& pay) {
    if (IsSales())
        return PostSalesBill(*Connection, GetCompID(), CurrentID(), GetUserName(), Connection->serverNow(),
                             pay);
    if (IsReturn())
        return PayPurchaseReturn(*Connection, GetCompID(), CurrentID(), GetUserName(),
                                 Connection->serverNow(), pay);
    return PayPurchaseReceipt(*Connection, GetCompID(), CurrentID(), GetUserName(), Connection->serverNow(),
                              pay);
}

// Purchase receipts and returns share one prepayment routine.
TPostingOutcome TdmlTradeBill_D::Prepay(const TPaymentInfo& pay) {
    if (IsSales())
        return PrepaySalesBill(*Connection, GetCompID(), CurrentID(), GetUserName(), Connection->serverNow(),
                               pay);
    return PrepayPurchaseBill(*Connection, GetCompID(), CurrentID(), GetUserName(), Connection->serverNow(),
                              pay);
}

// Audit passes the logged-in user's bill rights; sales have their own routine, returns and
// receipts share the purchase one.
TPostingOutcome TdmlTradeBill_D::Audit() {
    const TBillRights rights = LoggedInBillRights();
    if (IsSales())
        return AuditSalesBill(*Connection, GetCompID(), CurrentID(), GetUserName(), rights,
                              Connection->serverNow());
    return AuditPurchaseBill(*Connection, GetCompID(), CurrentID(), GetUserName(), rights,
                             Connection->serverNow());
}

TPostingOutcome TdmlTradeBill_D::WithdrawAudit() {
    return WithdrawPurchaseAudit(*Connection, GetCompID(), CurrentID(), GetUserName(), LoggedInBillRights(),
                                 Connection->serverNow());
}

// withAdvance is passed on unchanged to the refund routine.
TPostingOutcome TdmlTradeBill_D::Refund(bool withAdvance) {
    return RefundPurchaseBill(*Connection, GetCompID(), CurrentID(), GetUserName(), LoggedInBillRights(),
                              Connection->serverNow(), withAdvance);
}

// Write-off picks the return or receipt routine by type.
TPostingOutcome TdmlTradeBill_D::WriteOff() {
    const TBillRights rights = LoggedInBillRights();
    if (IsReturn())
        return WriteOffPurchaseReturn(*Connection, GetCompID(), CurrentID(), GetUserName(), rights,
                                      Connection->serverNow());
    return WriteOffPurchaseReceipt(*Connection, GetCompID(), CurrentID(), GetUserName(), rights,
                                   Connection->serverNow());
}

// Returns silently without a connection or an edited header; a receipt ID not found for the
// company as a 采购入库 bill also leaves the bill untouched.
void TdmlTradeBill_D::FillFromReceipt(qint64 receiptId, const QVector<qint64>& receiptLineIds) {
    if (!Connection || !qryClientData->isEditing())
        return;
    const int comp = GetCompID();
    db::Query h(
        *Connection,
        QStringLiteral(R"(SELECT h.DeptID, d.DeptName, h.DepotID, p.DepotName, h.ClientID, h.ClientNumber,
                c.ClientName, h.StockOrderNumber
            FROM StockOrder h
            LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
            LEFT JOIN Depot p ON p.CompID = h.CompID AND p.DepotID = h.DepotID
            LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
            WHERE h.CompID = :C AND h.StockOrderID = :ID AND h.StockOrderType = '采购入库')"));
    h.bind(QStringLiteral("C"), comp).bind(QStringLiteral("ID"), receiptId).exec();
    if (!h.next())
        return;
    // Both guards are closed while copying, so the department's depot lookup does not overwrite
    // the copied DepotID and no line arithmetic reprices the copied lines; both reopen to true at
    // scope end.
    m_headerEventsOn = false;
    RecalcOpen = false;
    const auto restore = qScopeGuard([this] {
        m_headerEventsOn = true;
        RecalcOpen = true;
    });
    db::ClientDataSet& head = *qryClientData;
    // The first seven columns of the receipt row map by position onto these header fields; the
    // eighth, the receipt's number, becomes the reference beside OStockOrderID.
    const char* columns[] = {"DeptID",   "DeptName",     "DepotID",   "DepotName",
                             "ClientID", "ClientNumber", "ClientName"};
    for (int i = 0; i < 7; ++i)
        head.setValue(QLatin1String(columns[i]), h.value(i));
    head.setValue(QStringLiteral("OStockOrderID"), receiptId);
    head.setValue(QStringLiteral("OStockOrderNumber"), h.value(7));
    head.setValue(QStringLiteral("OrderSource"), QStringLiteral("按入库单开"));
    // A line still open is posted first, so append starts a fresh row and that line's edit is
    // kept.
    db::ClientDataSet& l = *qryClientDetail;
    if (l.isEditing())
        l.post();
    db::Query q(
        *Connection,
        QStringLiteral(R"(SELECT i.InvCode, v.InvName, v.InvStd, i.InvUnit, i.RefrencePrice, i.NoTaxPrice,
                i.Tax, i.TaxPrice, i.CostObject, i.RKAmount, i.RKNoTaxTotalSum, i.RKTaxTotalSum, i.TaxSum
            FROM StockOrderItem i
            LEFT JOIN Inventory v ON v.CompID = i.CompID AND v.InvCode = i.InvCode
            WHERE i.CompID = :C AND i.StockOrderID = :ID AND i.StockOrderItemID = :L)"));
    // Each chosen line is fetched by company, receipt and line ID with the one statement rebound
    // each time; an ID not on that receipt is skipped.
    for (const qint64 lineId : receiptLineIds) {
        q.bind(QStringLiteral("C"), comp)
            .bind(QStringLiteral("ID"), receiptId)
            .bind(QStringLiteral("L"), lineId);
        q.exec();
        if (!q.next())
            continue;
        // Columns 0 to 8 are copied as they are; columns 9 to 12 are negated, so a receipt line of
        // 5 worth 50.00 becomes -5 and -50.00, matching the return rule that amounts must not be
        // positive.
        l.append();
        const char* copied[] = {"InvCode",    "InvName", "InvStd",   "InvUnit",   "RefrencePrice",
                                "NoTaxPrice", "Tax",     "TaxPrice", "CostObject"};
        for (int i = 0; i < 9; ++i)
            l.setValue(QLatin1String(copied[i]), q.value(i));
        const char* negated[] = {"RKAmount", "RKNoTaxTotalSum", "RKTaxTotalSum", "TaxSum"};
        for (int i = 0; i < 4; ++i)
            l.setValue(QLatin1String(negated[i]), -q.value(9 + i).toDouble());
        l.post();
    }
    // The header totals are then taken from all held lines, including any that were there before
    // the fill.
    SyncTotals();
}

#include "moc_TdmlTradeBill_D.cpp"
