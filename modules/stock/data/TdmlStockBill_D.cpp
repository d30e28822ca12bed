/*
 * Edits stock bills of one kind, found from StockOrderType by FindStockBillKind and kept in
 * m_kind. The constructor sets the header fields and SQL, the line SQL linked by StockOrderID and
 * CompID, the guarded header columns, and two change handlers. Header ID changes fill in looked-up
 * names; line changes look up goods or recompute a line's figures through Recalc. RecalcOpen and
 * m_headerEventsOn switch these handlers off while the module writes fields itself. New bills and
 * lines get IDs, numbers and defaults, and validation refuses with the kind's texts. SyncTotals
 * rolls line sums into the header, and Post, Audit, WithdrawAudit and Shortages act on the saved
 * bill through the connection.
 */
#include "TdmlStockBill_D.h"

#include "AssemblyUtils.h"
#include "DbError.h"
#include "FieldBuilders.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StateWords.h"
#include "StockBillFields.h"
#include "StockBillKinds.h"
#include "StockUtils.h"
#include "VoucherUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <vector>

namespace {

const QString kCount = QStringLiteral("库存盘点");
const QString kAdjustment = QStringLiteral("库存调价");
const QString kOpening = QStringLiteral("期初库存");

// True for null or whitespace-only values.
bool blank(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A depot column or look-up that names no depot (empty, or 0).
bool noDepot(const QVariant& v) {
    // Trimming first means " 0 " counts as no depot, just like an empty value.
    const QString t = v.toString().trimmed();
    return v.isNull() || t.isEmpty() || t == QLatin1String("0");
}

} // namespace

// An unknown type throws before any data set is configured, so every other method can rely on
// m_kind being set.
TdmlStockBill_D::TdmlStockBill_D(const QString& stockOrderType, QObject* owner)
    : TdmlBaseBDODataModule(owner), m_kind(FindStockBillKind(stockOrderType)) {
    if (!m_kind)
        throw db::Error(QStringLiteral("Unknown stock bill type '%1'").arg(stockOrderType));
    QVector<db::FieldDef> headerFields = StockOrderFieldDefs();
    // A transfer names its out depot apart from the in depot.
    if (m_kind->Type == kTransferOutType)
        headerFields << fielddefs::joined(fielddefs::text("OutDepotName", 30, "调出仓库名称"), "p.DepotName");
    // For a transfer, OutDepotName is read through alias p, the depot joined on DepotID.
    SetHeader(headerFields);
    const QVector<db::FieldDef> lineFields = StockOrderItemFieldDefs();
    qryClientDetail->setFieldDefs(lineFields);
    DataSetProvider.setUpdateTable(QStringLiteral("StockOrder"));
    // Posting, audit, payment and write-off all leave their mark on the header.
    GuardDocument({QStringLiteral("StockOrder"),
                   {QStringLiteral("StockOrderID")},
                   {{QStringLiteral("State")},
                    {QStringLiteral("IsCensor")},
                    {QStringLiteral("IsCancel")},
                    {QStringLiteral("SettleSum")}}});
    prvDetail.setUpdateTable(QStringLiteral("StockOrderItem"));
    // Lines come back in StockOrderItemID order, with goods joined by InvCode within the same
    // company.
    qryDetail().setSql(QStringLiteral("SELECT ") + fielddefs::SelectList(lineFields, QStringLiteral("i")) +
                       QStringLiteral(R"( FROM StockOrderItem i
            LEFT JOIN Inventory v ON v.CompID = i.CompID AND v.InvCode = i.InvCode
            WHERE i.CompID = :CompID AND i.StockOrderID = :StockOrderID
            ORDER BY i.StockOrderItemID)"));
    // These link fields tie each line to the header's StockOrderID and CompID.
    AddLinkField(QStringLiteral("StockOrderID"));
    AddLinkField(QStringLiteral("CompID"));

    // A line cannot be inserted while the header lacks the depots NewLineRefusal asks for. The
    // refusal is shown, and db::Abort stops the insert.
    qryClientDetail->beforeInsert = [this](db::ClientDataSet&) {
        const QString refusal = NewLineRefusal();
        if (!refusal.isEmpty()) {
            Refuse(TRuleOutcome::Refusal(refusal));
            throw db::Abort();
        }
    };
    KeepTotalsFromLines();
    // Header changes fill in shop and depot names; line changes drive the goods look-up and the
    // figure recalculation.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlStockBill_D::HeaderFieldChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlStockBill_D::LineFieldChanged);
}

void TdmlStockBill_D::SetHeader(QVector<db::FieldDef> fields, const QString& joins) {
    // The bill's number and date under its kind's words; its date is required.
    for (db::FieldDef& f : fields) {
        if (f.name == QLatin1String("StockOrderNumber")) {
            f.displayLabel = m_kind->NumberLabel;
        } else if (f.name == QLatin1String("StockOrderDate")) {
            f.displayLabel = m_kind->DateLabel;
            f.required = true;
        }
    }
    qryClientData->setFieldDefs(fields);
    // Depot alias p joins DepotID and alias q joins InDepotID. joins is placed directly before
    // WHERE, so a non-empty value must end in whitespace.
    m_baseSql = QStringLiteral("SELECT ") + fielddefs::SelectList(fields, QStringLiteral("h")) +
                QStringLiteral(R"( FROM StockOrder h
                    LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
                    LEFT JOIN Depot p ON p.CompID = h.CompID AND p.DepotID = h.DepotID
                    LEFT JOIN Depot q ON q.CompID = h.CompID AND q.DepotID = h.InDepotID )") +
                joins + QStringLiteral("WHERE h.CompID = :CompID AND h.StockOrderType = :Type");
    // The always-false condition keeps the header empty until Query supplies a real one.
    qryData().setSql(m_baseSql + QStringLiteral(" AND 1 <> 1"));
}

void TdmlStockBill_D::Query(const QString& condition, const QVariantMap& params) {
    // The data set is closed before its SQL is replaced and reopened.
    qryClientData->close();
    // The caller's condition is wrapped in parentheses, so an OR inside it cannot escape the
    // company and type filter.
    qryData().setSql(m_baseSql + QStringLiteral(" AND (") + condition +
                     QStringLiteral(") ORDER BY h.StockOrderID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Type"), m_kind->Type);
    qryData().bindAll(params);
    qryClientData->open();
}

// New-bill defaults are written with m_headerEventsOn off, so setting DeptID and DepotID does not
// trigger name look-ups; the names are set directly instead. The scope guard turns the events back
// on even if a step throws. The date comes from the server clock, or from GetServerDate without a
// connection, set at midnight. The ID and number are assigned only when connected.
void TdmlStockBill_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    RecalcOpen = true;
    m_headerEventsOn = false;
    const auto restore = qScopeGuard([this] { m_headerEventsOn = true; });
    const int comp = GetCompID();
    const QDate today = Connection ? Connection->serverNow().date() : GetServerDate();
    ds.setValue(QStringLiteral("CompID"), comp);
    if (Connection) {
        ds.setValue(QStringLiteral("StockOrderID"), NextID(*Connection, comp, QStringLiteral("StockOrder")));
        ds.setValue(QStringLiteral("StockOrderNumber"),
                    NewBillNumber(*Connection, comp, m_kind->Prefix, today));
    }
    ds.setValue(QStringLiteral("StockOrderDate"), QDateTime(today, QTime(0, 0)));
    ds.setValue(QStringLiteral("StockOrderType"), m_kind->Type);
    ds.setValue(QStringLiteral("State"), billstate::kInWork);
    ds.setValue(QStringLiteral("OrderSource"), QStringLiteral("直接维护"));
    // Transfers, counts and price adjustments start without shop, depot and keeper.
    if (m_kind->Type == kTransferOutType || m_kind->Type == kCount || m_kind->Type == kAdjustment)
        return;
    ds.setValue(QStringLiteral("DeptID"), GetLoginDeptID());
    ds.setValue(QStringLiteral("DeptName"), GetLoginDeptName());
    bool numeric = false;
    // The login depot is used only if it parses as a non-zero integer, so an empty depot or "0"
    // leaves DepotID unset.
    const qint64 depot = GetLoginDepotID().toLongLong(&numeric);
    if (numeric && depot != 0) {
        ds.setValue(QStringLiteral("DepotID"), depot);
        ds.setValue(QStringLiteral("DepotName"), GetLoginDepotName());
    }
    ds.setValue(QStringLiteral("BusinessMan"), GetUserName());
}

// The first failing check wins. A transfer needs both depots, and they must differ. Other kinds
// need a depot, and a shop whose own depot is empty gets its own message. After that, a blank
// DeptID is refused, using the shop wording for 其它出库 and opening stock and the department wording
// otherwise.
bool TdmlStockBill_D::ValidateBeforePost() {
    if (!TdmlBaseBDODataModule::ValidateBeforePost())
        return false;
    db::ClientDataSet& h = *qryClientData;
    QString refusal;
    if (m_kind->Type == kTransferOutType) {
        if (noDepot(h.value(QStringLiteral("DepotID"))))
            refusal = QStringLiteral("调出仓库不允许为空！");
        else if (noDepot(h.value(QStringLiteral("InDepotID"))))
            refusal = QStringLiteral("调入仓库不允许为空！");
        else if (h.value(QStringLiteral("DepotID")).toLongLong() ==
                 h.value(QStringLiteral("InDepotID")).toLongLong())
            refusal = QStringLiteral("调出仓库与调入仓库不允许相同！");
    } else if (noDepot(h.value(QStringLiteral("DepotID")))) {
        const QString dept = h.value(QStringLiteral("DeptID")).toString();
        // A shop without a depot cannot write stock bills: say so rather than ask for a depot.
        const bool shopWithoutDepot =
            Connection && !dept.isEmpty() &&
            noDepot(LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"),
                                     QStringLiteral("DepotID"), QStringLiteral("DeptID"), dept));
        refusal = shopWithoutDepot ? QStringLiteral("门店【%1】没有仓库，不能登记库存单据！")
                                         .arg(h.value(QStringLiteral("DeptName")).toString())
                                   : QStringLiteral("仓库不允许为空！");
    }
    // The shop check runs only when no depot refusal was found.
    if (refusal.isEmpty() && blank(h.value(QStringLiteral("DeptID"))))
        refusal = m_kind->Type == QStringLiteral("其它出库") || m_kind->Type == kOpening
                      ? QStringLiteral("门店不允许为空！")
                      : QStringLiteral("部门不允许为空！");
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

// Returns an empty text when a line may be added. It checks the same depots as saving, but not
// that the transfer's two depots differ.
QString TdmlStockBill_D::NewLineRefusal() const {
    const db::ClientDataSet& h = *qryClientData;
    if (m_kind->Type == kTransferOutType) {
        if (noDepot(h.value(QStringLiteral("DepotID"))))
            return QStringLiteral("调出仓库不允许为空，请先选择调出仓库！");
        if (noDepot(h.value(QStringLiteral("InDepotID"))))
            return QStringLiteral("调入仓库不允许为空，请先选择调入仓库！");
        return {};
    }
    if (!noDepot(h.value(QStringLiteral("DepotID"))))
        return {};
    return m_kind->Type == QStringLiteral("其它出库") ? QStringLiteral("仓库不允许为空，请先选择仓库！")
                                                      : QStringLiteral("请先选择仓库！");
}

void TdmlStockBill_D::DetailAfterInsert(db::ClientDataSet& ds) {
    // The previous RecalcOpen value is saved, not assumed true. Defaults are written with
    // recalculation off, and the guard puts back whatever state the caller had.
    const bool guard = RecalcOpen;
    RecalcOpen = false;
    const auto restore = qScopeGuard([this, guard] { RecalcOpen = guard; });
    const int comp = GetCompID();
    ds.setValue(QStringLiteral("CompID"), comp);
    ds.setValue(QStringLiteral("StockOrderID"), qryClientData->value(QStringLiteral("StockOrderID")));
    if (Connection)
        ds.setValue(QStringLiteral("StockOrderItemID"),
                    NextID(*Connection, comp, QStringLiteral("StockOrderItem")));
    ds.setValue(QStringLiteral("PackType"), QStringLiteral("基本单位"));
    // Opening-stock lines keep whatever Tax and TaxSum defaults they already have.
    if (m_kind->Type != kOpening) {
        ds.setValue(QStringLiteral("Tax"), 0);
        ds.setValue(QStringLiteral("TaxSum"), 0);
    }
    // The columns of the other direction stay 0.
    if (m_kind->Columns == StockColumns::In)
        for (const char* f : {"CKAmount", "CKNoTaxTotalSum", "CKTaxTotalSum"})
            ds.setValue(QLatin1String(f), 0);
    else if (m_kind->Columns == StockColumns::Out)
        for (const char* f : {"RKAmount", "RKNoTaxTotalSum", "RKTaxTotalSum"})
            ds.setValue(QLatin1String(f), 0);
    // The base defaults run after this module's own defaults.
    TdmlBaseBDODataModule::DetailAfterInsert(ds);
}

// The goods code must name an Inventory row that is not disabled, where a null Disabled counts as
// 'N'. Without a connection the code is treated as unknown. Transfers and adjustments check the
// quantity's sign, then their non-negative columns. Other kinds refuse a line whose quantity and
// amount are both zero, then check the quantity's sign.
bool TdmlStockBill_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    const QString code = ds.value(QStringLiteral("InvCode")).toString();
    const auto number = [&](StockLineField f) { return ds.value(LineColumn(f)).toDouble(); };
    QString refusal;
    const bool known =
        Connection && RecordExists(*Connection, QStringLiteral(R"(SELECT 1
                         FROM Inventory
                         WHERE CompID = :C AND InvCode = :I AND COALESCE(Disabled, 'N') <> 'Y')"),
                                   {{QStringLiteral("C"), GetCompID()}, {QStringLiteral("I"), code}});
    if (!known) {
        refusal = QStringLiteral("商品【%1】不存在或已停用，明细记录无法保存!").arg(code);
    } else if (m_kind->Type == kTransferOutType || m_kind->Type == kAdjustment) {
        // The quantity first, then the values that may not be below zero, in the editor's order.
        using Rules = std::vector<std::pair<StockLineField, const char*>>;
        static const Rules transfer = {{StockLineField::NoTaxPrice, "单价不允许小于零！"},
                                       {StockLineField::Amount, "金额不允许小于零！"}};
        static const Rules adjustment = {{StockLineField::NoTaxPrice, "无税单价不允许小于零！"},
                                         {StockLineField::TaxPrice, "含税单价不允许小于零！"},
                                         {StockLineField::Tax, "税率不允许小于零！"},
                                         {StockLineField::Amount, "无税金额不允许小于零！"},
                                         {StockLineField::TaxAmount, "含税金额不允许小于零！"},
                                         {StockLineField::TaxSum, "税额不允许小于零！"}};
        refusal = QuantityRefusal(number(StockLineField::Quantity), LineQuantitySign(*m_kind));
        // Later fields are checked only while refusal is empty, so the first negative field in
        // list order gives the message.
        for (const auto& [field, text] : m_kind->Type == kAdjustment ? adjustment : transfer)
            if (refusal.isEmpty() && number(field) < 0)
                refusal = QString::fromUtf8(text);
    } else if (number(StockLineField::Quantity) == 0 && number(StockLineField::Amount) == 0) {
        refusal = m_kind->Type == kOpening ? QStringLiteral("数量和金额不能全部为0！")
                                           : QStringLiteral("数量与金额不允许都为零！");
    } else {
        // A quantity against the bill's direction would turn it around: goods out on a stock-in bill
        // past the over-stock check, goods in on a stock-out bill.
        refusal = QuantityRefusal(number(StockLineField::Quantity), LineQuantitySign(*m_kind));
    }
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

// Maps a line figure to its column for the kind's direction. An In kind maps Quantity to RKAmount
// and Amount to RKNoTaxTotalSum. A kind with neither direction maps them to Amount and
// NoTaxTotalSum. Prices, Tax and TaxSum share one column for every direction; TaxSum reaches the
// final return.
QString TdmlStockBill_D::LineColumn(StockLineField field) const {
    const QString prefix = m_kind->Columns == StockColumns::In    ? QStringLiteral("RK")
                           : m_kind->Columns == StockColumns::Out ? QStringLiteral("CK")
                                                                  : QString();
    switch (field) {
    case StockLineField::Quantity:
        return prefix.isEmpty() ? QStringLiteral("Amount") : prefix + QStringLiteral("Amount");
    case StockLineField::Amount:
        return prefix + QStringLiteral("NoTaxTotalSum");
    case StockLineField::TaxAmount:
        return prefix + QStringLiteral("TaxTotalSum");
    case StockLineField::NoTaxPrice:
        return QStringLiteral("NoTaxPrice");
    case StockLineField::TaxPrice:
        return QStringLiteral("TaxPrice");
    case StockLineField::Tax:
        return QStringLiteral("Tax");
    case StockLineField::TaxSum:
        break;
    }
    return QStringLiteral("TaxSum");
}

void TdmlStockBill_D::HeaderFieldChanged(db::Field* field) {
    // Skipped while new-bill defaults are being written, and when there is no connection to look
    // names up.
    if (!m_headerEventsOn || !Connection)
        return;
    const QString name = field->fieldName();
    const QVariant value = field->value();
    const auto lookup = [&](const QString& table, const QString& column, const QString& key) {
        // A cleared shop or depot has no name.
        return blank(value)
                   ? QString()
                   : LookupFieldValue(*Connection, GetCompID(), table, column, key, value.toString());
    };
    if (name.compare(QLatin1String("DeptID"), Qt::CaseInsensitive) == 0)
        qryClientData->setValue(
            QStringLiteral("DeptName"),
            lookup(QStringLiteral("Dept"), QStringLiteral("DeptName"), QStringLiteral("DeptID")));
    else if (name.compare(QLatin1String("DepotID"), Qt::CaseInsensitive) == 0) {
        const QString depotName =
            lookup(QStringLiteral("Depot"), QStringLiteral("DepotName"), QStringLiteral("DepotID"));
        qryClientData->setValue(QStringLiteral("DepotName"), depotName);
        // A transfer shows the chosen out depot under both DepotName and OutDepotName.
        if (m_kind->Type == kTransferOutType)
            qryClientData->setValue(QStringLiteral("OutDepotName"), depotName);
    } else if (name.compare(QLatin1String("InDepotID"), Qt::CaseInsensitive) == 0)
        qryClientData->setValue(
            QStringLiteral("InDepotName"),
            lookup(QStringLiteral("Depot"), QStringLiteral("DepotName"), QStringLiteral("DepotID")));
}

// Works only while RecalcOpen is set. Field names are matched case-insensitively. A change to one
// of the seven figure columns, resolved through LineColumn so RK or CK columns match, recalculates
// the line with that figure taken as the input.
void TdmlStockBill_D::LineFieldChanged(db::Field* field) {
    if (!RecalcOpen)
        return;
    const QString name = field->fieldName();
    if (name.compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0) {
        LookupGoods();
        return;
    }
    // The base unit sets PackAmount to 1 with the goods' base unit. The package unit takes the
    // goods' pack amount and pack unit. Any other value changes nothing.
    if (name.compare(QLatin1String("PackType"), Qt::CaseInsensitive) == 0) {
        RecalcOpen = false;
        const auto restore = qScopeGuard([this] { RecalcOpen = true; });
        db::ClientDataSet& l = *qryClientDetail;
        if (field->value().toString() == QStringLiteral("基本单位")) {
            l.setValue(QStringLiteral("PackAmount"), 1);
            l.setValue(QStringLiteral("InvUnit"), l.value(QStringLiteral("MrInvUnit")));
        } else if (field->value().toString() == QStringLiteral("包装单位")) {
            l.setValue(QStringLiteral("PackAmount"), l.value(QStringLiteral("MrPackAmount")));
            l.setValue(QStringLiteral("InvUnit"), l.value(QStringLiteral("PackUnit")));
        }
        return;
    }
    for (const StockLineField f :
         {StockLineField::Quantity, StockLineField::NoTaxPrice, StockLineField::TaxPrice,
          StockLineField::Amount, StockLineField::TaxAmount, StockLineField::Tax, StockLineField::TaxSum})
        if (name.compare(LineColumn(f), Qt::CaseInsensitive) == 0) {
            Recalc(f);
            return;
        }
}

// An unknown code clears the names and units and sets the numbers to 0. InvUnit is filled only
// when it is empty, so a unit already chosen stays.
void TdmlStockBill_D::LookupGoods() {
    if (!Connection)
        return;
    RecalcOpen = false;
    const auto restore = qScopeGuard([this] { RecalcOpen = true; });
    db::ClientDataSet& l = *qryClientDetail;
    const int comp = GetCompID();
    const QString code = l.value(QStringLiteral("InvCode")).toString();
    db::Query q(*Connection,
                QStringLiteral(R"(SELECT InvName, InvStd, InvUnit, PackUnit, PackAmount, StockPrice
                    FROM Inventory
                    WHERE CompID = :C AND InvCode = :I)"));
    q.bind(QStringLiteral("C"), comp).bind(QStringLiteral("I"), code).exec();
    const bool found = q.next();
    l.setValue(QStringLiteral("InvName"), found ? q.value(0) : QVariant(QString()));
    l.setValue(QStringLiteral("InvStd"), found ? q.value(1) : QVariant(QString()));
    l.setValue(QStringLiteral("MrInvUnit"), found ? q.value(2) : QVariant(QString()));
    l.setValue(QStringLiteral("PackUnit"), found ? q.value(3) : QVariant(QString()));
    l.setValue(QStringLiteral("MrPackAmount"), found ? q.value(4).toDouble() : 0.0);
    l.setValue(QStringLiteral("RefrencePrice"), found ? q.value(5).toDouble() : 0.0);
    if (found && l.value(QStringLiteral("InvUnit")).toString().isEmpty())
        l.setValue(QStringLiteral("InvUnit"), q.value(2));
    // Goods leave at the depot's current cost (a sale is priced by its seller, not at cost).
    if ((m_kind->Columns == StockColumns::Out && m_kind->Type != QStringLiteral("销售出库")) ||
        m_kind->Type == kAdjustment) {
        // Cost is the ActualCost of the goods in the header's depot, or 0 when StockSum has no
        // row. Prices set here do not trigger amount recalculation, because RecalcOpen is off.
        double cost = 0;
        if (found) {
            db::Query c(*Connection, QStringLiteral(R"(SELECT ActualCost
                            FROM StockSum
                            WHERE CompID = :C AND DepotID = :D AND InvCode = :I)"));
            c.bind(QStringLiteral("C"), comp)
                .bind(QStringLiteral("D"), qryClientData->value(QStringLiteral("DepotID")).toLongLong())
                .bind(QStringLiteral("I"), code)
                .exec();
            cost = c.next() ? c.value(0).toDouble() : 0;
        }
        for (const char* f : {"NoTaxPrice", "TaxPrice", "CostPrice"})
            l.setValue(QLatin1String(f), cost);
    }
}

// Reads the seven figures in the kind's columns and recomputes them with RecalcWithTax or
// RecalcWithoutTax, keeping the changed figure as the input. The purchase-receipt flag goes only
// to the taxed path.
void TdmlStockBill_D::Recalc(StockLineField changed) {
    RecalcOpen = false;
    const auto restore = qScopeGuard([this] { RecalcOpen = true; });
    db::ClientDataSet& l = *qryClientDetail;
    const auto get = [&](StockLineField f) { return l.value(LineColumn(f)).toDouble(); };
    TStockLineFigures figures{get(StockLineField::Quantity),  get(StockLineField::NoTaxPrice),
                              get(StockLineField::TaxPrice),  get(StockLineField::Amount),
                              get(StockLineField::TaxAmount), get(StockLineField::Tax),
                              get(StockLineField::TaxSum)};
    if (m_kind->WithTax)
        RecalcWithTax(figures, changed, m_kind->Type == QStringLiteral("采购入库"));
    else
        RecalcWithoutTax(figures, changed);
    const std::pair<StockLineField, double> out[] = {
        {StockLineField::Quantity, figures.Quantity},   {StockLineField::NoTaxPrice, figures.NoTaxPrice},
        {StockLineField::TaxPrice, figures.TaxPrice},   {StockLineField::Amount, figures.Amount},
        {StockLineField::TaxAmount, figures.TaxAmount}, {StockLineField::Tax, figures.Tax},
        {StockLineField::TaxSum, figures.TaxSum}};
    // Every figure except the changed one is written back; Tax and TaxSum are skipped for kinds
    // without tax. A column is written only when its value differs or is null, which avoids
    // needless edits.
    for (const auto& [field, value] : out)
        if (field != changed &&
            (m_kind->WithTax || (field != StockLineField::Tax && field != StockLineField::TaxSum)))
            if (get(field) != value || l.value(LineColumn(field)).isNull())
                l.setValue(LineColumn(field), value);
}

void TdmlStockBill_D::SyncTotals() {
    // Works only while the header is being edited and the lines are open.
    if (!qryClientData->isEditing() || !qryClientDetail->active())
        return;
    const auto sum = [this](StockLineField f) {
        return RoundCents(qryClientDetail->aggregate(LineColumn(f), db::AggregateKind::Sum).toDouble());
    };
    // Sums are rounded to cents. Example: lines at 100 and 50 without tax and 113 and 56.5 with
    // tax give a header NoTaxTotalSum of 150, with TaxTotalSum and TotalSum both 169.5. Without
    // tax, all three columns take 150.
    const double amount = sum(StockLineField::Amount);
    const double withTax = m_kind->WithTax ? sum(StockLineField::TaxAmount) : amount;
    db::ClientDataSet& h = *qryClientData;
    if (h.value(QStringLiteral("NoTaxTotalSum")).toDouble() != amount ||
        h.value(QStringLiteral("NoTaxTotalSum")).isNull())
        h.setValue(QStringLiteral("NoTaxTotalSum"), amount);
    for (const char* f : {"TaxTotalSum", "TotalSum"})
        if (h.value(QLatin1String(f)).toDouble() != withTax || h.value(QLatin1String(f)).isNull())
            h.setValue(QLatin1String(f), withTax);
}

// A db::Abort raised during posting, such as a validation refusal, gives false. Otherwise the
// result is true only if posting left the header out of edit mode.
bool TdmlStockBill_D::SaveStockBill() {
    try {
        if (!qryClientData->isEditing())
            qryClientData->edit();
        qryClientData->post();
    } catch (const db::Abort&) {
        return false;
    }
    return !qryClientData->isEditing();
}

TRuleOutcome TdmlStockBill_D::StepRefusal(TStockBillStep step) const {
    // A closed line set counts as zero lines.
    const int lines = qryClientDetail->active() ? qryClientDetail->recordCount() : 0;
    return StockBillStepRefusal(step, lines, qryClientData->value(QStringLiteral("State")).toString(),
                                Kind().Word);
}

TPostingOutcome TdmlStockBill_D::Audit() {
    // Audit, WithdrawAudit, Post and Shortages all dereference Connection and act on the current
    // header's StockOrderID, stamping the user and server time where given.
    return AuditStockBill(*Connection, GetCompID(),
                          qryClientData->value(QStringLiteral("StockOrderID")).toLongLong(), GetUserName(),
                          Connection->serverNow());
}

TPostingOutcome TdmlStockBill_D::WithdrawAudit() {
    return WithdrawStockBillAudit(*Connection, GetCompID(),
                                  qryClientData->value(QStringLiteral("StockOrderID")).toLongLong(),
                                  GetUserName(), Connection->serverNow());
}

TPostingOutcome TdmlStockBill_D::Post() {
    return PostStockBill(*Connection, GetCompID(),
                         qryClientData->value(QStringLiteral("StockOrderID")).toLongLong(), GetUserName(),
                         Connection->serverNow());
}

QVector<TStockShortage> TdmlStockBill_D::Shortages() {
    return CollectShortages(*Connection, GetCompID(),
                            qryClientData->value(QStringLiteral("StockOrderID")).toLongLong());
}

void TdmlStockBill_D::FillPickedGoods(const QString& pickerResult) {
    // Expects a JSON object with a Records array. Unparsable text or an empty array leaves the
    // lines unchanged.
    const QJsonArray records =
        QJsonDocument::fromJson(pickerResult.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    if (records.isEmpty())
        return;
    db::ClientDataSet& l = *qryClientDetail;
    const bool adjustment = m_kind->Type == kAdjustment;
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject goods = records.at(i).toObject();
        const auto text = [&](const char* key) { return goods.value(QLatin1String(key)).toString(); };
        bool numeric = false;
        // The price is read as text; a non-numeric value gives 0.
        const double price = goods.value(PickedPriceKey()).toVariant().toString().toDouble(&numeric);
        if (!l.isEditing())
            l.edit();
        // Recalculation stays off while a record's fields are written, so the amounts set here are
        // kept as given. Example: quantity 2 at price 3.5 gives 7 in both amount columns. An
        // adjustment zeroes its prices and stores the picked price as CostPrice.
        RecalcOpen = false;
        {
            const auto restore = qScopeGuard([this] { RecalcOpen = true; });
            l.setValue(QStringLiteral("CompID"), GetCompID());
            l.setValue(QStringLiteral("InvCode"), text("InvCode"));
            l.setValue(QStringLiteral("InvName"), text("InvName"));
            l.setValue(QStringLiteral("InvStd"), text("InvStd"));
            l.setValue(QStringLiteral("InvUnit"), text("InvUnit"));
            l.setValue(QStringLiteral("RefrencePrice"), numeric ? price : 0.0);
            const double p = adjustment ? 0.0 : (numeric ? price : 0.0);
            if (adjustment)
                l.setValue(QStringLiteral("CostPrice"), numeric ? price : 0.0);
            const double quantity = PickedQuantity();
            l.setValue(LineColumn(StockLineField::Quantity), quantity);
            l.setValue(QStringLiteral("NoTaxPrice"), p);
            l.setValue(QStringLiteral("TaxPrice"), p);
            l.setValue(QStringLiteral("Tax"), 0);
            l.setValue(LineColumn(StockLineField::Amount), quantity * p);
            l.setValue(LineColumn(StockLineField::TaxAmount), quantity * p);
            if (m_kind->Type == QStringLiteral("销售出库"))
                l.setValue(QStringLiteral("Agio"), 1);
            l.setValue(QStringLiteral("TaxSum"), 0);
        }
        // With several records, each line is posted and a new one appended, except after the last.
        // That final line, like a single picked line, is left in edit mode.
        if (records.size() > 1) {
            l.post();
            if (i + 1 < records.size())
                l.append();
        }
    }
}

#include "moc_TdmlStockBill_D.cpp"
