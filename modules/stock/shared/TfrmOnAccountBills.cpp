/*
 * Sets up the on-account settlement window on the report base. The data module's IsPaying picks
 * supplier payments or sales collections, and that choice shapes the captions, the columns and the
 * behaviour. Ticking, totals and posting belong to the data module; the form calls it and then
 * refreshes the footer total. The payment dialog and the pay-date prompt are reached only through
 * AskPayment and AskPayDate, which the constructor fills. Both settling paths, the row link and
 * the footer button, post through Settled, which reruns the query only after a batch.
 */
#include "TfrmOnAccountBills.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "PeriodPresets.h"
#include "RuleOutcomes.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TdlgDateTimeSelect.h"
#include "TdlgPayment.h"
#include "TdmlOnAccountBills_D.h"
#include "VoucherUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TfrmOnAccountBills::TfrmOnAccountBills(TdmlOnAccountBills_D* bills, QWidget* owner)
    : TfrmBaseReport(bills, owner), Bills(bills) {
    // Read once; captions and columns are not rebuilt afterwards.
    const bool paying = bills->IsPaying();
    ShopOfLogin = true;
    OffersConditionDialog = true;
    // Collections are listed when asked for; supplier payments at once.
    RunsOnOpen = paying;
    AddReportPeriod(paying ? QStringLiteral("采购日期：") : QStringLiteral("销售日期："));
    AddShopPanel(paying ? QStringLiteral("采购门店：") : QStringLiteral("销售门店："));
    AddReportSearch(paying ? QStringLiteral("请输入供应商名称、手机号或助记码，然后回车")
                           : QStringLiteral("请输入客户名称、手机号或助记码，然后回车"));
    AddQueryButton(QStringLiteral("查找(F5)"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));

    grdEdit->setSortByTitleClick(false);
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    if (!paying) {
        // The link names the action on bills still open; a collected bill shows none.
        grid::DBGridColumn* link = columns->add(QStringLiteral("State"), QStringLiteral(" "), 50);
        link->setPickList({QStringLiteral("收款"), QStringLiteral(" ")},
                          {billstate::kOnAccount, billstate::kSettled});
        link->setAlignment(Qt::AlignCenter);
        link->setReadOnly(true);
        link->setTag(-10);
        link->setAction(true);
        // A click in column 0, which is the link only in collection mode, collects that single
        // row.
        connect(grdEdit->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
            if (index.column() == 0)
                Guarded([this, row = index.row()] { CollectRow(row); });
        });
    }
    columns->add(QStringLiteral("XZ"), QStringLiteral("选中"), 40)->setCheckBoxes(true);
    const auto text = [&](const char* field, const char* title, int width) {
        return AddColumn(QLatin1String(field), QString::fromUtf8(title), width);
    };
    const auto money = [&](const char* field, const char* title) {
        return AddColumn(QLatin1String(field), QString::fromUtf8(title), 90, true);
    };
    text("StockOrderDate", paying ? "采购日期" : "销售日期", 140);
    text("ClientName", paying ? "供应商名称" : "客户名称", 150);
    text("ClientLinker", "联系人", 70);
    text("MobilePhone", "手机号码", 100);
    money("TotalSum", paying ? "采购金额" : "销售金额");
    money("SettleSum", paying ? "已付金额" : "收款金额");
    money("RemainSum", "欠款金额");
    // Payments get the editable amount for this settlement; collections show the collection
    // deadline instead.
    if (paying)
        money("BCSettleSum", "本次付款金额");
    else
        text("SettleDate", "收款期限", 90);
    text("DeptName", "门店名称", 90);
    text("BusinessMan", "业务员", 70);
    text("State", "状态", 50);
    if (paying)
        text("IsCancel", "已冲销", 50)->setCheckBoxes(true);
    text("Returned", "退货", 40)->setCheckBoxes(true);
    text("StockOrderNumber", "单据编号", 140);
    text("Memo", "备注", 160);
    text("InvoiceTyoe", "发票类型", 80)->setVisible(false);
    text("InvoiceNumber", "发票号码", 80)->setVisible(false);
    // Every column is read-only except BCSettleSum. That column exists only when paying, so a
    // collection grid has no editable column.
    for (int i = 0; i < columns->count(); ++i)
        columns->at(i)->setReadOnly(columns->at(i)->fieldName() != QLatin1String("BCSettleSum"));

    pnlFooter->show();
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->setContentsMargins(8, 4, 8, 4);
    footer->addWidget(
        new QLabel(QStringLiteral("提示：双击表格中“入帐”记录，可选中或取消选中单据。"), pnlFooter));
    footer->addStretch();
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnlFooter);
        b->setObjectName(QLatin1String(name));
        footer->addWidget(b);
        return b;
    };
    btnAll = button("btnAll", QStringLiteral("全选"));
    btnClear = button("btnClear", QStringLiteral("全清"));
    footer->addWidget(
        new QLabel(paying ? QStringLiteral("实付金额：") : QStringLiteral("实收金额："), pnlFooter));
    edtPaidMoney = new QLineEdit(pnlFooter);
    edtPaidMoney->setObjectName(QStringLiteral("edtPaidMoney"));
    edtPaidMoney->setReadOnly(true);
    edtPaidMoney->setAlignment(Qt::AlignRight);
    edtPaidMoney->setFixedWidth(110);
    footer->addWidget(edtPaidMoney);
    btnHK = button("btnHK", paying ? QStringLiteral("付款") : QStringLiteral("收款"));
    connect(btnAll, &QPushButton::clicked, this, [this] { Guarded([this] { btnAllClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { Guarded([this] { btnClearClick(); }); });
    connect(btnHK, &QPushButton::clicked, this, [this] { Guarded([this] { btnHKClick(); }); });
    // A typed amount (paying) ticks or unticks its bill; the total follows every change of a row.
    connect(Bills->qryClientData, &db::ClientDataSet::rowChanged, this, [this] { ShowPaidTotal(); });
    ShowPaidTotal();

    // Settles in cash, without prepayment, with the due and paid amounts both set to the given
    // amount. Example: a bill with RemainSum 150 opens the dialog at 150 due and 150 paid.
    AskPayment = [this](qint64 billId, double amount) {
        TPaymentInfo info;
        ConfirmPayment(QStringLiteral("现款结算"), false, Bills->IsPaying(), billId, amount, amount, info);
        return info;
    };
    AskPayDate = [this](const QDate& preset) {
        TdlgDateTimeSelect dialog(this);
        dialog.SetDate(preset);
        // A cancelled prompt returns an invalid date, and btnHKClick stops on it.
        return ExecDialog(&dialog) == QDialog::Accepted ? dialog.Date() : QDate();
    };
}

void TfrmOnAccountBills::ApplyRights() {
    // Runs after the base so that this read-only setting has the last word.
    TfrmBaseReport::ApplyRights();
    // Only the amount of a supplier payment is typed into the list.
    if (grdEdit && Bills)
        grdEdit->setReadOnly(!Bills->IsPaying());
}

void TfrmOnAccountBills::Query(int mode) {
    TfrmBaseReport::Query(mode);
    // The base query runs first, then the data module reads with the filter for the same mode.
    Bills->Query(CurrentFilter(mode));
    ShowPaidTotal();
}

void TfrmOnAccountBills::cbxOrderDateChange(const QString& preset) {
    // Supplier payments are listed again after every preset, "自定义" too; collections only on request.
    Q_UNUSED(preset);
    if (Bills->IsPaying())
        btnQuery2Click();
}

void TfrmOnAccountBills::ShowPaidTotal() {
    // Uses the C locale with two decimals, so 1234.5 shows as "1234.50", with no group separator
    // and a point on any system locale.
    edtPaidMoney->setText(QLocale(QLocale::C).toString(Bills->PaidTotal(), 'f', 2));
}

void TfrmOnAccountBills::grdEditDblClick() {
    Bills->ToggleCurrent();
    ShowPaidTotal();
}

void TfrmOnAccountBills::btnAllClick() {
    Bills->TickAll(true);
    ShowPaidTotal();
}

void TfrmOnAccountBills::btnClearClick() {
    Bills->TickAll(false);
    ShowPaidTotal();
}

void TfrmOnAccountBills::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                      db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    static const QStringList partner{QStringLiteral("ClientName"), QStringLiteral("ClientLinker"),
                                     QStringLiteral("MobilePhone")};
    // XZ and BCSettleSum are left out of the condition dialog. Partner fields get the c. prefix,
    // DeptName becomes d.DeptName, and every other field gets h.; the name keeps the case it came
    // in, so "Memo" becomes "h.Memo".
    if (fieldName.compare(QLatin1String("XZ"), Qt::CaseInsensitive) == 0 ||
        fieldName.compare(QLatin1String("BCSettleSum"), Qt::CaseInsensitive) == 0)
        include = false;
    else if (partner.contains(fieldName, Qt::CaseInsensitive))
        fieldName = QStringLiteral("c.") + fieldName;
    else if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("d.DeptName");
    else
        fieldName = QStringLiteral("h.") + fieldName;
}

void TfrmOnAccountBills::CollectRow(int row) {
    // Stops when the row can't be reached, the bill can't be ticked, or ShowOutcome returns false
    // for the refusal check.
    if (!MoveToRow(row) || !Bills->CanTick() || !ShowOutcome(Bills->SettleCurrentRefusal()))
        return;
    const db::ClientDataSet& ds = *Bills->qryClientData;
    // The payment dialog opens for this bill's remaining sum.
    const TPaymentInfo pay = AskPayment(ds.value(QStringLiteral("StockOrderID")).toLongLong(),
                                        ds.value(QStringLiteral("RemainSum")).toDouble());
    if (!pay.Confirmed)
        return;
    // A single collection only refreshes the total; the list is not read again.
    Settled(Bills->SettleCurrent(pay), false);
}

void TfrmOnAccountBills::btnHKClick() {
    // Nothing is done on an empty list or when the batch is refused.
    if (!Bills->HasRows() || !ShowOutcome(Bills->SettleRefusal()))
        return;
    QDate payDate;
    if (Bills->IsPaying()) {
        // Only payments ask for a date. The preset is the server's date when there is a
        // connection, otherwise the local date.
        payDate = AskPayDate(GetConnection() ? GetConnection()->serverNow().date() : QDate::currentDate());
        if (!payDate.isValid())
            return;
    }
    const double total = Bills->PaidTotal();
    // Bill ID 0 stands for the whole batch. Collections pass the default payDate, which is
    // invalid.
    const TPaymentInfo pay = AskPayment(0, total);
    if (!pay.Confirmed)
        return;
    Settled(Bills->SettleTicked(pay, payDate), true);
}

void TfrmOnAccountBills::Settled(const TPostingOutcome& r, bool requery) {
    // The callback rereads the list only after a batch, and refreshes the footer total in either
    // case.
    ShowPostingOutcome(r, [&] {
        if (requery)
            Query(0);
        ShowPaidTotal();
    });
}

#include "moc_TfrmOnAccountBills.cpp"
