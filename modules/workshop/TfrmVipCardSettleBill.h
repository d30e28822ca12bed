#pragma once

#include "TfrmSettleBill.h"

#include <functional>

class TfrmVipCardSettleBill_Edit;

// "消费结算": the counter workbench of settle bills of every kind (walk-in, stored-value card, item
// card). A new bill starts with the choice of its kind; each row's postings run the editor of its
// kind (the card editor with the list's checks and texts); a bill in "在制" opens in its editor.
class TfrmVipCardSettleBill : public TfrmSettleBill {
    Q_OBJECT
public:
    explicit TfrmVipCardSettleBill(QWidget* owner = nullptr);
    ~TfrmVipCardSettleBill() override;

    void RowCommand(int code) override;
    void btnNewClick() override;
    void btnEditClick() override;

    TfrmVipCardSettleBill_Edit* CardEditor = nullptr;
    // Seams of the modal steps (tests answer them): the kind of a new bill (0 none, 1 walk-in,
    // 2 card), and the editor run on a bill (walk-in or card, mode, bill) answering whether it
    // changed.
    std::function<int()> AskBillKind;
    std::function<bool(bool walkIn, int mode, qint64 billId)> RunEditor;

protected:
    TfrmSettleBill_Edit* RowEditor() const override;
    bool SuspendedIsPaid() const override { return true; }

private:
    bool FocusedIsWalkIn() const;
    bool OpenEditor(bool walkIn, int mode, qint64 billId);
};
