#pragma once

#include "CardPrinting.h"
#include "TPaymentInfo.h"
#include "TfrmBaseDialog.h"
#include "TopUpPostings.h"

#include <functional>

namespace db {
class ClientDataSet;
class Field;
} // namespace db
namespace dbctrls {
class DateBox;
class NumberBox;
} // namespace dbctrls
namespace grid {
class DBGrid;
}
class QLabel;
class QLineEdit;
class QPushButton;

// "会员充值": a top-up of one card. It shows the card, takes the amount credited and received, the
// salesperson and the lines (one per item of the card, more when the card's type allows it), asks
// for the money in the workshop's receipt dialog and posts the top-up (PostTopUp) in one
// transaction. It closes with OK once the top-up is posted; Outcome then holds its completion text.
class TdlgVipCard_FillCard : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgVipCard_FillCard(QWidget* owner = nullptr);

    // Who tops up and the company settings (set by the caller before Prepare).
    TCardUser User;
    TCardPaymentSettings Settings;
    bool SalerRequired = false;
    QString CanEdit = QStringLiteral("Y");
    QString DefineCardID;
    // The company's print settings (the top-up's receipt).
    TCardPrintSettings PrintSettings;

    // A new top-up of the card with one line per item of the card.
    void Prepare(qint64 cardId);
    TTopUp TopUp;
    TPostingOutcome Outcome;

    void btnSaveClick();
    void btnNewRowClick();
    void btnDeleteRowClick();
    void btnBusinessManClick();
    // 打印 and 预览: the receipt report/充值小票打印.fr3 over the top-up and its lines.
    void btnPreviewClick();
    // The items a picker chose: into the current line first (intoCurrentLine: its code was
    // double-clicked), the others into new lines.
    void FillServices(const QString& resultJson, bool intoCurrentLine);

    // Seams of the modal steps (tests answer them): the receipt dialog (amount due, received) and the
    // sales-item picker.
    std::function<TPaymentInfo(double, double)> AskPayment;
    std::function<QString()> AskServices;

    QLineEdit* edtCardNumber = nullptr;
    QLineEdit* edtCardName = nullptr;
    QLineEdit* edtCardType = nullptr;
    QLineEdit* edtVehicleNumber = nullptr;
    QLineEdit* edtClientName = nullptr;
    QLineEdit* edtDeptName = nullptr;
    dbctrls::DateBox* datFillDate = nullptr;
    dbctrls::NumberBox* edtFillSum = nullptr;
    dbctrls::NumberBox* edtPaySum = nullptr;
    QLineEdit* edtPersonName = nullptr;
    QPushButton* btnBusinessMan = nullptr;
    QLineEdit* edtMemo = nullptr;
    // The lines as the clerk types them, over an in-memory data set that ReadTopUp reads back.
    db::ClientDataSet* cdsLines = nullptr;
    grid::DBGrid* grdDetail = nullptr;
    QPushButton* btnNewRow = nullptr;
    QPushButton* btnDeleteRow = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void ShowTopUp();
    void ShowLines();
    // The top-up as the dialog holds it, the lines' open cell written first; false when a cell holds
    // a text its column cannot take, refused in words with the cell left open on it.
    bool ReadTopUp();
    void LineChanged(db::Field* field);
    bool showingLines_ = false;
};
