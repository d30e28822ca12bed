/*
 * Shows the daily turnover report: each sale, card issue or top-up in the period and shops,
 * interleaved with summary rows. The constructor adds a check box that moves those rows and reruns
 * at once, builds the columns without footers and gives the client dataset its field definitions.
 * Query packs company, temp id, filter and the check box into DailyTurnoverOptions and lets
 * RunDailyTurnover open its statement through a callback. The field hooks adapt the condition
 * dialog, and a cell click opens the bill or card behind the row.
 */
#include "TfrmCX_SettleBill.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DailyTurnoverReport.h"
#include "FieldBuilders.h"
#include "PublicUtils.h"
#include "ReportLinks.h"
#include "TdmlBaseDBExp.h"

#include <QCheckBox>
#include <QHBoxLayout>

TfrmCX_SettleBill::TfrmCX_SettleBill(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_SettleBill"));
    setWindowTitle(QStringLiteral("营业额日报表"));
    ShopOfLogin = true;
    KeepsCriteriaInMode1 = true;
    AddReportPeriod(QStringLiteral("销售日期："));
    AddShopPanel(QStringLiteral("销售门店："));
    AddOptionsPanel();
    chkOrderBy = new QCheckBox(QStringLiteral("合计显示在下方"), pnlCXTJ);
    chkOrderBy->setObjectName(QStringLiteral("chkOrderBy"));
    OptionsLayout->addWidget(chkOrderBy);
    // Toggling the box reruns straight away, so the totals move without pressing the query button.
    connect(chkOrderBy, &QCheckBox::toggled, this, [this] { btnQuery2Click(); });
    AddQueryButton();

    grdEdit->columns()->clear();
    // Totals arrive as summary rows of the data, so the grid has no footer row, and every column
    // drops its footer below.
    grdEdit->setFooterRowCount(0);
    struct C {
        const char* field;
        const char* title;
        int width;
        bool money;
    };
    const C columns[] = {{"OrderDate", "日期", 130, false},      {"DeptName", "门店", 110, false},
                         {"BillNumber", "单据编号", 130, false}, {"BusinessType", "业务类型", 70, false},
                         {"CardNumber", "卡号", 90, false},      {"CardName", "卡名称", 80, false},
                         {"VehicleNumber", "车牌号", 80, false}, {"VehicleStyle", "车型", 70, false},
                         {"CardType", "卡类型", 60, false},      {"ClientNumber", "客户编码", 70, false},
                         {"ClientName", "客户名称", 80, false},  {"ClientSource", "客户来源", 70, false},
                         {"BillDetail", "销售明细", 220, false}, {"PERSON_NAME", "销售顾问", 70, false},
                         {"Accounter", "入帐人", 70, false},     {"TotalMoney", "应收", 80, true},
                         {"PayType1", "支付方式1", 70, false},   {"PayNumber1", "支付金额1", 80, true},
                         {"PayType2", "支付方式2", 70, false},   {"PayNumber2", "支付金额2", 80, true},
                         {"PayType3", "支付方式3", 70, false},   {"PayNumber3", "支付金额3", 80, true},
                         {"PaidMoney", "实收", 90, true}};
    for (const C& c : columns) {
        grid::DBGridColumn* col =
            AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, c.money);
        col->setFooter({});
        // The three payment amounts and 实收 get tag -10; every other column keeps whatever tag
        // AddColumn gave it.
        if (QLatin1String(c.field).startsWith(QLatin1String("PayNumber")) ||
            QLatin1String(c.field) == "PaidMoney")
            col->setTag(-10);
    }
    // ClientNumber is loaded but hidden.
    grdEdit->columns()->find(QStringLiteral("ClientNumber"))->setVisible(false);
    // The first five columns, 日期 through 卡号, stay in place while the rest scroll sideways.
    grdEdit->setFrozenColumnCount(5);
    // The keys the grid does not show keep their own labels; the money read from the day's events is
    // money.
    Report->qryClientData->setFieldDefs({fielddefs::id("VehicleID", QStringLiteral("车号")),
                                         fielddefs::id("VipCardID", QStringLiteral("会员卡编码")),
                                         fielddefs::id("ClientID", QStringLiteral("客户")),
                                         fielddefs::money("TotalMoney"), fielddefs::money("PayNumber1"),
                                         fielddefs::money("PayNumber2"), fielddefs::money("PayNumber3"),
                                         fielddefs::money("PaidMoney"), fielddefs::money("JEKPaidMoney")});
}

void TfrmCX_SettleBill::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    DailyTurnoverOptions o;
    o.CompID = GetCompID();
    o.TempID = TempID();
    o.Filter = CurrentFilter(mode);
    o.TotalsBelow = chkOrderBy->isChecked();
    // Each ReportStatement that RunDailyTurnover passes to the callback is opened in the grid; the
    // form does not build the statement itself.
    RunDailyTurnover(*conn, o, [this](const ReportStatement& s) { OpenStatement(s); });
}

void TfrmCX_SettleBill::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                     db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // VehicleID and Accounter conditions are rewritten to Bill.VehicleID and Bill.Creator, so the
    // filter names the bill's columns; Accounter is the bill's creator.
    if (fieldName.compare(QLatin1String("VehicleID"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("Bill.VehicleID");
    else if (fieldName.compare(QLatin1String("Accounter"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("Bill.Creator");
    // CardType, ClientSource and BusinessType become pick lists, matched without case.
    for (const char* pick : {"CardType", "ClientSource", "BusinessType"})
        if (fieldName.compare(QLatin1String(pick), Qt::CaseInsensitive) == 0)
            isPickList = true;
    // Summary columns are not events: the dialog offers the events' own columns.
    if (fieldName.compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0)
        include = false;
}

void TfrmCX_SettleBill::OnQueryFieldValues(const QString& fieldName, QStringList& values,
                                           QStringList& items) {
    TfrmBaseReport::OnQueryFieldValues(fieldName, values, items);
    // Card types and business types are fixed lists. Client sources come from the company's
    // dictionary, and only when a connection exists; otherwise the base's items stand.
    if (fieldName.compare(QLatin1String("CardType"), Qt::CaseInsensitive) == 0)
        items = {QStringLiteral("项目卡"), QStringLiteral("金额卡")};
    else if (fieldName.compare(QLatin1String("BusinessType"), Qt::CaseInsensitive) == 0)
        items = {QStringLiteral("客户消费"), QStringLiteral("客户办卡"), QStringLiteral("客户充值")};
    else if (fieldName.compare(QLatin1String("ClientSource"), Qt::CaseInsensitive) == 0 && GetConnection())
        FillStringLists(*GetConnection(), QStringLiteral(R"(SELECT DictContent AS Code
                FROM Dict
                WHERE CompID = :CompID AND SortName = '客户来源'
                ORDER BY DictContent)"),
                        nullptr, &items, {{QStringLiteral("CompID"), GetCompID()}});
}

void TfrmCX_SettleBill::grdEditCellClick(int row, const QString& field) {
    // Nothing opens when the row cannot be made current, since the values below are read from the
    // current record.
    if (!MoveToRow(row))
        return;
    const db::ClientDataSet& ds = *Report->qryClientData;
    // A blank number, after trimming, opens nothing. A bill number opens function 40002 with the
    // number and BillDate; a card number opens 20002 with the number and CardDate.
    if (field == QLatin1String("BillNumber")) {
        const QString number = ds.value(QStringLiteral("BillNumber")).toString().trimmed();
        if (!number.isEmpty())
            OpenFunctionWithRight(40002, ReportLinkParams(QStringLiteral("BillNumber"), number,
                                                          QStringLiteral("BillDate"),
                                                          ds.value(QStringLiteral("BillDate"))));
    } else if (field == QLatin1String("CardNumber")) {
        const QString number = ds.value(QStringLiteral("CardNumber")).toString().trimmed();
        if (!number.isEmpty())
            OpenFunctionWithRight(20002, ReportLinkParams(QStringLiteral("CardNumber"), number,
                                                          QStringLiteral("CardDate"),
                                                          ds.value(QStringLiteral("CardDate"))));
    }
}

#include "moc_TfrmCX_SettleBill.cpp"
