#pragma once

#include "TfrmBaseBDOGrid.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class TSearchEdit;
class TdmlClient_D;
class TfrmClient_Edit;

// The client list (function 20003, "客户会员登记"): the company's clients by member state, a plate
// and a search text, edited in TfrmClient_Edit; below, the current client's vehicles (车辆信息) and
// visit history (到店记录). The last column disables or enables a client with one click.
class TfrmClient : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmClient(QWidget* owner = nullptr);
    ~TfrmClient() override;

    void Initialise() override;
    void Query(int mode) override;
    // The action column's click on the current row.
    void LinkColumnClick();
    // Reloads the detail page that is shown.
    void LoadDetail();
    // A click on a visit's bill number opens the bill in the settle-bill workbench 40002.
    void grdHistoryCellClick(int row, int column);

    static constexpr int kLinkColumnTag = -10;

    TdmlClient_D* dml = nullptr;
    TfrmClient_Edit* frmEdit = nullptr;
    QButtonGroup* grpMember = nullptr;
    QLineEdit* edtPlate = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    grid::DBGrid* grdHistory = nullptr;

private:
    bool creating_ = true;
};
