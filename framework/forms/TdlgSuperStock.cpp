/*
 * Collects stock shortages in an in-memory client data set whose fields are fixed in the
 * constructor, with AddLine and AddLines appending rows and computing SuperAmount. On each show,
 * the summary text and OK button follow Forbidden, and fillGrid copies the data set into the table
 * through kColumns. ConfirmShortages is the entry point: it skips the dialog when nothing is
 * short, reads Forbidden from the company's setting, runs the dialog and turns its result into a
 * yes or no.
 */
#include "TdlgSuperStock.h"

#include "ClientDataSet.h"
#include "Field.h"
#include "FieldBuilders.h"
#include "StockUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Quantity format: thousands grouping with two decimals, and a leading minus in the negative
// section.
constexpr char kQuantityFormat[] = ",0.00;-,0.00";

// Maps a table column to a data set field; quantity columns get the number format and right
// alignment. CompID, DepotID and InvCode are stored but not shown.
struct Column {
    const char* field;
    const char* label;
    bool quantity;
};

constexpr Column kColumns[] = {{"DepotName", "仓库名称", false},   {"InvName", "商品名称", false},
                               {"InvStd", "规格型号", false},      {"InvUnit", "计量单位", false},
                               {"DemandAmount", "需求数量", true}, {"Amount", "库存数量", true},
                               {"SuperAmount", "超出数量", true}};

} // namespace

TdlgSuperStock::TdlgSuperStock(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgSuperStock"));
    resize(720, 360);
    lblCaption->setText(QStringLiteral("超库存确认"));
    setWindowTitle(lblCaption->text());

    using db::FieldType;
    cdsSuperStock = new db::ClientDataSet(this);
    cdsSuperStock->setObjectName(QStringLiteral("cdsSuperStock"));
    using namespace fielddefs;
    cdsSuperStock->setFieldDefs({integer("CompID"), def("DepotID", FieldType::LargeInt),
                                 text("DepotName", 30), text("InvCode", 10), text("InvName", 50),
                                 text("InvStd", 40), text("InvUnit", 10), number("DemandAmount"),
                                 number("Amount"), number("SuperAmount")});
    // Creating the data set here leaves it open and empty, so AddLine can append straight away.
    cdsSuperStock->createDataSet();

    lblSummary = new QLabel(pnlClient);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // The column count comes from kColumns; fillGrid sets the rows.
    grdSuperStock = new QTableWidget(0, int(std::size(kColumns)), pnlClient);
    grdSuperStock->setObjectName(QStringLiteral("grdSuperStock"));
    // The table is read-only and selects whole rows.
    grdSuperStock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSuperStock->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSuperStock->verticalHeader()->hide();
    QStringList labels;
    for (const Column& c : kColumns)
        labels << QString::fromUtf8(c.label);
    grdSuperStock->setHorizontalHeaderLabels(labels);
    grdSuperStock->horizontalHeader()->setStretchLastSection(true);

    btnOK = new QPushButton(QStringLiteral("确定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK and Cancel close the dialog directly, with no further checks.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblSummary, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(grdSuperStock, 1);
    body->addLayout(buttons);
}

void TdlgSuperStock::AddLine(int compId, qint64 depotId, const QString& depotName, const QString& invCode,
                             const QString& invName, const QString& invStd, const QString& invUnit,
                             double demandAmount, double amount) {
    cdsSuperStock->append();
    cdsSuperStock->setValue(QStringLiteral("CompID"), compId);
    cdsSuperStock->setValue(QStringLiteral("DepotID"), depotId);
    cdsSuperStock->setValue(QStringLiteral("DepotName"), depotName);
    cdsSuperStock->setValue(QStringLiteral("InvCode"), invCode);
    cdsSuperStock->setValue(QStringLiteral("InvName"), invName);
    cdsSuperStock->setValue(QStringLiteral("InvStd"), invStd);
    cdsSuperStock->setValue(QStringLiteral("InvUnit"), invUnit);
    cdsSuperStock->setValue(QStringLiteral("DemandAmount"), demandAmount);
    cdsSuperStock->setValue(QStringLiteral("Amount"), amount);
    // Demand less stock on hand, e.g. demand 12 and on hand 5 give 7; demand below stock gives a
    // negative number, shown with a minus.
    cdsSuperStock->setValue(QStringLiteral("SuperAmount"), demandAmount - amount);
    cdsSuperStock->post();
}

// The table is rebuilt on every show, so lines added before showing appear; a forbidding dialog
// hides OK and leaves only Cancel.
void TdlgSuperStock::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    lblSummary->setText(Forbidden ? QStringLiteral("不允许超库存出库！")
                                  : QStringLiteral("点击确认允许超库存出库！"));
    btnOK->setVisible(!Forbidden);
    fillGrid();
}

void TdlgSuperStock::fillGrid() {
    // A pending edit is posted first so that recordCount includes it.
    if (cdsSuperStock->isEditing())
        cdsSuperStock->post();
    const int rows = cdsSuperStock->recordCount();
    grdSuperStock->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const Column& col = kColumns[c];
            // The field index is looked up by name for each cell, so the kColumns order need not
            // match the data set's field order.
            const int field = cdsSuperStock->fieldIndex(QString::fromUtf8(col.field));
            const QVariant v = cdsSuperStock->valueAt(r, field);
            const QString text =
                col.quantity ? db::Field::format(db::FieldType::Float, v, QLatin1String(kQuantityFormat))
                             : v.toString();
            auto* item = new QTableWidgetItem(text);
            if (col.quantity)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdSuperStock->setItem(r, c, item);
        }
    }
}

void TdlgSuperStock::AddLines(int compId, std::span<const TStockShortage> shortages) {
    for (const TStockShortage& s : shortages)
        AddLine(compId, s.DepotID, s.DepotName, s.InvCode, s.InvName, s.InvStd, s.InvUnit, s.DemandAmount,
                s.Amount);
}

bool TdlgSuperStock::ConfirmShortages(QWidget* owner, db::Connection& conn, int compId,
                                      std::span<const TStockShortage> shortages,
                                      const std::function<bool(TdlgSuperStock& dialog)>& ask) {
    // With nothing short, the answer is yes without building a dialog or querying the database.
    if (shortages.empty())
        return true;
    TdlgSuperStock dialog(owner);
    dialog.AddLines(compId, shortages);
    // Forbidden always comes from the company's setting here, whatever the caller expects.
    dialog.Forbidden = IsSuperStockForbidden(conn, compId);
    // ask, when set, answers in place of the modal run and can inspect or drive the dialog.
    const bool accepted = ask ? ask(dialog) : dialog.exec() == QDialog::Accepted;
    // Even an accepted dialog gives false when going beyond stock is forbidden.
    return accepted && !dialog.Forbidden;
}

#include "moc_TdlgSuperStock.cpp"
