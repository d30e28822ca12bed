#pragma once

#include "ClientSearch.h"
#include "TfrmBaseBDOGrid.h"

#include <functional>

class QButtonGroup;
class QFrame;
class QLineEdit;
class QPushButton;
class TSearchEdit;
class TdmlClient_D;
class TfrmClient_Edit;
class TfrmVehicle_Edit;

// The client list (function 20003, "客户会员登记"): the company's clients by member state, their
// vehicles (plate, model, price range of the model) and a search text, edited in TfrmClient_Edit;
// below, the current client's vehicles (车辆信息) and visit history (到店记录). 新增车辆 and a double
// click on a vehicle open the vehicle card for the client. The last column disables or enables a
// client with one click.
class TfrmClient : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmClient(QWidget* owner = nullptr);
    ~TfrmClient() override;

    void Initialise() override;
    void Query(int mode) override;
    // The quick search (mode 0) or the query dialog's condition (other modes) as the window's
    // controls give it.
    ClientSearch SearchOf(int mode) const;
    static double PriceBound(QLineEdit* edit);
    // 选择 beside 车型: a model from the vehicle-type picker.
    void btnVehicleStyleClick();
    // 新增车辆: the vehicle card for the current client (client 0 when the list is empty).
    void btnNewVehicleClick();
    // A double click on a vehicle of the client: the vehicle card on that vehicle.
    void grdDetailDblClick();
    // Shows the vehicle card modally on the client's vehicles (only vehicleId when it is not 0),
    // with the user's own rights of the vehicle list 20004; with none to show it starts a new
    // vehicle preset with the client and the plate prefix. The vehicle page is reloaded afterwards
    // when it is shown.
    void ShowClientVehicles(const QString& clientNumber, const QString& clientName, const QString& plate,
                            qint64 vehicleId, qint64 clientId);
    // The action column's click on the current row.
    void LinkColumnClick();
    // Reloads the detail page that is shown.
    void LoadDetail();
    // A click on a visit's bill number opens the bill in the settle-bill workbench 40002.
    void grdHistoryCellClick(int row, int column);

    static constexpr int kLinkColumnTag = -10;
    static constexpr int kVehicleFunctionID = 20004;

    // Seams for tests: the picker's answer for a kind ("vehicletype"), and the showing of the
    // vehicle card (instead of the modal loop).
    std::function<QString(const QString& kind)> AskPicker;
    std::function<void(TfrmVehicle_Edit& editor)> RunVehicleEditor;

    TdmlClient_D* dml = nullptr;
    TfrmClient_Edit* frmEdit = nullptr;
    QButtonGroup* grpMember = nullptr;
    QLineEdit* edtPlate = nullptr;
    QFrame* pnlVehicleFilter = nullptr;
    QLineEdit* edtVehicleStyle = nullptr;
    QPushButton* btnVehicleStyle = nullptr;
    QLineEdit* edtPriceFrom = nullptr;
    QLineEdit* edtPriceTo = nullptr;
    QPushButton* btnNewVehicle = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    grid::DBGrid* grdHistory = nullptr;

private:
    bool creating_ = true;
};
