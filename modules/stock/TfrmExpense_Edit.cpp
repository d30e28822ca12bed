/*
 * Card editor for one expense bill. Controls are built once, by BuildControls, on the first
 * Initialise or ApplyRights that finds a data module. Initialise fills the shop combo from the
 * visible shops and the subject pick list from the dictionary. ApplyRights then makes the number,
 * amount and stamp fields read-only and shows the state. Edit and delete pass the draft check
 * first. 入帐 and 审核 check the step with the data module, ask for confirmation, run the posting and
 * hand Reload to the outcome display.
 */
#include "TfrmExpense_Edit.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "DictUtils.h"
#include "DisplayFormat.h"
#include "DraftBills.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "Query.h"
#include "RuleOutcomes.h"
#include "TdlgPayment.h"
#include "TdmlExpense_D.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfrmExpense_Edit::TfrmExpense_Edit(const QString& title, QWidget* owner) : TfrmBaseBDOEdit(owner) {
    setWindowTitle(title);
    lblModuleCaption->setText(title);
    pnlHeader->hide();
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    btnNewRow->setText(QStringLiteral("新增科目"));
    btnDeleteRow->setText(QStringLiteral("删除科目"));
    // Both state buttons share their own panel and are registered as document commands.
    btnVetting = MakeButton(QStringLiteral("btnVetting"), QStringLiteral("入帐"));
    btnCheckout = MakeButton(QStringLiteral("btnCheckout"), QStringLiteral("审核"));
    AddButtonPanel(QStringLiteral("pnlBtnState"), {btnVetting, btnCheckout});
    connect(btnVetting, &QPushButton::clicked, this, [this] { Guarded([this] { btnVettingClick(); }); });
    connect(btnCheckout, &QPushButton::clicked, this, [this] { Guarded([this] { btnCheckoutClick(); }); });
    AddDocumentCommand(btnVetting);
    AddDocumentCommand(btnCheckout);
    // The default shows the cash settlement dialog with the bill amount passed twice and returns
    // whatever that dialog fills in. Replacing AskPayment changes where 入帐 gets its payment.
    AskPayment = [](qint64 billId, double amount) {
        TPaymentInfo info;
        ConfirmPayment(QStringLiteral("现款结算"), false, true, billId, amount, amount, info);
        return info;
    };
    resize(820, 560);
}

TdmlExpense_D* TfrmExpense_Edit::Dml() const {
    // Returns null when there is no data module or it is not a TdmlExpense_D.
    return qobject_cast<TdmlExpense_D*>(DataModule);
}

void TfrmExpense_Edit::BuildControls() {
    TdmlExpense_D* dml = Dml();
    // edtOrderNumber serves as the built flag, so once it is set every later call returns at once.
    // Without a data module nothing is built, and a later call tries again.
    if (edtOrderNumber || !dml)
        return;
    db::DataSource* source = dml->dsData;
    QGridLayout* grid = ContentLayout;
    // Rows are added below any rows the layout already has.
    int row = grid->rowCount();
    int column = 0;
    // put places label/control pairs three to a row: the label in grid column 2*c and the control
    // in 2*c+1, wrapping after the third pair. Number, date and shop fill the first row; amount
    // and memo fill the second.
    const auto put = [&](const QString& label, QWidget* control) {
        auto* l = new QLabel(label, pnlContent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        if (++column > 2) {
            column = 0;
            ++row;
        }
    };
    const auto edit = [&](const char* field) {
        auto* e = new dbctrls::DBEdit(pnlContent);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QLatin1String(field));
        return e;
    };
    edtOrderNumber = edit("OrderNumber");
    put(QStringLiteral("单据编码："), edtOrderNumber);
    edtOrderDate = new dbctrls::DBDateEdit(pnlContent);
    edtOrderDate->setObjectName(QStringLiteral("edtOrderDate"));
    edtOrderDate->bind(source, QStringLiteral("OrderDate"));
    put(QStringLiteral("单据日期："), edtOrderDate);
    cbxDeptID = new dbctrls::DBComboBox(pnlContent);
    cbxDeptID->setObjectName(QStringLiteral("cbxDeptID"));
    cbxDeptID->bind(source, QStringLiteral("DeptID"));
    put(QStringLiteral("门店(*)："), cbxDeptID);
    edtSettleSum = edit("SettleSum");
    put(QStringLiteral("费用金额："), edtSettleSum);
    put(QStringLiteral("备注："), edit("Memo"));
    lblCensor = new QLabel(pnlContent);
    lblCensor->setObjectName(QStringLiteral("lblCensor"));
    lblCensor->setStyleSheet(
        QStringLiteral("color: #c00; border: 2px solid #c00; font-size: 14px; padding: 2px;"));
    // Grid column 4 is the label cell of the third slot on the amount and memo row, which put left
    // empty.
    grid->addWidget(lblCensor, row, 4, Qt::AlignLeft);
    // The stamps of who posted and audited, read-only.
    ++row;
    // The stamps start on a fresh row and fill two rows of three.
    column = 0;
    for (const auto& [field, label] : {std::pair{"Creator", "登记人："},
                                       {"CreateTime", "登记时间："},
                                       {"Accounter", "入帐人："},
                                       {"AccountDate", "入帐时间："},
                                       {"Censor", "审核人："},
                                       {"CheckOutDate", "审核时间："}}) {
        dbctrls::DBEdit* e = edit(field);
        // ApplyRights finds the stamps by this property to make them read-only.
        e->setProperty("stamp", true);
        put(QString::fromUtf8(label), e);
    }

    SetDetailSource(dml->dsDetail);
    grid::DBGridColumns* columns = grdDetail->columns();
    columns->clear();
    grid::DBGridColumn* subject = columns->add(QStringLiteral("Subject"), QStringLiteral("费用科目"), 200);
    subject->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    grid::DBGridColumn* amount = columns->add(QStringLiteral("SettleSum"), QStringLiteral("金额"), 120);
    amount->setDisplayFormat(db::kMoneyFormat);
    // The amount column's footer sums the lines; the subject column's footer carries the "合计："
    // text.
    amount->setFooter({grid::FooterKind::Sum});
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 300);
}

void TfrmExpense_Edit::Initialise() {
    // The controls are built before the base step, so they already exist when it runs.
    BuildControls();
    TfrmBaseBDOEdit::Initialise();
    TdmlExpense_D* dml = Dml();
    if (Connection && dml) {
        const int comp = dml->GetCompID();
        QVariantMap params;
        // The combo holds only the shops the SQL from VisibleShopsSql returns, with its
        // parameters. readField then shows the current record's DeptID in the newly filled list.
        FillCombo(cbxDeptID, *Connection, VisibleShopsSql(comp, VisibleShops, params), true, {}, {}, params);
        cbxDeptID->readField();
        // Every subject of the kind's dictionary, disabled ones too, alphabetically.
        Subjects.clear();
        db::Query q(*Connection, QStringLiteral(R"(SELECT DictContent
                        FROM Dict
                        WHERE CompID = :C AND SortName = :S
                        ORDER BY DictContent)"));
        // SortName is bound to the kind's SubjectSort, so each kind reads its own subject list.
        q.bind(QStringLiteral("C"), comp).bind(QStringLiteral("S"), dml->Kind().SubjectSort).exec();
        while (q.next())
            Subjects << q.value(0).toString();
        // Column 0 is Subject, the first column added in BuildControls.
        grdDetail->columns()->at(0)->setPickList(Subjects);
    }
    // Rights are applied even without a connection.
    ApplyRights();
}

void TfrmExpense_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseBDOEdit::ApplyRights();
    // Without built controls only the base rights apply.
    if (!edtOrderNumber)
        return;
    edtOrderNumber->setReadOnly(true);
    edtSettleSum->setReadOnly(true);
    // Any DBEdit marked with the "stamp" property becomes read-only, not just the six built above.
    for (dbctrls::DBEdit* e : pnlContent->findChildren<dbctrls::DBEdit*>())
        if (e->property("stamp").toBool())
            e->setReadOnly(true);
    ShowState();
}

void TfrmExpense_Edit::ShowState() {
    // Passes null when there is no data module.
    ShowBillState(*this, Dml() ? Dml()->qryClientData : nullptr, lblCensor);
}

bool TfrmExpense_Edit::MayTake(TExpenseStep step) {
    TdmlExpense_D* dml = Dml();
    // A missing, closed or empty header refuses without any message.
    if (!dml || !dml->qryClientData->active() || dml->qryClientData->isEmpty())
        return false;
    // The refusal from StepRefusal goes to ShowOutcome, and ShowOutcome's answer decides.
    return ShowOutcome(dml->StepRefusal(step));
}

bool TfrmExpense_Edit::Draft(const QString& action) {
    TdmlExpense_D* dml = Dml();
    // Without a data module the action is allowed.
    return !dml || ShowOutcome(DraftChangeRefusal(*dml->qryClientData, QStringLiteral("单据"), action));
}

void TfrmExpense_Edit::btnEditClick() {
    if (Draft(QStringLiteral("编辑")))
        TfrmBaseBDOEdit::btnEditClick();
}

void TfrmExpense_Edit::btnDeleteClick() {
    if (Draft(QStringLiteral("删除")))
        TfrmBaseBDOEdit::btnDeleteClick();
}

void TfrmExpense_Edit::Reload() {
    // Reloads the data and returns to the same OrderID, then refreshes the state stamps.
    Dml()->ReloadKeepingPlace(QStringLiteral("OrderID"));
    ShowState();
}

void TfrmExpense_Edit::btnVettingClick() {
    // The order is step check, confirmation, payment dialog, then posting. A refusal, a "no" or an
    // unconfirmed payment at any point posts nothing.
    if (!MayTake(TExpenseStep::Post))
        return;
    TdmlExpense_D& dml = *Dml();
    const db::ClientDataSet& h = *dml.qryClientData;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"入帐\"?")))
        return;
    // The bill ID and the amount are read from the current header record.
    const TPaymentInfo payment = AskPayment(h.value(QStringLiteral("OrderID")).toLongLong(),
                                            h.value(QStringLiteral("SettleSum")).toDouble());
    if (!payment.Confirmed)
        return;
    // Reload is handed to ShowPostingOutcome together with the posting result and the refusal
    // messages.
    ShowPostingOutcome(
        dml.Post(payment), [this] { Reload(); }, PostingMessages::Refusals);
}

void TfrmExpense_Edit::btnCheckoutClick() {
    if (!MayTake(TExpenseStep::Audit))
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"审核\"?")))
        return;
    // Auditing takes no payment.
    ShowPostingOutcome(
        Dml()->Audit(), [this] { Reload(); }, PostingMessages::Refusals);
}

#include "moc_TfrmExpense_Edit.cpp"
