#pragma once

#include "TfrmBaseDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace db {
class ClientDataSet;
}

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();

    QLabel* lblSummary = nullptr;
    QTableWidget* grdSuperStock = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
