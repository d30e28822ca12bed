#pragma once

#include "TfrmBaseDialog2.h"
#include "VipCardRules.h"

#include <QVector>

class QDateEdit;

// "会员卡开卡确认": the opening date (the server date at first) and the card's items, which start on
// the opening date and keep their span when it changes. 确认 closes with OK.
class TdlgVipCard_Activation : public TfrmBaseDialog2 {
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

    QDateEdit* datActivationDate = nullptr;
};
