#pragma once

#include "Query.h"
#include "TfrmTradeBill_Edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

// A trade bill's editor as the clerk works it, and the bill's figures as stored.
namespace tradebill {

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

} // namespace tradebill
