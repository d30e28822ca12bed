#pragma once

#include "TfrmBaseDialog.h"
#include "VipCardRules.h"

#include <QVector>

namespace dbctrls {
class DateBox;
}
class QPushButton;

// "会员卡开卡确认": the opening date (the server date at first) and the card's items, which start on
// the opening date and keep their span when it changes. 确定 closes with OK.
class TdlgVipCard_Activation : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgVipCard_Activation(QWidget* owner = nullptr);

    qint64 CardID = 0;
    QString DefineCardID;
    // The card's items as they will be stored.
    QVector<TVipCardItem> Items;

    void LoadItems(qint64 cardId);
    QDate ActivationDate() const;
    void SetActivationDate(const QDate& date);

    dbctrls::DateBox* datActivationDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNO = nullptr;
};
