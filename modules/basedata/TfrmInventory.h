#pragma once

#include "TfrmBaseTreeCardGrid.h"

class QPushButton;
class TSearchEdit;
class TdmlInventory_D;
class TfrmInventory_Edit;

// The goods list (30009): the goods classes in the tree, the goods of the selected class in the
// grid, edited in the goods card. The last column disables or enables a row.
class TfrmInventory : public TfrmBaseTreeCardGrid {
    Q_OBJECT
public:
    explicit TfrmInventory(QWidget* owner = nullptr);
    ~TfrmInventory() override;

    void Initialise() override;
    void Query(int mode) override;
    void btnNewClick() override;
    void btnEditClick() override;
    void btnCopyClick() override;
    void grdEditDblClick() override;

    // Asks, then disables or enables the current row.
    void ToggleDisabled();
    // Whether the purchase price may be shown to this user.
    bool CanSeeCost();

    TdmlInventory_D* dml = nullptr;
    TfrmInventory_Edit* frmEdit = nullptr;

protected:
    // Seam of the dictionary dialog.
    virtual void OpenDict(const QString& params);
    void btnNewClassClick();
    void AfterCard();

    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnTemplate = nullptr;

private:
    bool Loading = true;
};
