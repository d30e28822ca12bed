#pragma once

#include "BespeakPostings.h"
#include "SettleBillHandOver.h"
#include "TfrmBaseGridEdit.h"

#include <QDateTime>
#include <functional>

class QCheckBox;
class QGridLayout;
class QPushButton;
class TDictLink;
class TVehicleLink;
struct TRegisteredVehicle;
class TPeriodBox;
class TSearchEdit;
class TShopPanel;
class TdmlBespeaks_D;

namespace dbctrls {
class DBComboBox;
class DBEdit;
class DBMemo;
class DBText;
} // namespace dbctrls

// The appointments ("客户预约", function 20019): the list of a period's planned work in the shops
// the user may see, and the editor of one appointment. From a 预约 the staff open a settle bill
// (walk-in or card, with the user's own rights of 40001 or 40002) or a maintenance commission order
// (function 80001, opened with the plate and the appointment); a settle bill that was saved marks the
// appointment 已施工. A booking nobody kept is closed as 爽约 and can be restored.
class TfrmBespeaks : public TfrmBaseGridEdit {
    Q_OBJECT
public:
    explicit TfrmBespeaks(QWidget* owner = nullptr);

    static constexpr int kCommissionFunction = 80001;

    void Initialise() override;
    void ApplyRights() override;
    void ShowMessage(quint8 kind, const QString& text) override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    void btnCopyClick() override {}

    void btnSettleBillClick();
    void btnCommissionClick();
    void btnAdjustTimeClick();
    // 爽约 on a 预约, 恢复 on a 爽约.
    void btnNoShowClick();
    void btnVehicleClick();
    void btnSalesPersonClick();
    void btnServicesClick();
    // The plate label's quick registration: the new vehicle and client into the appointment.
    void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle);

    // Seams for the modal steps; the program's dialogs when unset.
    std::function<int()> AskBillKind;            // 0 cancelled, 1 walk-in, 2 card
    SettleBillEditorRun RunSettleBillEditor;     // the settle-bill editor in new mode
    std::function<bool(QString&)> AskCloseCause; // false: cancelled
    std::function<bool(QDateTime&)> AskWorkTime; // false: cancelled

    TdmlBespeaks_D* dml = nullptr;
    QCheckBox* chkShowNoShow = nullptr;
    TPeriodBox* prdWorkTime = nullptr;
    TShopPanel* pnlDepts = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdjustTime = nullptr;
    QPushButton* btnSettleBill = nullptr;
    QPushButton* btnCommission = nullptr;
    QPushButton* btnNoShow = nullptr;

    dbctrls::DBText* lblBespeaksOrderID = nullptr;
    dbctrls::DBText* lblOrderState = nullptr;
    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    dbctrls::DBComboBox* cboDept = nullptr;
    dbctrls::DBComboBox* cboSource = nullptr;
    dbctrls::DBEdit* edtCloseDatetime = nullptr;
    dbctrls::DBMemo* memServiceName = nullptr;
    QPushButton* btnVehicle = nullptr;
    QPushButton* btnSalesPerson = nullptr;
    QPushButton* btnServices = nullptr;
    QLabel* lblVehicleNumber = nullptr;
    QLabel* lblSource = nullptr;
    TVehicleLink* lnkVehicle = nullptr;
    TDictLink* lnkSource = nullptr;

private:
    void BuildEditor();
    void BuildToolbar();
    // The current appointment when the action is allowed on its saved state; 0 (refusal shown) else.
    qint64 AllowedCurrent(TBespeakAction action);
    void Finish(const TPostingOutcome& outcome, qint64 bespeaksId);
    void UpdateNoShowCaption();
    bool Browsing() const;
};
