#pragma once

#include "TdmlBaseDataModule.h"

// The WeChat reply texts (table WeChatHF): one row shared by every company of the database.
class TdmlWeChatHF_D : public TdmlBaseDataModule {
    Q_OBJECT
public:
    explicit TdmlWeChatHF_D(QObject* owner = nullptr);

    // The texts of the row; false (both texts empty) when the table has no row yet.
    bool LoadReplies(QString& verified, QString& booked);
    // Writes both texts into the only row, creating it when there is none, in one transaction.
    // Database errors reach the caller and leave the row as it was.
    void SaveReplies(const QString& verified, const QString& booked);
};
