/*
 * Builds the payables report window and runs its two queries. The constructor adds the condition
 * widgets and the columns of the summary and detail grids, and lets the no-zero checkbox re-run
 * the query. Query checks that both dates are set, opens PayablesStatement and keeps the mode in
 * m_mode. LoadPurchases and pgcChange reopen the detail from the focused summary row. Options is
 * shared by both statements, so the detail always uses the filter of the last accepted query
 * together with the current checkbox.
 */
#include "TfrmCX_PaymentOrder.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "Provider.h"
#include "TPeriodBox.h"
#include "TdmlBaseDBExp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCX_PaymentOrder::TfrmCX_PaymentOrder(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_PaymentOrder"));
    setWindowTitle(QStringLiteral("应付帐款统计"));
    chkNoZero = new QCheckBox(QStringLiteral("期末余额为零不显示"), pnlConditionBody);
    chkNoZero->setObjectName(QStringLiteral("chkNoZero"));
    AddCondition(chkNoZero);
    AddReportPeriod(QStringLiteral("日期范围："));
    AddShopPanel(QStringLiteral("采购门店："));
    AddReportSearch(QStringLiteral("请输入供应商名称、助记码，确认回车"));
    AddQueryButton();
    // Clicking the checkbox is handed to btnQuery2Click, so the no-zero choice is applied without
    // pressing the query button.
    connect(chkNoZero, &QCheckBox::clicked, this, [this] { btnQuery2Click(); });

    // Clears the base grid's columns so only the columns below remain.
    grdEdit->columns()->clear();
    // Footer layout: a label, the record count under the name, then "合计：" ahead of the money
    // columns.
    AddColumn(QStringLiteral("ClientNumber"), QStringLiteral("供应商编码"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    AddColumn(QStringLiteral("ClientName"), QStringLiteral("供应商名称"), 150)
        ->setFooter({grid::FooterKind::Count, {}});
    AddColumn(QStringLiteral("ClientStyle"), QStringLiteral("供应商类型"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("QCWFJE"), QStringLiteral("期初余额"), 100, true);
    AddColumn(QStringLiteral("BQYFJE"), QStringLiteral("本期入库"), 100, true);
    AddColumn(QStringLiteral("BQFKJE"), QStringLiteral("本期付款"), 100, true);
    AddColumn(QStringLiteral("BQYFKJE"), QStringLiteral("本期预付款"), 100, true);
    AddColumn(QStringLiteral("QMYE"), QStringLiteral("期末余额"), 100, true);
    pgc->setTabText(pgc->indexOf(pagEdit), QStringLiteral("应付帐款"));

    // AddDetailPage creates pagDetail and qryClientDetail; the report reaches them under its own
    // names.
    AddDetailPage(QStringLiteral("采购明细"));
    pagPurchase = pagDetail;
    qryClientPurchase = qryClientDetail;
    grid::DBGridColumns* d = grdDetail->columns();
    d->add(QStringLiteral("StockOrderNumber"), QStringLiteral("入库单号"), 140)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    d->add(QStringLiteral("StockOrderDate"), QStringLiteral("入库日期"), 90)
        ->setFooter({grid::FooterKind::Count, {}});
    d->add(QStringLiteral("Style"), QStringLiteral("结算方式"), 80)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    // The five money columns each get the money display format and a footer sum.
    for (const auto& [field, title] :
         {std::pair{"TotalSum", "应付款"}, std::pair{"FKJE", "付款金额"}, std::pair{"YFKJE", "预付款金额"},
          std::pair{"SettleSum", "已结金额"}, std::pair{"RemainSum", "剩余欠款"}}) {
        grid::DBGridColumn* c = d->add(QLatin1String(field), QString::fromUtf8(title), 100);
        c->setDisplayFormat(db::kMoneyFormat);
        c->setFooter({grid::FooterKind::Sum, {}});
    }
    d->add(QStringLiteral("State"), QStringLiteral("状态"), 60);
    d->add(QStringLiteral("IsCancel"), QStringLiteral("已冲销"), 50)->setCheckBoxes(true);
    d->add(QStringLiteral("Returned"), QStringLiteral("退货"), 50)->setCheckBoxes(true);
    d->add(QStringLiteral("StockOrderType"), QStringLiteral("事务类型"), 80);
    // Each tab change goes through Guarded into pgcChange.
    connect(pgc, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded([this, index] { pgcChange(index); }); });
}

// Starts from the filter of the given mode, then overwrites the dates with the period box and the
// search with mode 0's filter. NoZero is read at call time, so a detail load picks up the checkbox
// as it now stands.
PayablesOptions TfrmCX_PaymentOrder::Options(int mode) {
    PayablesOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    // Period, shops and search hold in both modes.
    o.Filter.From = cbxOrderDate->From();
    o.Filter.To = cbxOrderDate->To();
    o.Filter.Search = CurrentFilter(0).Search;
    o.NoZero = chkNoZero->isChecked();
    return o;
}

void TfrmCX_PaymentOrder::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // Both ends of the period are required. Otherwise the user is told, nothing is opened and
    // m_mode stays as it was.
    if (!cbxOrderDate->From().isValid() || !cbxOrderDate->To().isValid()) {
        ShowInfoBox(QStringLiteral("日期范围不允许为空！"));
        return;
    }
    // Kept for LoadPurchases, so the detail uses the filter of this query.
    m_mode = mode;
    OpenStatement(PayablesStatement(conn->dialect(), Options(mode)));
    // When the detail tab is showing, it is refreshed to match the new summary.
    if (pgc->currentWidget() == pagPurchase)
        LoadPurchases();
}

void TfrmCX_PaymentOrder::LoadPurchases() {
    // Closes the old detail first, so an empty summary leaves the detail empty too.
    CloseDetail();
    if (!HasRows())
        return;
    // The supplier is the ClientID of the summary row that has focus.
    OpenDetail(PayablesDetailStatement(
        Options(m_mode), Report->qryClientData->value(QStringLiteral("ClientID")).toLongLong()));
}

void TfrmCX_PaymentOrder::pgcChange(int index) {
    if (pgc->widget(index) != pagPurchase)
        return;
    if (!HasRows()) {
        // Nothing to detail: back to the summary, silently.
        const QSignalBlocker quiet(pgc);
        pgc->setCurrentWidget(pagEdit);
        return;
    }
    LoadPurchases();
}

#include "moc_TfrmCX_PaymentOrder.cpp"
