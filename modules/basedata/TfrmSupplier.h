#pragma once

#include "TfrmBaseCardGrid.h"

class QPushButton;
class TSearchEdit;
class TdmlSupplier_D;
class TfrmSupplier_Edit;

// The supplier list (function 30008): the company's suppliers with the quick search, edited in the
// card TfrmSupplier_Edit; the last column disables or enables a supplier with one click.
class TfrmSupplier : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmSupplier(QWidget* owner = nullptr);
    ~TfrmSupplier() override;

    void Query(int mode) override;

    // The link column's click on the current row: asks, then disables or enables the supplier.
    void LinkColumnClick();
    // "从Excel文件导入供应商".
    void btnImportClick();

    // The tag of the link column.
    static constexpr int kLinkColumnTag = -10;

    TdmlSupplier_D* dml = nullptr;
    TfrmSupplier_Edit* frmEdit = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnTemplate = nullptr;
};
