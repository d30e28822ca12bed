#pragma once

#include "TfrmBaseGridEdit.h"

class QComboBox;
class QLabel;
class TDictLink;
class TPeriodBox;
class TSearchEdit;
class TdmlClientVisit_D;

namespace dbctrls {
class DBComboBox;
class DBEdit;
class DBText;
} // namespace dbctrls

// The call-back visits ("客户回访", function 20020): the visits of a period, by satisfaction and
// search text, and the editor of one visit with the telephone panel beside it. Opened with
// {"MobilePhone": number} (a call answered in the caller-ID window) it starts a new visit for that
// number, filled from the company's vehicle whose client has it.
class TfrmClientVisit : public TfrmBaseGridEdit {
    Q_OBJECT
public:
    explicit TfrmClientVisit(QWidget* owner = nullptr);

    void Initialise() override;
    void SetParams(const QString& params) override;
    void ApplyRights() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void btnCopyClick() override {}

    void btnVehicleClick();
    void btnDutyManClick();
    // The call picture: a number is needed; the panel dials nothing.
    void imgCallClick();
    // The telephone panel shows the editor's client name and number.
    void UpdatePhonePanel();

    TdmlClientVisit_D* dml = nullptr;
    TPeriodBox* prdVisitDate = nullptr;
    QComboBox* cbxSatisfaction = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;

    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    dbctrls::DBComboBox* cboSatisfaction = nullptr;
    QPushButton* btnVehicle = nullptr;
    QPushButton* btnDutyMan = nullptr;
    QFrame* pnlPhone = nullptr;
    QLabel* lblPhoneState = nullptr;
    QLabel* lblPhoneClient = nullptr;
    QLabel* lblPhoneNumber = nullptr;
    QLabel* imgCall = nullptr;
    TDictLink* lnkSatisfaction = nullptr;

private:
    void BuildEditor();
    void BuildPhonePanel(QWidget* parent);
    // A new visit for the number, unless a visit is being edited.
    void StartVisitFor(const QString& phone);
};
