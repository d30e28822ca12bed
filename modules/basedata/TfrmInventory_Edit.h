#pragma once

#include "TfrmBaseCardEdit.h"

#include <QMap>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class TDictLink;
class TdlgStockConfirm;
class TdmlInventory_D;

namespace db {
class ClientDataSet;
class DataSource;
} // namespace db

namespace dbctrls {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBMemo;
class DBText;
} // namespace dbctrls

// The goods card ("商品信息维护"), shown by the goods list over the list's data module.
class TfrmInventory_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmInventory_Edit(QWidget* owner = nullptr);

    // Set by the list: the purchase price is shown.
    bool ShowCost = false;
    // Set when the user opened the class dictionary from the card; cleared when it is shown.
    bool ClassDictOpened = false;

    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    void UpdateButtons(TNavDataLink* link) override;

    virtual void btnAutoCodeClick();
    virtual void btnSelectVehicleClick();
    virtual void btnStockInClick();
    virtual void btnStockOutClick();
    // "入出库记录": the movements of the goods item shown.
    void btnStockLedgerClick();

    // The vehicle types of a picker result appended to a "," list of names, the old ones first.
    static QString AppendVehicleStyles(const QString& current, const QString& pickerResult);
    // The dictionary dialog's parameter text for a link label of the card.
    QString DictParams(const QString& sortName) const;

protected:
    void showEvent(QShowEvent* event) override;
    // Seams of the modal steps.
    virtual QString PickVehicleTypes();
    virtual void ExecStockDialog(TdlgStockConfirm* dialog);
    virtual void ShowMovements(const QString& invCode, const QString& invName, const QString& invStd);
    virtual void OpenDict(const QString& params);

    void FillDictCombos();
    void RunStockDialog(bool stockIn);
    void UpdateBonusPercent();

    dbctrls::DBEdit* edtInvCode = nullptr;
    QPushButton* btnAutoCode = nullptr;
    dbctrls::DBEdit* edtInvName = nullptr;
    dbctrls::DBEdit* edtInvStd = nullptr;
    dbctrls::DBEdit* edtInvBarCode = nullptr;
    dbctrls::DBComboBox* cbxInvClass = nullptr;
    dbctrls::DBComboBox* cbxInvstyle = nullptr;
    dbctrls::DBComboBox* cbxInvunit = nullptr;
    dbctrls::DBComboBox* cbxInvOrigin = nullptr;
    dbctrls::DBComboBox* cbxCostobject = nullptr;
    QLabel* lblInvClass = nullptr;
    QLabel* lblInvstyle = nullptr;
    QLabel* lblInvunit = nullptr;
    QLabel* lblInvOrigin = nullptr;
    QLabel* lblCostobject = nullptr;
    dbctrls::DBEdit* edtPackUnit = nullptr;
    dbctrls::DBEdit* edtPackAmount = nullptr;
    QLabel* lblStockprice = nullptr;
    dbctrls::DBEdit* edtStockprice = nullptr;
    dbctrls::DBEdit* edtSellPrice = nullptr;
    dbctrls::DBEdit* edtSellPrice1 = nullptr;
    dbctrls::DBEdit* edtSellPrice2 = nullptr;
    dbctrls::DBEdit* edtSellPrice3 = nullptr;
    dbctrls::DBEdit* edtMinSellPrice = nullptr;
    dbctrls::DBEdit* edtMaxStorage = nullptr;
    dbctrls::DBEdit* edtMinStorage = nullptr;
    dbctrls::DBCheckBox* chkStockwarning = nullptr;
    dbctrls::DBEdit* edtWarningDays = nullptr;
    dbctrls::DBCheckBox* chkWarranty = nullptr;
    dbctrls::DBEdit* edtWarrantyDays = nullptr;
    dbctrls::DBEdit* edtFactory = nullptr;
    dbctrls::DBEdit* edtInvLocation = nullptr;
    dbctrls::DBEdit* edtUseTimes = nullptr;
    dbctrls::DBComboBox* cbxBonusType = nullptr;
    dbctrls::DBEdit* edtBonusNumber = nullptr;
    QLabel* lblPercent = nullptr;
    dbctrls::DBEdit* edtVcodes = nullptr;
    QPushButton* btnSelectVehicle = nullptr;
    dbctrls::DBMemo* memMemo = nullptr;
    dbctrls::DBText* txtDisabledTime = nullptr;
    dbctrls::DBText* txtCreator = nullptr;
    dbctrls::DBText* txtCreateTime = nullptr;
    dbctrls::DBText* txtUpdater = nullptr;
    dbctrls::DBText* txtUpdateTime = nullptr;
    QPushButton* btnStockIn = nullptr;
    QPushButton* btnStockOut = nullptr;
    QPushButton* btnStockLedger = nullptr;

private:
    TdmlInventory_D* Goods() const;
    // The goods row being edited; none while browsing.
    db::ClientDataSet* EditedGoods() const;
    // The saved goods row shown, not being edited; none without one.
    db::ClientDataSet* SavedGoods() const;

    // The dictionary links of the card, with the sort each one edits.
    std::vector<std::pair<QString, TDictLink*>> links_;
    std::vector<std::function<void(db::DataSource*)>> binders_;
};
