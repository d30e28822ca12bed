#pragma once

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "Query.h"
#include "TdmlTradeBill_D.h"
#include "TfrmTradeBill.h"
#include "TfrmTradeBill_Edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

// A trade bill's editor as the clerk works it, and the bill's figures as stored.
namespace tradebill {

// Who a new bill is made out to, the header figure typed (the carriage of a purchase, the allowance
// of a sale) and the goods picked with the field their quantity goes into.
struct BillStart {
    int partnerId;
    const char* partnerNumber;
    const char* partnerName;
    const char* figureField;
    double figure;
    const char* goods; // as the goods picker hands them over
    const char* quantityField;
    double quantity;
};

// A new bill begun in the list as the clerk begins it: 新增 opens the editor, the partner is chosen,
// the header figure typed, the goods picked and given their quantity. A written line is posted first;
// otherwise it stays open as the picker leaves it.
inline TfrmTradeBill_Edit& BeginBill(TfrmTradeBill& list, const BillStart& start, bool lineWritten) {
    list.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    list.Initialise();
    list.show();
    list.btnNewClick(); // 新增 in the list
    TfrmTradeBill_Edit& editor = *list.frmTradeEdit;
    editor.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
    TdmlTradeBill_D& dml = *list.Trade();
    db::ClientDataSet& h = *dml.qryClientData;
    h.setValue("ClientID", start.partnerId);
    h.setValue("ClientNumber", QString::fromUtf8(start.partnerNumber));
    h.setValue("ClientName", QString::fromUtf8(start.partnerName));
    h.setValue(QString::fromLatin1(start.figureField), start.figure);
    dml.qryClientDetail->append();
    dml.FillPickedGoods(QString::fromUtf8(start.goods));
    dml.qryClientDetail->setValue(QString::fromLatin1(start.quantityField), start.quantity);
    if (lineWritten)
        dml.qryClientDetail->post();
    return editor;
}

// The editor's line grid.
inline grid::DBGrid& Lines(TfrmTradeBill_Edit& editor) {
    return *editor.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
}

// A toolbar button of the editor clicked as the clerk clicks it: the buttons take no focus, so a cell
// left open stays open.
inline void Click(TfrmTradeBill_Edit& editor, const char* button) {
    QTest::mouseClick(editor.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    QApplication::processEvents();
}

// What a header box of the editor shows, and an amount as the editor shows money.
inline std::string Shown(TfrmTradeBill_Edit& editor, const char* edit) {
    QApplication::processEvents();
    auto* e = editor.findChild<QLineEdit*>(QString::fromLatin1(edit));
    return e ? e->text().toStdString() : std::string("(no box)");
}
inline std::string Money(double amount) {
    return QString::number(amount, 'f', 2).toStdString();
}

// The totals of a bill as stored.
struct BillFigures {
    double amount, taxAmount, total, settled, remain;
};
inline BillFigures StoredBill(db::Connection& conn, qint64 bill) {
    db::Query q(conn, "SELECT NoTaxTotalSum, TaxTotalSum, TotalSum, SettleSum, RemainSum "
                      "FROM StockOrder WHERE CompID = 1 AND StockOrderID = :ID");
    q.bind("ID", bill).exec();
    EXPECT_TRUE(q.next()) << "bill " << bill;
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
            q.value(4).toDouble()};
}

// A bill nothing of which is settled yet, as stored and as its editor shows it: its amounts, its total
// and the amount still owed, all of the total.
inline void ExpectUnsettled(db::Connection& conn, TfrmTradeBill_Edit& editor, qint64 bill, double amount,
                            double taxAmount, double total) {
    const BillFigures b = StoredBill(conn, bill);
    EXPECT_NEAR(b.amount, amount, 1e-9);
    EXPECT_NEAR(b.taxAmount, taxAmount, 1e-9);
    EXPECT_NEAR(b.total, total, 1e-9);
    EXPECT_EQ(b.settled, 0.0);
    EXPECT_NEAR(b.remain, total, 1e-9) << "the amount still owed";
    EXPECT_EQ(Shown(editor, "edtTaxTotalSum"), Money(taxAmount));
    EXPECT_EQ(Shown(editor, "edtTotalSum"), Money(total));
    EXPECT_EQ(Shown(editor, "edtRemainSum"), Money(total));
}

} // namespace tradebill
