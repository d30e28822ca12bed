#pragma once

#include "TfrmBaseCardEdit.h"

class QComboBox;
class QLabel;

// The user card of the users window: job number, name, spell code, shop, post, mobile and
// remarks (the compact layout; base data's employee card keeps the whole record), with the stamp
// "管理员" on a manager's card. The shop and post labels are links while editing.
class TdlgPersonEdit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TdlgPersonEdit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void DataStateChanged() override;

    QComboBox* cboDept = nullptr;
    QComboBox* cboPost = nullptr;
    QLabel* lblDept = nullptr;
    QLabel* lblPost = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    void UpdateStamp();
};
