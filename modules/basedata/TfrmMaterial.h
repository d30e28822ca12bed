#pragma once

#include "TfrmBaseTreeGrid.h"

#include <functional>

class QPushButton;
class TSearchEdit;
class TdmlMaterial_D;

// The material-number list (function 30012): goods classes on the left, the company's material
// numbers with their goods and used counts on the right, edited in the grid.
class TfrmMaterial : public TfrmBaseTreeGrid {
    Q_OBJECT
public:
    explicit TfrmMaterial(QWidget* owner = nullptr);
    ~TfrmMaterial() override;

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    // The goods button of the InvCode column: picks one goods item in use and takes it into the
    // current row. Acts only while the list is open and being edited.
    void btnInvCodeClick();
    // The goods picker (single choice, no disabled goods, no stock); tests replace it.
    std::function<QString()> PickGoods;

    TdmlMaterial_D* dml = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnInvCode = nullptr;

private:
    void tvTreeChange();
};
