#pragma once

#include "ClientDataSet.h"
#include "TfrmLineDocumentEdit.h"
#include "WorkOrderPostings.h"

#include <QDateTime>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class TdmlWorkOrder_D;
class TVehicleLink;
struct TRegisteredVehicle;
namespace dbctrls {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
} // namespace dbctrls

// "施工单维护": the editor of one work order with its worker lines. The work-order list embeds one
// on its own data module; the settle-bill editors and the redemption windows open a new order for
// one service line through NewWorkOrderForLine. Lines are dispatched to several workers at once
// (多人施工); 确认完工 and 取消完工 post the order's completion together with its source line's flag.
class TfrmWorkOrder_Edit : public TfrmLineDocumentEdit {
    Q_OBJECT
public:
    explicit TfrmWorkOrder_Edit(QWidget* owner = nullptr);
    ~TfrmWorkOrder_Edit() override;

    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    TdmlWorkOrder_D* WorkOrder() const { return m_dm; }

    void btnSaveClick() override;
    void btnNewRowClick() override;
    void grdDetailDblClick() override;
    // 多人施工: the marked lines (else the current one) split among the chosen workers.
    void btnBathDispClick();
    // The pickers of the current line: work items (several lines at once), worker, material number.
    void PickWorkItems();
    void PickWorker();
    void PickMaterial();
    void btnAllClick();
    void btnNoClick();
    void btnVehicleNumberClick();
    // The plate label's quick registration: the new vehicle and client into the order.
    void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) override;
    // 确认完工 and 取消完工, each after its checks and questions.
    void btnCheckOutClick();
    void btnRCheckOutClick();
    // The print menu's entries: the template named by the caption, or the message that it is missing.
    void PrintWith(const QString& templateName);
    // Client source, adviser, payments and services of the source settle bill, for printing.
    void LoadPrintValues();

    // The shops the user may choose, quoted ("'D01','D02'"); empty for every shop.
    QString ShopFilter;
    QString PrintClientSource, PrintPayment, PrintSalesman, PrintServices;

    // Seam of the pickers (tests answer them): kind "WorkService", "Material", "Persons" or
    // "Vehicles"; returns the picker's result text.
    std::function<QString(const QString& kind, bool multiSelect)> AskPicker;

    QPushButton* btnCheckOut = nullptr;
    QPushButton* btnRCheckOut = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnBathDisp = nullptr;
    QMenu* mnuPrint = nullptr;
    dbctrls::DBEdit* edtOrderNumber = nullptr;
    dbctrls::DBDateEdit* edtWorkDate = nullptr;
    dbctrls::DBComboBox* cbxDeptID = nullptr;

protected:
private:
    void BuildControls() override;
    bool LinesEditable() const;
    QString Pick(const QString& kind, bool multiSelect);
    void ReloadOrder();
    void MarkAllLines(const QString& mark);
    // The order shown, as the database holds it.
    std::optional<TWorkOrderHead> CurrentOrder() const;
    void Report(const TPostingOutcome& outcome);

    TdmlWorkOrder_D* m_dm = nullptr;
};

// Opens the editor modally on a new work order for one service line of a source document (a
// settle bill, "结算单", or a points redemption, "积分兑换"), beside the orders already made for that
// document. The editor holds the print right only.
void NewWorkOrderForLine(const TSourceLine& line);
