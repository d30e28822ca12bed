#pragma once

#include "TfrmBaseDialog.h"

#include <QtGlobal>

class QCheckBox;
class QLabel;
class QPushButton;

namespace db {
class ClientDataSet;
class DataSource;
class Provider;
} // namespace db
namespace grid {
class DBGrid;
}

// Card item picker ("消费卡项目选择器"): the items of one VIP card, each marked or unmarked by a
// double click; OK checks every marked item and returns them.
class TdlgVipCardItemSelector : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgVipCardItemSelector(QWidget* owner = nullptr);
    ~TdlgVipCardItemSelector() override;

    // Loads the card's header and its items (erased ones only with "显示已失效项目").
    void SelectVipCardItems(qint64 cardId);
    // Toggles the current item's XZ between 'Y' and 'N'.
    void grdItemsDblClick();
    void btnOKClick();

    QString ResultText;

    db::ClientDataSet* cdsItems = nullptr;
    grid::DBGrid* grdItems = nullptr;
    QCheckBox* chkShowErased = nullptr;
    QLabel* lblCardNumber = nullptr;
    QLabel* lblCardType = nullptr;
    QLabel* lblVehicleNumber = nullptr;
    QLabel* lblClientName = nullptr;
    QLabel* lblCardName = nullptr;
    QLabel* lblConsume = nullptr;
    QLabel* imgArrow = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

private:
    void loadItems();

    db::Provider* m_provider = nullptr;
    db::DataSource* m_source = nullptr;
    qint64 m_cardId = 0;
    bool m_loaded = false;
};
