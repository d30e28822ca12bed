/*
 * Builds the stock on hand report. Its criteria hide zero stock and bound the quantity, and its
 * grid of goods has a record count and totals in the footer, plus three action columns. A cell
 * styler gives action cells their fixed blue text and paints quantities outside the item's storage
 * limits red; an event filter shows a hand over action cells. grdEditCellClick opens the movements
 * or a stock-in/out dialog and, after an accepted dialog, adjusts the row's quantity and amount in
 * place.
 */
#include "TfrmCX_StockSum.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "StockOnHandReport.h"
#include "TdlgCX_StockOrderTZ.h"
#include "TdlgStockConfirm.h"
#include "TdmlBaseDBExp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <tuple>

namespace {

// The action columns: no field of the result; their cells show a fixed text.
const std::tuple<const char*, const char*, int, int> kActions[] = {
    {"ActStockIn", "入库", 46, -10}, {"ActStockOut", "出库", 46, -11}, {"ActLedger", "入出库明细", 75, -12}};

// A whole-number quantity box with group separators and a range of ±1e9, used for both ends of the
// quantity range.
dbctrls::NumberBox* amountEdit(const QString& name, QWidget* parent) {
    auto* edit = new dbctrls::NumberBox(parent);
    edit->setObjectName(name);
    edit->setRange(-1e9, 1e9);
    edit->setDecimals(0);
    edit->setGroupSeparatorShown(true);
    return edit;
}

} // namespace

TfrmCX_StockSum::TfrmCX_StockSum(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_StockSum"));
    setWindowTitle(QStringLiteral("库存状况"));
    chkNoZero = new QCheckBox(QStringLiteral("不现实零库存商品"), pnlConditionBody);
    chkNoZero->setObjectName(QStringLiteral("chkNoZero"));
    AddCondition(chkNoZero);
    AddCondition(new QLabel(QStringLiteral("库存数量："), pnlConditionBody));
    edtMinAmount = amountEdit(QStringLiteral("edtMinAmount"), pnlConditionBody);
    AddCondition(edtMinAmount);
    AddCondition(new QLabel(QStringLiteral("至："), pnlConditionBody));
    edtMaxAmount = amountEdit(QStringLiteral("edtMaxAmount"), pnlConditionBody);
    AddCondition(edtMaxAmount);
    AddReportSearch(QStringLiteral("请输入商品编码、商品名称或助记码，点击回车"));
    AddQueryButton();

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 150)
        ->setFooter({grid::FooterKind::Count, {}});
    AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格"), 90);
    AddColumn(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 90);
    AddColumn(QStringLiteral("InvUnit"), QStringLiteral("单位"), 60)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    // Tag -9 marks the column the styler checks against the storage limits; the action tags -10 to
    // -12 are what the cursor test "tag <= -10" picks out.
    AddColumn(QStringLiteral("Amount"), QStringLiteral("数量"), 90, true)->setTag(-9);
    AddColumn(QStringLiteral("NoTaxTotalSum"), QStringLiteral("金额"), 100, true);
    for (const auto& [field, caption, width, tag] : kActions) {
        grid::DBGridColumn* col = AddColumn(QLatin1String(field), QString::fromUtf8(caption), width);
        col->setTag(tag);
        col->setAlignment(Qt::AlignCenter);
    }
    // Runs for each cell. Action columns get their caption whatever the data holds. Only the -9
    // column reads Amount, MinStorage and MaxStorage; a missing field counts as 0 and a limit of 0
    // as no limit. For example, amount 3 with min 5 is red, amount 12 with max 10 is red, and with
    // both limits 0 it is never red.
    grdEdit->model()->setCellStyler([this](int row, int column, grid::DataSetModel::CellStyle& style) {
        const grid::DBGridColumn* col = grdEdit->columns()->at(column);
        if (!col)
            return;
        for (const auto& action : kActions)
            if (col->fieldName() == QLatin1String(std::get<0>(action))) {
                style.Text = QString::fromUtf8(std::get<1>(action));
                style.Foreground = QColor(Qt::blue);
                return;
            }
        if (col->tag() != -9)
            return;
        const db::ClientDataSet& ds = *Report->qryClientData;
        const auto value = [&](const char* name) {
            const db::Field* f = ds.findField(QLatin1String(name));
            return f ? ds.valueAt(row, f->index()).toDouble() : 0.0;
        };
        const double amount = value("Amount"), min = value("MinStorage"), max = value("MaxStorage");
        if ((min != 0 && amount < min) || (max != 0 && amount > max))
            style.Foreground = QColor(Qt::red);
    });
    // Mouse tracking delivers moves without a pressed button, which the cursor filter needs; the
    // filter watches only the main view's viewport.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()})
        view->viewport()->setMouseTracking(true);
    grdEdit->view()->viewport()->installEventFilter(this);
}

bool TfrmCX_StockSum::eventFilter(QObject* watched, QEvent* event) {
    // The hand pointer over the action cells of data rows.
    if (watched == grdEdit->view()->viewport() && event->type() == QEvent::MouseMove) {
        // Space outside the cells gives an invalid index and the arrow cursor.
        const QModelIndex index = grdEdit->view()->indexAt(static_cast<QMouseEvent*>(event)->pos());
        const grid::DBGridColumn* col = index.isValid() ? grdEdit->columns()->at(index.column()) : nullptr;
        grdEdit->view()->viewport()->setCursor(col && col->tag() <= -10 ? Qt::PointingHandCursor
                                                                        : Qt::ArrowCursor);
    }
    return TfrmBaseReport::eventFilter(watched, event);
}

void TfrmCX_StockSum::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    StockOnHandOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    // Both ends go as shown, 0 included; what 0 means is up to StockOnHandStatement.
    o.MinAmount = edtMinAmount->value();
    o.MaxAmount = edtMaxAmount->value();
    o.NoZero = chkNoZero->isChecked();
    OpenStatement(StockOnHandStatement(conn->dialect(), o));
}

// Runs the stock dialog through ExecDialog and returns its result code.
int TfrmCX_StockSum::ExecStockDialog(TdlgStockConfirm* dialog) {
    return ExecDialog(dialog);
}

void TfrmCX_StockSum::ShowMovements(const QString& invCode, const QString& invName, const QString& invStd) {
    ShowStockMovements(this, invCode, invName, invStd);
}

void TfrmCX_StockSum::grdEditCellClick(int row, const QString& field) {
    // The fields below are read from the current record, so the clicked row is made current first;
    // if that fails the click does nothing.
    if (!MoveToRow(row))
        return;
    db::ClientDataSet& ds = *Report->qryClientData;
    const auto text = [&](const char* name) { return ds.value(QLatin1String(name)).toString(); };
    if (field == QLatin1String("ActLedger")) {
        ShowMovements(text("InvCode"), text("InvName"), text("InvStd"));
        return;
    }
    const bool stockIn = field == QLatin1String("ActStockIn");
    if (!stockIn && field != QLatin1String("ActStockOut"))
        return;
    // The dialog writes a posted bill of other stock-in or other stock-out.
    if (!MayInsertInFunction(stockIn ? 70002 : 70003)) {
        ShowInfoBox(NoFunctionRightText());
        return;
    }
    // The dialog lives on the stack, so it must not delete itself on close.
    TdlgStockConfirm dialog(this);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    // The price read here also values the quantity change after OK.
    const double price = ds.value(QStringLiteral("Stockprice")).toDouble();
    dialog.Prepare({text("InvCode"), text("InvUnit"), text("InvName"), text("Costobject"), price}, stockIn,
                   GetParam(QStringLiteral("20002")) == QLatin1String("N"));
    if (ExecStockDialog(&dialog) != QDialog::Accepted)
        return;
    // The row follows at once; the next run reads StockSum again.
    const double quantity = (stockIn ? 1 : -1) * dialog.edtAmount->value();
    // The row is made current again after the modal dialog; if that fails, the row keeps its old
    // figures until the next run.
    if (!MoveToRow(row))
        return;
    // For example, a stock-out of 2 at price 10 gives quantity -2, so Amount 5 becomes 3 and
    // NoTaxTotalSum 50 becomes 30. Only the loaded data set changes.
    ds.edit();
    ds.setValue(QStringLiteral("Amount"), ds.value(QStringLiteral("Amount")).toDouble() + quantity);
    ds.setValue(QStringLiteral("NoTaxTotalSum"),
                ds.value(QStringLiteral("NoTaxTotalSum")).toDouble() + price * quantity);
    ds.post();
}

void TfrmCX_StockSum::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                   db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // Action columns are not fields of the result; any field starting with "Act",
    // case-sensitively, is left out of the conditions.
    if (fieldName.startsWith(QLatin1String("Act")))
        include = false;
    // InvCode in any letter case becomes Inventory.InvCode.
    if (fieldName.compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0)
        fieldName = QStringLiteral("Inventory.InvCode");
}

#include "moc_TfrmCX_StockSum.cpp"
