#pragma once

#include "CardSalesReport.h"
#include "TfrmMemberListReport.h"

class QComboBox;

// "售卡充值统计" (20016): the cards sold and the top-ups made in a period (类型 "售卡", "充值", or both
// for "请选择", a fixed list), by card type. Entry parameters: CardFilled "Y" selects "充值", NewCard
// "Y" "售卡" (it wins), OrderDate the period preset.
class TfrmCX_FillCard : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmCX_FillCard(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    // The kind changed: captions follow it, then the report runs.
    void cbxStyleChange();
    CardSalesOptions::Kind Listed() const;

    QButtonGroup* chkCardType = nullptr;
    QComboBox* cbxStyle = nullptr;
    QLabel* lblDate = nullptr;

private:
    void ApplyCaptions();
};
