#pragma once

#include "RedeemPostings.h"
#include "TfrmBaseBDOEdit.h"

#include <QStringList>
#include <functional>
#include <vector>

struct TSourceLine;

class QLabel;
class QMenu;
class QPushButton;
class TdlgReturnRedeem;
class TdmlRedeemOrder_D;

namespace dbctrls {
class DBCheckBox;
class DBComboBox;
class DBEdit;
} // namespace dbctrls

// "积分兑换": the bill editor of a points redemption, the card editor of the redemption list on the
// list's data module. Above the lines: the card (typed or chosen), number, date, shop, vehicle,
// client, remaining and redeemed points, salesperson and memo; the lines come from the goods picker.
// While browsing it runs 兑换, 审核, 反兑 (反兑换 or 冲销, chosen in TdlgReturnRedeem) and 反审 through the
// redemption postings, and opens work orders (派工) and requisitions (领料) for service lines.
class TfrmRedeemOrder_Edit : public TfrmBaseBDOEdit {
    Q_OBJECT
public:
    explicit TfrmRedeemOrder_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnNewRowClick() override;

    void btnSelectVipCardClick();
    void btnPersonClick();
    // The goods picker: one line per chosen goods or service.
    void PickGoods();
    void btnVettingClick();   // 兑换
    void btnCheckOutClick();  // 审核
    void btnRVettingClick();  // 反兑
    void btnRCheckOutClick(); // 反审
    void btnDispatchingClick();
    void mnuWorkClick();
    void mnuWorkListClick();
    void btnLLClick();
    void mnuLLClick();
    void mnuLLlistClick();
    // The over-stock dialog over the goods the depot is short of; true to go on.
    bool CheckRedeemStock();

    // Points per unit of price; set by the list.
    double PointsRate = 10;
    // The shops the user may choose (empty: every shop); set by the list before Initialise.
    QStringList VisibleShops;
    // The last reverse's choice to give the goods back.
    bool ReturnGoods = false;

    // Seams of the modal steps (the program shows the dialogs; tests answer).
    std::function<bool(TdlgReturnRedeem&)> AskReturn;
    std::function<bool(const std::vector<TStockShortage>&, bool forbidden)> AskOverStock;
    std::function<QString(qint64 depotId, double rate)> AskGoods;
    std::function<void(QMenu* menu, QPushButton* button)> PopupMenu;

    QPushButton* btnVetting = nullptr;
    QPushButton* btnCheckOut = nullptr;
    QPushButton* btnRVetting = nullptr;
    QPushButton* btnRCheckOut = nullptr;
    QPushButton* btnDispatching = nullptr;
    QPushButton* btnLL = nullptr;
    QPushButton* btnSelectVipCard = nullptr;
    QPushButton* btnPerson = nullptr;
    QMenu* mnuDispatching = nullptr;
    QMenu* mnuRequisition = nullptr;
    dbctrls::DBEdit* edtCardNumber = nullptr;
    dbctrls::DBComboBox* cbxDeptID = nullptr;
    dbctrls::DBCheckBox* chkCancel = nullptr;
    QLabel* lblCensor = nullptr;

private:
    TdmlRedeemOrder_D* Dml() const;
    TCardUser User() const;
    void BuildControls();
    void ShowState();
    // The redemption shown, as the database holds it; none without a saved one.
    std::optional<TRedemptionHead> Head();
    // The current line when it is a saved service line; the message otherwise.
    bool ServiceLine(const QString& refusal);
    // The current redeemed service as the source line of a new work order or requisition.
    TSourceLine CurrentSourceLine() const;
    bool Draft(const QString& action);
    void Finish(const TPostingOutcome& outcome);
    void Popup(QMenu* menu, QPushButton* button);

    QList<dbctrls::DBEdit*> m_readOnly;
};
