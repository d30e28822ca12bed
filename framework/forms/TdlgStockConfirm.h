#pragma once

#include "TStockConfirmPosting.h"
#include "TfrmBaseDialog2.h"

class QComboBox;
namespace dbctrls {
class DateBox;
class NumberBox;
} // namespace dbctrls
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace dbctrls {
class DateBox;
}

// The goods a quick stock dialog books, as its openers hand them over.
struct TStockGoods {
    QString InvCode;
    QString InvUnit;
    QString InvName;
    QString CostObject;
    double Price = 0; // the goods' purchase price
};

// Quick stock-in or stock-out of one goods item ("商品入库"/"商品出库"): books a complete bill,
// posted at once, into the depot of the chosen shop. The opener sets the fields below and the goods
// name, selects a shop in cbxDept by its name, calls cbxDeptChange and runs the dialog. OK means a
// bill was written.
class TdlgStockConfirm : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgStockConfirm(QWidget* owner = nullptr);

    QString InvCode;
    QString InvUnit;
    QString CostObject;
    double Price = 0; // the goods' purchase price
    QString Operator;
    bool IsStockIn = true;
    QString StockOrderType; // "其它入库" or "其它出库"
    bool RefuseOverStock = false;
    qint64 DepotID = 0; // depot of the chosen shop, kept by cbxDeptChange

    QLineEdit* edtInvName = nullptr;
    QLineEdit* edtStockSum = nullptr;
    dbctrls::NumberBox* edtAmount = nullptr;
    dbctrls::DateBox* datStockDate = nullptr;
    QComboBox* cbxDept = nullptr;
    QPlainTextEdit* memMemo = nullptr;

    // Sets the dialog up as the goods card and the on-hand report open it: the goods, the user, the
    // direction with its kind ("其它入库"/"其它出库"), the shop of the user's employee record with
    // its depot and stock, and for out whether stock may not be exceeded.
    void Prepare(const TStockGoods& goods, bool stockIn, bool refuseOverStock);
    // Looks up the chosen shop's depot and shows the goods' stock on hand there.
    void cbxDeptChange();
    // Empties the date edit.
    void ClearStockDate();

    // The bill of the last attempt (number and IDs after a successful one).
    const TStockConfirmPosting& Posting() const { return m_posting; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    void btnOKClick();
    void btnNOClick();

    QLabel* lblAmount = nullptr;
    QLabel* lblStockDate = nullptr;
    QLabel* lblDept = nullptr;
    TStockConfirmPosting m_posting;
    double m_onHand = 0;
    bool m_busy = false; // OK is at work: the dialog cannot close
};
