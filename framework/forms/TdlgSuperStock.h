#pragma once

#include "TStockShortage.h"
#include "TfrmBaseDialog.h"

#include <functional>
#include <span>

class QLabel;
class QPushButton;
class QTableWidget;

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// "超库存确认": lists the depots and goods a bill would overdraw. The caller appends one line per
// shortage to the line table, sets Forbidden when issuing beyond stock is not allowed (company
// setting 20002 not "Y") and runs the dialog; it issues the goods only when the dialog closed with
// OK, which a forbidding dialog does not offer.
class TdlgSuperStock : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgSuperStock(QWidget* owner = nullptr);

    // Columns CompID, DepotID, DepotName, InvCode, InvName, InvStd, InvUnit, DemandAmount, Amount,
    // SuperAmount; open and empty from creation.
    db::ClientDataSet* cdsSuperStock = nullptr;
    bool Forbidden = false;

    // Appends one line: SuperAmount is the demand less the quantity on hand.
    void AddLine(int compId, qint64 depotId, const QString& depotName, const QString& invCode,
                 const QString& invName, const QString& invStd, const QString& invUnit, double demandAmount,
                 double amount);
    // One line per shortage, in their order.
    void AddLines(int compId, std::span<const TStockShortage> shortages);

    // The question before goods go out: true at once when nothing is short; else the dialog with
    // the shortages (Forbidden from the company's setting) runs, through ask when set (tests answer
    // it), else modally over owner, and true only when it closed with OK and going beyond the stock
    // is allowed.
    static bool ConfirmShortages(QWidget* owner, db::Connection& conn, int compId,
                                 std::span<const TStockShortage> shortages,
                                 const std::function<bool(TdlgSuperStock& dialog)>& ask = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();

    QLabel* lblSummary = nullptr;
    QTableWidget* grdSuperStock = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
