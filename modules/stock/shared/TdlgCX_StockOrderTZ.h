#pragma once

#include "TfrmBaseDialog.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPeriodBox;
class TdmlBaseDBExp;

namespace grid {
class DBGrid;
}

// "存货入出库台帐": the movements of one goods item (in, out or all; by depot and period, "本月"
// when it opens) with links that open each movement's document, or the document it came from, in
// its own function; a click on a link closes the dialog. The caller fills edtInvCode, edtInvName and
// edtInvStd before showing it.
class TdlgCX_StockOrderTZ : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgCX_StockOrderTZ(QWidget* owner = nullptr);

    // Reads the movements again; nothing while the dialog is being set up.
    void Query();
    // A click on a data cell: a link cell with a number opens its document and closes the dialog.
    void grdDataCellClick(int row, const QString& field);
    // "入库", "出库" or "全部".
    QString Kind() const;

    QLineEdit* edtInvCode = nullptr;
    QLineEdit* edtInvName = nullptr;
    QLineEdit* edtInvStd = nullptr;
    QRadioButton* chkTypeIn = nullptr;
    QRadioButton* chkTypeOut = nullptr;
    QRadioButton* chkTypeAll = nullptr;
    QComboBox* cbxDepot = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QPushButton* btnQuery2 = nullptr;
    grid::DBGrid* grdData = nullptr;
    TdmlBaseDBExp* Data = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_settingUp = true;
};

// Shows the movements of a goods item (code, name, 规格 InvStd) modally.
void ShowStockMovements(QWidget* owner, const QString& invCode, const QString& invName,
                        const QString& invStd);
