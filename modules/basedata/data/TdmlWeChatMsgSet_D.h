#pragma once

#include "TdmlBaseDBExp.h"

// The WeChat template-message definitions (table WXMsgSet), shared by every company of the
// database: all rows, no company filter.
class TdmlWeChatMsgSet_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlWeChatMsgSet_D(QObject* owner = nullptr);

    // Opens (or reopens) every definition.
    void Open();

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
};
