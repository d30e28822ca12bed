#pragma once

#include "TfrmBaseCardEdit.h"

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QTabWidget;
class TDictLink;

// The employee card: four pages of the PERSON columns, the department, post and status lists
// with their links, and the stamp "管理员" on a manager's card.
class TfrmEmployees_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmEmployees_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void DataStateChanged() override;

    // The new-shop dialog behind the department link; the list window sets it.
    std::function<void()> OnNewDept;

    // Fills the department combo with the company's departments in use.
    void FillDepts();

    QTabWidget* pgcEmployee = nullptr;
    QComboBox* cboDept = nullptr;
    QComboBox* cboPost = nullptr;
    QComboBox* cboStatus = nullptr;
    QLabel* lblDept = nullptr;
    QLabel* lblPost = nullptr;
    QLabel* lblStatus = nullptr;
    TDictLink* lnkDept = nullptr;
    TDictLink* lnkPost = nullptr;
    TDictLink* lnkStatus = nullptr;

    // The value lists of the card's fixed combos (also the query dialog's pick lists).
    static const QStringList& EthnicGroups();
    static const QStringList& PoliticalStatuses();
    static const QStringList& Educations();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateStamp();
};
