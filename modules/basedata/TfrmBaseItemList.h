#pragma once

#include "TExcelImport.h"
#include "TfrmBaseTreeCardGrid.h"

class QPushButton;
class TdmlBaseItem_D;

// Base of the item lists (sales and work items): the classes of the items' dictionary sort on the
// left, the company's items of the selected class on the right, edited in a card. The class tree
// reaches the dictionary dialog through "新增项目类别"; items come from Excel through
// "从Excel文件导入项目".
class TfrmBaseItemList : public TfrmBaseTreeCardGrid {
    Q_OBJECT
public:
    ~TfrmBaseItemList() override;

    void Initialise() override;
    void Query(int mode) override;
    void btnNewClick() override;

    // "新增项目类别": the dictionary dialog for the sort, then the tree again.
    void btnNewClassClick();
    // "从Excel文件导入项目".
    void btnImportClick();

    QPushButton* btnImport = nullptr;
    QPushButton* btnTemplate = nullptr;

protected:
    // rootCaption: the tree's top node; classParams: the dictionary dialog's parameters.
    TfrmBaseItemList(QWidget* owner, TExcelImport::Kind importKind, const QString& rootCaption,
                     const QString& classParams);

    // The window's data module, kept as the items' data (also SetDataModule).
    void SetItemData(TdmlBaseItem_D* items);
    // Between the stored column scheme and the first query: columns shown by the user's rights.
    virtual void InitialiseColumns() {}

private:
    void tvTreeChange();

    TdmlBaseItem_D* items_ = nullptr;
    const TExcelImport::Kind importKind_;
    const QString rootCaption_;
    const QString classParams_;
};
