/*
 * Builds the "会员卡开卡确认" dialog: an activation date that starts at the server date. LoadItems loads
 * a card's items and shifts their dates to the activation date. Each later change to a valid date
 * shifts the loaded items again. 确定 first lets AcceptDateEntries check the date box, then refuses
 * an empty date, and accepts otherwise.
 */
#include "TdlgVipCard_Activation.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DateBox.h"
#include "DateEntries.h"
#include "MessageBoxes.h"
#include "VipCardOperations.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TdlgVipCard_Activation::TdlgVipCard_Activation(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgVipCard_Activation"));
    setWindowTitle(QStringLiteral("会员卡开卡确认"));
    lblCaption->setText(QStringLiteral("会员卡开卡确认"));
    resize(420, 220);
    AddButtonBar(MakeButtonBar(btnOK, QStringLiteral("确定"), btnNO, QStringLiteral("取消")));
    auto* form = new QFormLayout;
    datActivationDate = new dbctrls::DateBox(pnlClient);
    datActivationDate->setDate(GetServerDate());
    datActivationDate->setObjectName(QStringLiteral("datActivationDate"));
    form->addRow(QStringLiteral("开卡日期："), datActivationDate);
    SetContent(form);
    connect(datActivationDate, &dbctrls::DateBox::valueChanged, this, [this] {
        // Items are shifted only when some are loaded and the new date is valid, so clearing the
        // date leaves them as they were.
        if (!Items.isEmpty() && ActivationDate().isValid())
            ShiftItemsToDate(Items, ActivationDate());
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!AcceptDateEntries({datActivationDate}))
            return;
        if (!ActivationDate().isValid()) {
            ShowWarningBox(QStringLiteral("开卡日期不允许为空！"));
            return;
        }
        accept();
    });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgVipCard_Activation::LoadItems(qint64 cardId) {
    // The same card with items already loaded skips the query; a card that loaded no items is
    // queried again on the next call.
    if (cardId == CardID && !Items.isEmpty())
        return;
    CardID = cardId;
    if (db::Connection* conn = GetConnection())
        Items = LoadVipCardItems(*conn, GetCompID(), cardId);
    // The newly loaded items start aligned with whatever date the box holds.
    ShiftItemsToDate(Items, ActivationDate());
}

QDate TdlgVipCard_Activation::ActivationDate() const {
    return datActivationDate->date();
}

void TdlgVipCard_Activation::SetActivationDate(const QDate& date) {
    datActivationDate->setDate(date);
}

#include "moc_TdlgVipCard_Activation.cpp"
