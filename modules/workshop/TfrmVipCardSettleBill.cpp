/*
 * The counter workbench list, built on the walk-in settle bill list in its workbench form. The
 * constructor adds a card editor on the list's own data module, the kind, bill number and search
 * conditions, a popup of extra conditions and a detail page of requisitioned materials. Each query
 * records its mode so that it can be run again after an editor saved. QuickConditions turns the
 * condition widgets into SQL through the data module's WorkbenchConditions. Row postings go to the
 * editor that matches the focused row's BillStyle, and codes 6 and 7 suspend and resume the bill
 * here. BillNumber and BillDate parameters narrow the list to one bill.
 */
#include "TfrmVipCardSettleBill.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DetailTabs.h"
#include "MessageBoxes.h"
#include "ReportLinks.h"
#include "RuleOutcomes.h"
#include "SettleBillHandOver.h"
#include "SettleBillRecords.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdlgSellBillSelect.h"
#include "TdmlVipCardSettleBill_D.h"
#include "TfrmVipCardSettleBill_Edit.h"
#include "WorkshopUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Bills and Editor already exist once the base constructor returns, so the card editor can copy
// the walk-in editor's CanSeeCost and share the same bill data module.
TfrmVipCardSettleBill::TfrmVipCardSettleBill(QWidget* owner) : TfrmSettleBill(owner, TListKind::Workbench) {
    CardEditor = new TfrmVipCardSettleBill_Edit(this);
    CardEditor->Window = TCardWindow::List;
    CardEditor->CanSeeCost = Editor->CanSeeCost;
    CardEditor->SetDataModule(Bills);

    // The quick conditions: the kind after the period, bill number and search text before 查找,
    // the extra conditions after it.
    cbxSellBillType = new QComboBox(pnlConditionBody);
    cbxSellBillType->setObjectName(QStringLiteral("cbxSellBillType"));
    cbxSellBillType->addItems({QStringLiteral("全部"), QStringLiteral("散客消费"), QStringLiteral("会员消费"),
                               QStringLiteral("项目卡消费"), QStringLiteral("金额卡消费")});
    // The insert point is one before pnlDepts, so the label and combo land ahead of the widget
    // that precedes pnlDepts. For example, with pnlDepts at 6 the label goes to 5 and the combo to
    // 6, which pushes the old widget at 5 to 7 and pnlDepts to 8.
    int at = ConditionLayout->indexOf(pnlDepts) - 1;
    ConditionLayout->insertWidget(at++, new QLabel(QStringLiteral("消费类型："), pnlConditionBody));
    ConditionLayout->insertWidget(at, cbxSellBillType);
    edtBillNumber = new QLineEdit(pnlConditionBody);
    edtBillNumber->setObjectName(QStringLiteral("edtBillNumber"));
    // The bar holds eleven conditions: the search box gives way first, so that at 1400 pixels the dates
    // keep their calendar buttons; the number box still shows a whole number.
    FitBillNumber(edtBillNumber);
    // The width is capped at 170, but never below the minimum that FitBillNumber set, so a wider
    // minimum still wins.
    edtBillNumber->setMaximumWidth(qMax(170, edtBillNumber->minimumWidth()));
    edtCondition = new TSearchEdit(pnlConditionBody);
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    edtCondition->SetPrompt(QStringLiteral("请输入卡号、车牌号、客户名称或手机号"));
    edtCondition->setMinimumWidth(190);
    edtCondition->setMaximumWidth(260);
    // Every insert at btnQuery2's index with at++ keeps the written order. With btnQuery2 at 9 the
    // search box goes to 9, the label to 10, the number box to 11, and the button moves to 12.
    at = ConditionLayout->indexOf(btnQuery2);
    ConditionLayout->insertWidget(at++, edtCondition, 1); // room to spare goes to the search first
    ConditionLayout->insertWidget(at++, new QLabel(QStringLiteral("结算单号："), pnlConditionBody));
    ConditionLayout->insertWidget(at++, edtBillNumber);
    imgMore = new QToolButton(pnlConditionBody);
    imgMore->setObjectName(QStringLiteral("imgMore"));
    imgMore->setText(QStringLiteral("更多"));
    imgMore->setToolTip(QStringLiteral("更多条件只查看未完工结算单..."));
    imgMore->setCheckable(false);
    // 更多 goes directly after the query button, not before it.
    ConditionLayout->insertWidget(ConditionLayout->indexOf(btnQuery2) + 1, imgMore);
    // TSearchEdit is a QLineEdit, so both boxes share one connection. Enter in either one runs the
    // quick query (mode 0) inside Guarded.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtCondition), edtBillNumber})
        connect(e, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });
    connect(imgMore, &QToolButton::clicked, this, [this] { imgMoreClick(); });

    // As a Qt::Popup top-level frame, it is closed by a click outside it and is positioned in
    // global coordinates by imgMoreClick.
    pnlMoreCondition = new QFrame(this, Qt::Popup);
    pnlMoreCondition->setObjectName(QStringLiteral("pnlMoreCondition"));
    pnlMoreCondition->setFrameShape(QFrame::StyledPanel);
    auto* more = new QVBoxLayout(pnlMoreCondition);
    chkOnlyWWG = new QCheckBox(QStringLiteral("查看包含未完工的结算单"), pnlMoreCondition);
    chkOnlyWWG->setObjectName(QStringLiteral("chkOnlyWWG"));
    chkOnlyWLL = new QCheckBox(QStringLiteral("查看包含未领料的结算单"), pnlMoreCondition);
    chkOnlyWLL->setObjectName(QStringLiteral("chkOnlyWLL"));
    more->addWidget(chkOnlyWWG);
    more->addWidget(chkOnlyWLL);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认"), pnlMoreCondition);
    ok->setObjectName(QStringLiteral("vtFlatButton1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), pnlMoreCondition);
    cancel->setObjectName(QStringLiteral("Label6"));
    cancel->setFlat(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    more->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { Guarded([this] { vtFlatButton1Click(); }); });
    // 取消 only hides the popup and runs no query.
    connect(cancel, &QPushButton::clicked, pnlMoreCondition, &QWidget::hide);

    // The requisition page is added after the condition bar is complete.
    AddRequisitionPage();
}

void TfrmVipCardSettleBill::AddRequisitionPage() {
    auto* bills = static_cast<TdmlVipCardSettleBill_D*>(Bills);
    grdLLMX = AddDetailTab(pgcDetail, QStringLiteral("领用材料明细"), QStringLiteral("pagLLMX"),
                           QStringLiteral("pnlLLMX"), QStringLiteral("grdLLMX"));
    // The page just added is the last tab, and ReloadShownRequisitions compares against it.
    pagLLMX = pgcDetail->widget(pgcDetail->count() - 1);
    grdLLMX->setDataSource(bills->dsRequisitioned);
    grdLLMX->setFooterRowCount(1);
    struct C {
        const char* field;
        int width;
        grid::DBGridFooter footer;
    };
    // Column titles come from the data module's field display labels. The footer shows the 记录数
    // label with a count under StockOrderDate, and the 合计 label under InvUnit next to the CKAmount
    // sum.
    const C columns[] = {{"StockOrderNumber", 130, {grid::FooterKind::Text, QStringLiteral("记录数：")}},
                         {"StockOrderDate", 130, {grid::FooterKind::Count, {}}},
                         {"ServiceID", 80, {}},
                         {"ServiceName", 120, {}},
                         {"InvCode", 90, {}},
                         {"InvName", 140, {}},
                         {"InvStd", 80, {}},
                         {"InvUnit", 50, {grid::FooterKind::Text, QStringLiteral("合计：")}},
                         {"CKAmount", 70, {grid::FooterKind::Sum, {}}},
                         {"BusinessMan", 70, {}},
                         {"DeptName", 90, {}},
                         {"DepotName", 90, {}}};
    for (const C& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        grid::DBGridColumn* col = grdLLMX->columns()->add(
            field, bills->qryClientRequisitioned->fieldByName(field).displayLabel(), c.width);
        col->setFooter(c.footer);
    }
    // Only the requisition number is a link, and grdLLMXCellClick reacts to that column alone.
    grdLLMX->columns()->find(QStringLiteral("StockOrderNumber"))->setLink(true);

    // Both the scrolling view and the frozen view report clicks. A column index with no grid
    // column is ignored.
    for (QTableView* view : {grdLLMX->view(), grdLLMX->frozenView()})
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            if (const grid::DBGridColumn* col = grdLLMX->columns()->at(index.column()))
                Guarded(
                    [this, row = index.row(), field = col->fieldName()] { grdLLMXCellClick(row, field); });
        });
    connect(pgcDetail, &QTabWidget::currentChanged, this, [this] { pgcDetailChange(); });
    // Another bill focused, or the bills read again.
    connect(Bills->qryClientData, &db::ClientDataSet::currentChanged, this,
            [this] { ReloadShownRequisitions(); });
    connect(Bills->qryClientData, &db::ClientDataSet::layoutReset, this,
            [this] { ReloadShownRequisitions(); });
}

void TfrmVipCardSettleBill::pgcDetailChange() {
    ReloadShownRequisitions();
}

void TfrmVipCardSettleBill::ReloadShownRequisitions() {
    // A hidden page is not read on every focus change. It is read when pgcDetailChange brings it
    // into view.
    if (pgcDetail->currentWidget() != pagLLMX || !GetConnection())
        return;
    static_cast<TdmlVipCardSettleBill_D*>(Bills)->LoadRequisitions();
}

void TfrmVipCardSettleBill::grdLLMXCellClick(int row, const QString& field) {
    db::ClientDataSet& ds = *static_cast<TdmlVipCardSettleBill_D*>(Bills)->qryClientRequisitioned;
    // The field match is case-insensitive. The row is checked against recordCount before moveTo,
    // so a click from a stale view cannot move out of range.
    if (field.compare(QLatin1String("StockOrderNumber"), Qt::CaseInsensitive) != 0 || !ds.active() ||
        ds.isEmpty() || row < 0 || row >= ds.recordCount())
        return;
    ds.moveTo(row);
    const QString number = ds.value(QStringLiteral("StockOrderNumber")).toString().trimmed();
    // A blank requisition number opens nothing.
    if (number.isEmpty())
        return;
    // Function 70013 opens on this requisition's number and date, subject to the user's right.
    OpenFunctionWithRight(70013, ReportLinkParams(QStringLiteral("StockOrderNumber"), number,
                                                  QStringLiteral("StockOrderDate"),
                                                  ds.value(QStringLiteral("StockOrderDate"))));
}

bool TfrmVipCardSettleBill::CheckStockShortage() {
    const db::ClientDataSet& ds = *Bills->qryClientData;
    // An empty or closed list answers false without asking an editor.
    if (!ds.active() || ds.isEmpty())
        return false;
    // The check goes to the walk-in or the card editor, chosen by the focused row's BillStyle.
    return RowEditor()->CheckStockShortage();
}

void TfrmVipCardSettleBill::Initialise() {
    // The base initialisation runs first. A query follows only when entry parameters named a bill
    // and a connection exists, otherwise the list stays unread.
    TfrmSettleBill::Initialise();
    if (ApplyEntryParams() && GetConnection())
        Query(0);
}

void TfrmVipCardSettleBill::Query(int mode) {
    // The mode is stored before querying, and btnNewClick and OpenFocusedBill run it again.
    LastQueryMode = mode;
    TfrmSettleBill::Query(mode);
}

void TfrmVipCardSettleBill::SetParams(const QString& params) {
    // The base stores the new parameters first, so GetParam below reads them. When both are blank,
    // the current conditions and list stay as they are.
    TfrmSettleBill::SetParams(params);
    if (GetParam(QStringLiteral("BillNumber")).trimmed().isEmpty() &&
        GetParam(QStringLiteral("BillDate")).trimmed().isEmpty())
        return;
    // Every quick and extra condition is reset, so the query finds the named bill whatever was set
    // before, and 更多 loses its tick.
    edtBillNumber->clear();
    edtCondition->SetSearchText(QString());
    PickedShops.clear();
    pnlDepts->clear();
    pnlDepts->setToolTip(QString());
    cbxSellBillType->setCurrentIndex(0);
    chkOnlyWWG->setChecked(false);
    chkOnlyWLL->setChecked(false);
    imgMore->setText(QStringLiteral("更多"));
    ApplyEntryParams();
    Query(0);
}

bool TfrmVipCardSettleBill::ApplyEntryParams() {
    const QString number = GetParam(QStringLiteral("BillNumber")).trimmed();
    const QString date = GetParam(QStringLiteral("BillDate")).trimmed();
    if (!number.isEmpty())
        edtBillNumber->setText(number);
    if (!date.isEmpty()) {
        // The day is read from the full "yyyy-MM-dd HH:mm:ss" form first, then as an ISO
        // date-time, and last from the first ten characters as an ISO date. If none of these
        // parses, the period stays unchanged.
        QDateTime when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!when.isValid())
            when = QDateTime::fromString(date, Qt::ISODate);
        const QDate day = when.isValid() ? when.date() : QDate::fromString(date.left(10), Qt::ISODate);
        if (day.isValid())
            cbxOrderDate->SetCustom(day, day);
    }
    return !number.isEmpty() || !date.isEmpty();
}

QString TfrmVipCardSettleBill::QuickConditions(QVariantMap& params) {
    TWorkbenchFilter f;
    f.Kind = cbxSellBillType->currentText();
    f.BillNumber = edtBillNumber->text();
    f.Search = edtCondition->SearchText();
    f.OnlyUnfinished = chkOnlyWWG->isChecked();
    f.OnlyUnrequisitioned = chkOnlyWLL->isChecked();
    db::Connection* conn = GetConnection();
    // Without a connection there is no dialect, so no quick conditions are added.
    return conn ? TdmlVipCardSettleBill_D::WorkbenchConditions(conn->dialect(), f, params) : QString();
}

void TfrmVipCardSettleBill::imgMoreClick() {
    // adjustSize runs first so that the width used below is final. The popup then sits under the
    // condition bar, aligned to its right edge. A bar 1400 wide and a popup 300 wide give x = 1100
    // at the bar's bottom.
    pnlMoreCondition->adjustSize();
    const QPoint corner = pnlConditionBody->mapToGlobal(
        QPoint(pnlConditionBody->width() - pnlMoreCondition->width(), pnlConditionBody->height()));
    pnlMoreCondition->move(corner);
    pnlMoreCondition->show();
    pnlMoreCondition->raise();
}

void TfrmVipCardSettleBill::vtFlatButton1Click() {
    pnlMoreCondition->hide();
    // The button shows that extra conditions are on.
    imgMore->setText(chkOnlyWWG->isChecked() || chkOnlyWLL->isChecked() ? QStringLiteral("更多 ✓")
                                                                        : QStringLiteral("更多"));
    Query(0);
}

bool TfrmVipCardSettleBill::FocusedInWork() {
    const db::ClientDataSet& ds = *Bills->qryClientData;
    // The card list refuses a delete with the edit refusal too.
    return ds.active() && !ds.isEmpty() && ShowOutcome(SettleBillChangeRefusal(ds, TSettleBillChange::Edit));
}

void TfrmVipCardSettleBill::btnDeleteClick() {
    if (!FocusedInWork())
        return;
    // The base delete runs only after that check passes.
    TfrmSettleBill::btnDeleteClick();
}

TfrmVipCardSettleBill::~TfrmVipCardSettleBill() {
    // The bills' signals stop before the base destroys the pages they would reload.
    disconnect(Bills->qryClientData, nullptr, this, nullptr);
    disconnect(pgcDetail, nullptr, this, nullptr);
    // The editors follow the list's data module: they go first.
    delete CardEditor;
}

bool TfrmVipCardSettleBill::FocusedIsWalkIn() const {
    // The value is read from the current row of the list, so it follows the focus.
    return Bills->qryClientData->value(QStringLiteral("BillStyle")).toString() == settlebill::kWalkIn;
}

TfrmSettleBill_Edit* TfrmVipCardSettleBill::RowEditor() const {
    // Walk-in rows use the walk-in editor, and every other BillStyle uses the card editor.
    return FocusedIsWalkIn() ? Editor : CardEditor;
}

void TfrmVipCardSettleBill::RowCommand(int code) {
    const db::ClientDataSet& ds = *Bills->qryClientData;
    if (!ds.active() || ds.isEmpty())
        return;
    // Codes other than 6 and 7 go to the base menu handling, which posts through RowEditor.
    if (code != 6 && code != 7) {
        TfrmSettleBill::RowCommand(code);
        return;
    }
    db::Connection* conn = GetConnection();
    const qint64 bill = ds.value(QStringLiteral("BillID")).toLongLong();
    // 6 suspends and 7 resumes the focused BillID as the logged-in user. The callback passed along
    // reloads the list and keeps the focus on the same BillID.
    const TPostingOutcome out = code == 6 ? SuspendSettleBill(*conn, LoggedInSettleBillUser(), bill)
                                          : ResumeSettleBill(*conn, LoggedInSettleBillUser(), bill);
    ShowPostingOutcome(out, [this] { Bills->ReloadKeepingPlace(QStringLiteral("BillID")); });
}

void TfrmVipCardSettleBill::btnNewClick() {
    // The test seams take priority over the kind dialog and the editors. Kind 0 means nothing was
    // chosen.
    const int kind = AskBillKind ? AskBillKind() : AskSellBillKind(this);
    if (kind == 0)
        return;
    const bool walkIn = kind == 1;
    // Any kind other than 1 opens the card editor.
    const bool saved = RunNewEditor ? RunNewEditor(walkIn)
                       : walkIn     ? EditSettleBill(Rights, Params, 3, 0)
                                    : EditVipCardSettleBill(Rights, Params, 3, 0);
    if (!saved)
        return;
    // After a save, the last query runs again and the focus moves to the last row.
    Query(LastQueryMode);
    Bills->qryClientData->last();
}

void TfrmVipCardSettleBill::btnEditClick() {
    // Editing (mode 2) is offered only for a bill FocusedInWork accepts, while showing (mode 1)
    // below needs only a non-empty list.
    if (FocusedInWork())
        OpenFocusedBill(2);
}

void TfrmVipCardSettleBill::grdEditDblClick() {
    const db::ClientDataSet& ds = *Bills->qryClientData;
    if (ds.active() && !ds.isEmpty())
        OpenFocusedBill(1);
}

void TfrmVipCardSettleBill::OpenFocusedBill(int mode) {
    db::ClientDataSet& ds = *Bills->qryClientData;
    const int idField = ds.fieldIndex(QStringLiteral("BillID"));
    const int styleField = ds.fieldIndex(QStringLiteral("BillStyle"));
    TSettleBillBrowse steps;
    // Every listed row's ID and style go in, in list order, so the editor can step through the
    // bills in the order they are listed, each in its own kind.
    for (int r = 0; r < ds.recordCount(); ++r)
        steps.Listed.append({ds.valueAt(r, idField).toLongLong(), ds.valueAt(r, styleField).toString()});
    const qint64 bill = ds.value(QStringLiteral("BillID")).toLongLong();
    qint64 shown = 0;
    steps.Shown = &shown;
    // A true result means a bill changed, so the last query runs again before the focus is
    // restored.
    if (OpenSettleBill(Rights, Params, mode, bill, steps))
        Query(LastQueryMode);
    // The focus goes to the bill the editor showed last, or to the bill it opened with if none was
    // reported. Opened on 17 and stepped to 20, the list focuses 20.
    ds.locate(QStringLiteral("BillID"), shown != 0 ? shown : bill);
}

#include "moc_TfrmVipCardSettleBill.cpp"
