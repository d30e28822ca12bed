/*
 * Runs the sales ledger: settle-bill lines, card business and points in the period and shops,
 * narrowed by five option boxes and summed as 汇总方式 picks. The constructor lays out those options,
 * the footerless columns and links on the bill and card numbers. Query collects the options, lets
 * SalesLedgerRefusal veto the combination, retitles the amount column and hands the run to
 * RunSalesLedger. The field hooks shape the condition dialog, and a cell click opens the bill,
 * points exchange or card behind a row.
 */
#include "TfrmCX_SettleBillTZ.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "ReportLinks.h"
#include "SalesLedgerReport.h"
#include "TdmlBaseDBExp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

TfrmCX_SettleBillTZ::TfrmCX_SettleBillTZ(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_SettleBillTZ"));
    setWindowTitle(QStringLiteral("销售台帐报表"));
    ShopOfLogin = true;
    KeepsCriteriaInMode1 = true;
    AddReportPeriod(QStringLiteral("收款日期："));
    AddShopPanel(QStringLiteral("收款门店："));
    AddReportSearch(QStringLiteral("请输入车牌号、卡名称、客户名称或手机号码"));
    AddOptionsPanel();
    // Each option box is created in the criteria panel, named and added to the options row in
    // turn; the member pointer is set through the reference.
    const auto check = [this](QCheckBox*& box, const char* name, const char* caption) {
        box = new QCheckBox(QString::fromUtf8(caption), pnlCXTJ);
        box->setObjectName(QString::fromLatin1(name));
        // The options keep their captions whole; the search box gives way.
        box->setMinimumWidth(box->sizeHint().width());
        OptionsLayout->addWidget(box);
    };
    check(chkZXSWLL, "chkZXSWLL", "只显示未领料项目");
    check(chkZXSWWG, "chkZXSWWG", "只显示未完工项目");
    check(chkJEKXF, "chkJEKXF", "只显示金额卡消费");
    check(chkZXSJF, "chkZXSJF", "只显示积分充值/兑换");
    check(chkZXSHZ, "chkZXSHZ", "只显示汇总");
    OptionsLayout->addWidget(new QLabel(QStringLiteral("汇总方式："), pnlCXTJ));
    cbxHZFS = new QComboBox(pnlCXTJ);
    cbxHZFS->setObjectName(QStringLiteral("cbxHZFS"));
    cbxHZFS->addItems(
        {QStringLiteral("按项目"), QStringLiteral("按项目类别"), QStringLiteral("按项目类别+支付方式")});
    // The default summary is 按项目类别, the second entry.
    cbxHZFS->setCurrentIndex(1);
    OptionsLayout->addWidget(cbxHZFS);
    AddQueryButton(QStringLiteral("查找(F5)"));

    grdEdit->columns()->clear();
    grdEdit->setFooterRowCount(0);
    const std::tuple<const char*, const char*, int, bool> columns[] = {
        {"BillNumber", "结算单号", 130, false},
        {"BusinessType", "消费类型", 70, false},
        {"BillDate", "销售日期", 130, false},
        {"SellDeptName", "销售门店", 100, false},
        {"SettleDeptName", "收款门店", 100, false},
        {"PERSON_NAME", "销售员", 70, false},
        {"VehicleNumber", "车牌号", 80, false},
        {"VehicleStyle", "车型", 70, false},
        {"ClientName", "客户名称", 80, false},
        {"MobilePhone", "手机号码", 100, false},
        {"CardNumber", "卡号", 90, false},
        {"CardName", "卡名称", 80, false},
        {"CardType", "卡类型", 60, false},
        {"ClientSource", "客户来源", 70, false},
        {"ServiceID", "项目编码", 80, false},
        {"ServiceName", "项目名称", 120, false},
        {"ServiceType", "项目类别", 80, false},
        {"SettleBillType", "业务类型", 60, false},
        {"SettleType", "结算类型", 60, false},
        {"iPaidMoney", "销售金额", 90, true},
        {"Cost", "成本", 80, true},
        {"Profit", "毛利润", 80, true},
        {"Bonus", "奖金", 80, true},
        {"Memo", "备注", 150, false}};
    for (const auto& [field, title, width, money] : columns)
        AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width, money)->setFooter({});
    // A bill or card number opens its bill or card.
    for (const char* link : {"BillNumber", "CardNumber"})
        grdEdit->columns()->find(QLatin1String(link))->setLink(true);
    // The first six columns, 结算单号 through 销售员, stay put when scrolling sideways.
    grdEdit->setFrozenColumnCount(6);
}

void TfrmCX_SettleBillTZ::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    SalesLedgerOptions o;
    o.CompID = GetCompID();
    o.TempID = TempID();
    o.Filter = CurrentFilter(mode);
    o.NotRequisitionedOnly = chkZXSWLL->isChecked();
    o.NotCompleteOnly = chkZXSWWG->isChecked();
    o.CardConsumptionOnly = chkJEKXF->isChecked();
    o.PointsOnly = chkZXSJF->isChecked();
    o.SummaryOnly = chkZXSHZ->isChecked();
    // The box index is cast straight to Summary, so the box's order must match that enum; qMax
    // turns an empty selection (-1) into 0, which is 按项目.
    o.SummaryMode = static_cast<SalesLedgerOptions::Summary>(qMax(0, cbxHZFS->currentIndex()));
    // A non-empty text from SalesLedgerRefusal means the option mix is refused: the text is shown,
    // and no statement is opened.
    const QString refusal = SalesLedgerRefusal(o);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // With 只显示积分充值/兑换 on, the amount column shows points, so its title is set to 积分 before each
    // run and back to 销售金额 otherwise.
    grdEdit->columns()
        ->find(QStringLiteral("iPaidMoney"))
        ->setTitle(o.PointsOnly ? QStringLiteral("积分") : QStringLiteral("销售金额"));
    // RunSalesLedger gets the connection and the options, and each statement it passes back is
    // opened in this grid.
    RunSalesLedger(*conn, o, [this](const ReportStatement& s) { OpenStatement(s); });
}

void TfrmCX_SettleBillTZ::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                       db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // The dialog tests the ledger's entries (销售金额 and 毛利润 as the run shows them), not the kind of
    // row.
    if (fieldName.compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0)
        include = false;
    // Six fields become pick lists, compared without case.
    for (const char* pick :
         {"ServiceType", "SellDeptName", "SettleDeptName", "SettleType", "BusinessType", "SettleBillType"})
        if (fieldName.compare(QLatin1String(pick), Qt::CaseInsensitive) == 0)
            isPickList = true;
}

void TfrmCX_SettleBillTZ::OnQueryFieldValues(const QString& fieldName, QStringList& values,
                                             QStringList& items) {
    TfrmBaseReport::OnQueryFieldValues(fieldName, values, items);
    db::Connection* conn = GetConnection();
    const QVariantMap comp{{QStringLiteral("CompID"), GetCompID()}};
    const auto is = [&](const char* name) {
        return fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // BusinessType and SettleBillType are fixed lists filled even without a connection; every
    // other pick list needs one and is left as the base set it when there is none. Both shop lists
    // come in DeptID order, not by name. SettleType joins 消费卡, 自付 and 赠送 to the company's 结算类型
    // entries, with duplicates dropped. ServiceType adds card, points and bonus kinds to both
    // dictionary sorts, sorted by its one column.
    if (is("BusinessType"))
        items = {QStringLiteral("客户消费"), QStringLiteral("客户办卡"), QStringLiteral("客户充值"),
                 QStringLiteral("会员积分")};
    else if (is("SettleBillType"))
        items = {QStringLiteral("美容"), QStringLiteral("维修")};
    else if (!conn)
        return;
    else if (is("SellDeptName") || is("SettleDeptName"))
        FillStringLists(*conn,
                        QStringLiteral("SELECT DeptName FROM Dept WHERE CompID = :CompID ORDER BY DeptID"),
                        nullptr, &items, comp);
    else if (is("SettleType"))
        FillStringLists(*conn, QStringLiteral(R"(SELECT '消费卡' AS Code
                UNION SELECT '自付'
                UNION SELECT '赠送'
                UNION SELECT DictContent
                FROM Dict
                WHERE CompID = :CompID AND SortName = '结算类型')"),
                        nullptr, &items, comp);
    else if (is("ServiceType"))
        FillStringLists(*conn,
                        QStringLiteral(
                            R"(SELECT DictContent AS Code
                    FROM Dict
                    WHERE CompID = :CompID AND SortName IN ('销售项目类别', '商品分类')
                    UNION SELECT '销售项目卡'
                    UNION SELECT '销售金额卡'
                    UNION SELECT '充值项目卡'
                    UNION SELECT '充值金额卡'
                    UNION SELECT '调整积分'
                    UNION SELECT '充值赠送'
                    UNION SELECT '消费赠送'
                    ORDER BY 1)"),
                        nullptr, &items, comp);
}

void TfrmCX_SettleBillTZ::grdEditCellClick(int row, const QString& field) {
    // The row must become current first, because every value below is read from the current
    // record.
    if (!MoveToRow(row))
        return;
    const db::ClientDataSet& ds = *Report->qryClientData;
    // The card number and date are read up front since both branches may open the card.
    const QString card = ds.value(QStringLiteral("CardNumber")).toString().trimmed();
    const QVariant cardDate = ds.value(QStringLiteral("CardDate"));
    if (field == QLatin1String("BillNumber")) {
        const QString number = ds.value(QStringLiteral("BillNumber")).toString().trimmed();
        if (number.isEmpty())
            return;
        // The business type picks the target. 客户消费 opens the settle bill (40002) by number and
        // BillDate. 会员积分 with SettleType 积分兑换 opens 20008, passing the number as IntegralBH and
        // BillDate as OrderDate. Any other type, such as 客户办卡 or 客户充值, opens the row's card
        // (20002) by card number and CardDate.
        const QString business = ds.value(QStringLiteral("BusinessType")).toString();
        if (business == QStringLiteral("客户消费"))
            OpenFunctionWithRight(40002, ReportLinkParams(QStringLiteral("BillNumber"), number,
                                                          QStringLiteral("BillDate"),
                                                          ds.value(QStringLiteral("BillDate"))));
        else if (business == QStringLiteral("会员积分") &&
                 ds.value(QStringLiteral("SettleType")).toString() == QStringLiteral("积分兑换"))
            OpenFunctionWithRight(20008, ReportLinkParams(QStringLiteral("IntegralBH"), number,
                                                          QStringLiteral("OrderDate"),
                                                          ds.value(QStringLiteral("BillDate"))));
        else
            OpenFunctionWithRight(20002, ReportLinkParams(QStringLiteral("CardNumber"), card,
                                                          QStringLiteral("CardDate"), cardDate));
    } else if (field == QLatin1String("CardNumber") && !card.isEmpty()) {
        // Clicking a card number opens the card only when the number is not blank.
        OpenFunctionWithRight(20002, ReportLinkParams(QStringLiteral("CardNumber"), card,
                                                      QStringLiteral("CardDate"), cardDate));
    }
}

#include "moc_TfrmCX_SettleBillTZ.cpp"
