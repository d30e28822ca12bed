#pragma once

#include "TfrmBaseDialog.h"

class QButtonGroup;
class QComboBox;
class QPushButton;

// "选择会员卡种类": the company's enabled card types by name; the kind of the chosen one shows
// beside it. 确定 without a choice is refused; the answer is the type's ID.
class TdlgVipCardTypeSelect : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgVipCardTypeSelect(QWidget* owner = nullptr);

    // The chosen card type's ID; empty after 取消.
    QString TypeID;
    // Chooses the entry of that type ID (tests and callers that know it).
    bool SelectType(const QString& typeId);
    void btnOKClick();

    QComboBox* cbxCardName = nullptr;
    QButtonGroup* grpCardType = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNO = nullptr;

private:
    void showKind();
    QStringList kinds_;
};
