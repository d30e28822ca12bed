#pragma once

#include "TfrmBaseBDOGridEdit.h"

#include <functional>

class QLabel;
class TPeriodBox;
class TShopPanel;
class TdmlMaintainProxy_D;
class TVehicleLink;
struct TRegisteredVehicle;
namespace dbctrls {
class DBComboBox;
class DBEdit;
class DBDateEdit;
class DBMemo;
} // namespace dbctrls

// "维修保养委托书": the maintenance commission orders of a period and of the shops the user may see,
// listed with their lines and edited in place: vehicle and client, mileage, fuel level, the
// customer's fault description and the advice, service items, materials and extra charges. From
// the focused order a new walk-in or card settle bill for its vehicle is opened (with the user's own
// rights of that settle-bill function) or the requisition list. Opened with {"VehicleNumber": plate}
// (an appointment), the next new order starts with that plate.
class TfrmMaintainProxy : public TfrmBaseBDOGridEdit {
    Q_OBJECT
public:
    explicit TfrmMaintainProxy(QWidget* owner = nullptr);
    ~TfrmMaintainProxy() override;

    void Initialise() override;
    void ApplyRights() override;
    void SetParams(const QString& params) override;
    void Query(int mode) override;

    void btnQuery2Click();
    void cbxOrderDateChange();
    void pnlDeptsClick();
    void btnVehicleNumberClick();
    // The plate label's quick registration: the new vehicle and client into the order.
    void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle);
    void btnPersonClick();
    // The pickers of the code columns (a double click on the code, and every new line).
    void grdDetailEditColumns0EditButtonClick();
    void grdInvEditColumns0EditButtonClick();
    void btnNewRowClick() override;
    void btnNewInvClick();
    void btnDelInvClick();
    void btnNewOtherClick();
    void btnDelOtherClick();
    void btnMTSettleBillClick();
    void btnLLClick();
    void btnPreviewClick() override;

    // Seams of the modal steps (tests answer them): the kind of the new settle bill (0 none, 1 walk-in,
    // 2 card), and the settle-bill editor run (walk-in or card, rights, parameters, mode).
    std::function<int()> AskBillKind;
    std::function<bool(bool walkIn, const QString& rights, const QString& params, int mode)> RunEditor;

    TdmlMaintainProxy_D* dml = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    TShopPanel* pnlDepts = nullptr;
    QPushButton* btnQuery2 = nullptr;
    QPushButton* btnMTSettleBill = nullptr;
    QPushButton* btnLL = nullptr;
    grid::DBGrid* grdInv = nullptr;
    grid::DBGrid* grdOther = nullptr;
    grid::DBGrid* grdInvEdit = nullptr;
    grid::DBGrid* grdOtherEdit = nullptr;
    QPushButton* btnNewInv = nullptr;
    QPushButton* btnDelInv = nullptr;
    QPushButton* btnNewOther = nullptr;
    QPushButton* btnDelOther = nullptr;
    QLabel* lblVehicleNumber = nullptr;
    TVehicleLink* lnkVehicleNumber = nullptr;
    QPushButton* btnVehicleNumber = nullptr;
    QPushButton* btnPerson = nullptr;
    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    dbctrls::DBComboBox* cbxDeptID = nullptr;
    dbctrls::DBComboBox* cbxClientSource = nullptr;
    // The controls that show the vehicle's and client's data: never edited here.
    QList<QWidget*> ShownOnly;
    // The editor's footer (totals, creator).
    QList<dbctrls::DBEdit*> FooterEdits;

protected:
    // The pickers' results (see SelectVehicles, SelectPersons, SelectServices, SelectInventory);
    // empty when cancelled.
    virtual QString RunVehiclePicker(const QString& searchText);
    virtual QString RunPersonPicker();
    virtual QString RunServicePicker();
    virtual QString RunGoodsPicker();

private:
    void BuildCriteria();
    void BuildListColumns();
    void BuildEditor();
    void BuildLineColumns();
    void FillCombos();
    // Takes "VehicleNumber" of the parameters as the next new order's plate.
    void TakePlate();
    // The focused order in browse mode; false (nothing to act on) otherwise.
    bool BrowsingAnOrder() const;
    void PrintOrder();
};
