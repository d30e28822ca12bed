#pragma once

#include "TfrmBaseTreeGrid.h"

class QPushButton;
class TSearchEdit;
class TdmlVehicleType_D;

// The vehicle-type list (function 30003): brands on the left, the company's types and the public
// types on the right, edited in the grid. Public types are read-only.
class TfrmVehicleType : public TfrmBaseTreeGrid {
    Q_OBJECT
public:
    explicit TfrmVehicleType(QWidget* owner = nullptr);
    ~TfrmVehicleType() override;

    void Initialise() override;
    void Query(int mode) override;
    void btnNewClick() override;
    void btnDeleteClick() override;

    // "新增车型品牌": the dictionary dialog for brands, then the tree and the brand list again.
    void btnNewBrandClick();
    // Fills the pick lists of the brand and level columns from the company's entries in use.
    void FillPickLists();

    TdmlVehicleType_D* dml = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;

private:
    void tvTreeChange();
    // Queries wait until Initialise has run and stop while the window is destroyed.
    bool loading_ = true;
};
