#pragma once

#include "TfrmBaseCardGrid.h"

class QPushButton;
class TSearchEdit;
class TdmlVehicle_D;
class TfrmVehicle_Edit;

// The vehicle list (function 20004): the company's vehicles with their client, the quick search,
// edited in the card TfrmVehicle_Edit; the last column disables or enables a vehicle with one click.
// Opened with {"ClientID": id} it starts a new vehicle of that client.
class TfrmVehicle : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmVehicle(QWidget* owner = nullptr);
    ~TfrmVehicle() override;

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    // The action column's click on the current row.
    void LinkColumnClick();

    static constexpr int kLinkColumnTag = -10;

    TdmlVehicle_D* dml = nullptr;
    TfrmVehicle_Edit* frmEdit = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;

private:
    bool creating_ = true;
};
