#pragma once

#include "TdmlBaseBDODataModule.h"

// Card types (function 20001): the type (Card) with its service items (CardItem, the first detail)
// and its discounts (CardAgio, the second detail), saved together in one transaction. The rules of
// the three rows come from CardTypeRules; refusals are shown and abandon the post. A type's code
// changes with its items and discounts while no card sold refers to it; the database refuses the code
// of a type in use, in its words, and nothing is written.
class TdmlCardDefine_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlCardDefine_D(QObject* owner = nullptr);

    db::Provider prvAgio;
    db::ClientDataSet* qryClientAgio;
    db::DataSource* dsAgio;

    // The company's card types of a kind ("项目卡" or "金额卡"; empty: every kind).
    void Open(const QString& cardType);

    bool ValidateBeforePost() override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    bool CanDeleteDetailRow(db::ClientDataSet& dataSet) override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

protected:
    void ApplyBeforeHeader(db::Connection& connection) override;

private:
    void ItemFieldChanged(db::Field* field);
    bool settingType_ = false;
};
