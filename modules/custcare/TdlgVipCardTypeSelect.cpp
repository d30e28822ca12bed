/*
 * Builds the "选择会员卡种类" dialog: a combo of the company's enabled card types and two disabled radio
 * buttons that show the chosen type's kind. Each combo entry stores the CardID as data. kinds_
 * holds the trimmed CardType for the entry at the same index, and showKind reads it. 确定 with no
 * entry is refused, otherwise TypeID is set and the dialog accepts; 取消 clears TypeID.
 */
#include "TdlgVipCardTypeSelect.h"

#include "AssemblyUtils.h"
#include "MessageBoxes.h"
#include "Query.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TdlgVipCardTypeSelect::TdlgVipCardTypeSelect(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgVipCardTypeSelect"));
    setWindowTitle(QStringLiteral("选择会员卡种类选择"));
    lblCaption->setText(QStringLiteral("选择会员卡种类"));
    RoundRegion = false;
    resize(380, 200);
    AddButtonBar(MakeButtonBar(btnOK, QStringLiteral("确定"), btnNO, QStringLiteral("取消")));
    btnNO->setStyleSheet(btnOK->styleSheet()); // both buttons blue
    auto* form = new QFormLayout;
    form->setVerticalSpacing(12);
    cbxCardName = new QComboBox(pnlClient);
    cbxCardName->setObjectName(QStringLiteral("cbxCardName"));
    form->addRow(QStringLiteral("卡名称："), cbxCardName);
    grpCardType = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout;
    int id = 0;
    for (const QString& text : {QStringLiteral("项目卡"), QStringLiteral("金额卡")}) {
        auto* radio = new QRadioButton(text, pnlClient);
        radio->setEnabled(false);
        // The ids 0 and 1 follow the texts 项目卡 and 金额卡; showKind matches on the button text, not
        // the id.
        grpCardType->addButton(radio, id++);
        kinds->addWidget(radio);
    }
    kinds->addStretch();
    form->addRow(QStringLiteral("卡类型："), kinds);
    SetContent(form);

    if (db::Connection* conn = GetConnection()) {
        // A null Disabled counts as enabled; rows come in CardID order, so combo index i and
        // kinds_[i] describe the same card.
        db::Query q(*conn, QStringLiteral(R"(SELECT CardID, CardName, CardType
            FROM Card
            WHERE CompID = :CompID AND COALESCE(Disabled, 'N') <> 'Y'
            ORDER BY CardID)"));
        q.bind(QStringLiteral("CompID"), GetCompID()).exec();
        while (q.next()) {
            cbxCardName->addItem(q.value(1).toString(), q.value(0).toString());
            // Trimming lets the stored type match a radio button's text exactly in showKind.
            kinds_ << q.value(2).toString().trimmed();
        }
    }
    // Nothing is chosen at first. The change signal is connected afterwards, so filling and
    // clearing the combo do not call showKind.
    cbxCardName->setCurrentIndex(-1);
    connect(cbxCardName, &QComboBox::currentIndexChanged, this, [this] { showKind(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] {
        TypeID.clear();
        reject();
    });
}

bool TdlgVipCardTypeSelect::SelectType(const QString& typeId) {
    // An unknown ID gives -1, which clears the choice and unchecks both kinds through showKind.
    const int index = cbxCardName->findData(typeId);
    cbxCardName->setCurrentIndex(index);
    return index >= 0;
}

void TdlgVipCardTypeSelect::showKind() {
    const int index = cbxCardName->currentIndex();
    const QString kind = index >= 0 ? kinds_.value(index) : QString();
    // An exclusive group will not let its checked button be unchecked. Exclusivity is dropped
    // while the buttons are set so that no entry, or a kind matching neither text, leaves both
    // unchecked.
    grpCardType->setExclusive(false);
    for (QAbstractButton* b : grpCardType->buttons())
        b->setChecked(b->text() == kind);
    grpCardType->setExclusive(true);
}

void TdlgVipCardTypeSelect::btnOKClick() {
    if (cbxCardName->currentIndex() < 0) {
        ShowInfoBox(QStringLiteral("卡名称必需选择！"));
        return;
    }
    TypeID = cbxCardName->currentData().toString();
    accept();
}

#include "moc_TdlgVipCardTypeSelect.cpp"
