#pragma once

#include "TfrmBaseGrid.h"
#include "VipCardOperations.h"
#include "VipCardPayments.h"

class QButtonGroup;
class QPushButton;
class QTabWidget;
class TCardDetailPanel;
class TReportDetailGrid;
class TPeriodBox;
class TSearchEdit;
class TdlgVipCard_OptionMenu;
class TdmlVipCard_D;
class TfrmVipCard_Edit;

// The VIP card list (function 20002, "会员发卡"): the cards issued in a period, of a kind, matching a
// search text. Its first column "操作" drops the row menu, whose choice arrives as RowMenuCommand;
// "充值" starts the top-up. Every operation checks its rights and preconditions, asks its dialog,
// runs its posting and reloads the list. Opened with {"CardNumber", "CardDate"} it shows that card.
// Below the cards, the current card's items, the settle bills it paid and its top-ups; the "查看"
// cell of a bill or a top-up shows it in a panel over the right of the list.
class TfrmVipCard : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmVipCard(QWidget* owner = nullptr);
    ~TfrmVipCard() override;

    void Initialise() override;
    void SetParams(const QString& params) override;
    void Query(int mode) override;
    // Cards are issued, changed and removed in the card editor, never in the list's grid (it stays
    // read-only): new, edit and delete open the editor; copy stays off.
    void ApplyRights() override;
    void btnNewClick() override;
    void btnCopyClick() override {}
    void btnEditClick() override;
    void btnDeleteClick() override;

    // The user and switches the operations run with.
    TCardUser CardUser();
    // Drops the row menu under the current row's cell of the column (the "操作" column by default).
    TdlgVipCard_OptionMenu* ShowRowMenu();

    static constexpr int kMenuColumnTag = -11;
    static constexpr int kTopUpColumnTag = -12;

    TdmlVipCard_D* dml = nullptr;
    // The card editor, shared by new, edit, double click and the row menu's 查看会员卡详情.
    TfrmVipCard_Edit* frmCardEdit = nullptr;
    TPeriodBox* prdCardDate = nullptr;
    QButtonGroup* grpCardType = nullptr;
    TSearchEdit* edtCondition = nullptr;
    QPushButton* btnQuery2 = nullptr;

    // The detail pages: 会员卡项目明细, 历史消费记录, 充值记录.
    QTabWidget* pgcDetail = nullptr;
    TReportDetailGrid* grdDetail = nullptr;
    TReportDetailGrid* grdSpend = nullptr;
    TReportDetailGrid* grdFillCard = nullptr;
    TCardDetailPanel* pnlBillRecode = nullptr;
    TCardDetailPanel* pnlFillRecode = nullptr;
    // The page shown follows the current card; the panels hide when their page is left.
    void pgcDetailChange();
    void LoadSpendHistory();
    void LoadTopUpHistory();
    // "查看" of the row-th bill or top-up: its panel is shown, or hidden when it shows that one.
    void grdSpendCellClick(int row);
    void grdFillCardCellClick(int row);
    void ShowBillPanel();
    void ShowTopUpPanel();

public slots:
    // A row-menu command (1 查看会员卡详情 ... 10 限制门店) on the current card; other codes do nothing.
    void RowMenuCommand(int code);
    // The same command on the card cardId (the editor's footer runs them on the card it shows).
    void RunCommand(int code, qint64 cardId);

private:
    void BuildDetailPages();
    // The current card as the database holds it; none (and nothing to do) when the list is empty.
    std::optional<TVipCard> CurrentCard();
    // Shows the precondition's refusal; true when the operation may go on.
    bool MayRun(TCardOperation op, const TVipCard& card);
    void Finish(const TPostingOutcome& outcome, bool messageOnSuccess = true);
    void ApplyCardParams();
    // The editor on the current card (a new one when cardId is 0), shown modally; the list reloads
    // and goes to the card the editor showed last.
    void ShowEditor(qint64 cardId, bool viewOnly, bool edit);
    TCardPaymentSettings PaymentSettings();

    void Activate(const TVipCard& card);
    void TopUp(const TVipCard& card);
    void StopOrResume(const TVipCard& card);
    void Erase(const TVipCard& card);
    void Transfer(const TVipCard& card);
    void AdjustPoints(const TVipCard& card);
    void ShareVehicles(const TVipCard& card);
    void LimitShops(const TVipCard& card);
};
