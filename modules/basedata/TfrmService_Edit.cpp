#include "TfrmService_Edit.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"
#include "TUpperCaseValidator.h"
#include "TdmlService_D.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

dbctrls::DBEdit* edit(QWidget* parent, db::DataSource* source, const char* field) {
    auto* e = new dbctrls::DBEdit(parent);
    e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
    e->bind(source, QLatin1String(field));
    return e;
}

} // namespace

TfrmService_Edit::TfrmService_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmService_Edit"));
    setWindowTitle(QStringLiteral("销售项目维护"));
    lblModuleCaption->setText(QStringLiteral("销售项目维护"));
    resize(760, 560);
}

void TfrmService_Edit::BuildControls() {
    if (edtServiceID || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;

    // Header: code, automatic numbering, name, spell code, class.
    auto* header = qobject_cast<QHBoxLayout*>(pnlHeader->layout());
    int at = 0;
    auto put = [&](QWidget* w) { header->insertWidget(at++, w); };
    put(caption(QStringLiteral("项目编码(*)："), pnlHeader));
    edtServiceID = edit(pnlHeader, source, "ServiceID");
    edtServiceID->setValidator(new TUpperCaseValidator(edtServiceID));
    edtServiceID->setFixedWidth(100);
    put(edtServiceID);
    btnAutoNumber = new QPushButton(QStringLiteral("自动编号"), pnlHeader);
    btnAutoNumber->setObjectName(QStringLiteral("btnAutoNumber"));
    btnAutoNumber->setFocusPolicy(Qt::NoFocus);
    connect(btnAutoNumber, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnAutoNumberClick(); }); });
    put(btnAutoNumber);
    put(caption(QStringLiteral("项目名称(*)："), pnlHeader));
    edtServiceName = edit(pnlHeader, source, "ServiceName");
    edtServiceName->setMinimumWidth(160);
    put(edtServiceName);
    put(caption(QStringLiteral("助记码："), pnlHeader));
    edtSpellCode = edit(pnlHeader, source, "SpellCode");
    edtSpellCode->setValidator(new TUpperCaseValidator(edtSpellCode));
    edtSpellCode->setFixedWidth(90);
    put(edtSpellCode);
    put(caption(QStringLiteral("项目类别(*)："), pnlHeader));
    edtServiceType = edit(pnlHeader, source, "ServiceType");
    edtServiceType->setFixedWidth(110);
    put(edtServiceType);

    // Content: prices, labour time, cost, commission, disabled switch, note.
    QGridLayout* grid = ContentLayout;
    int row = grid->rowCount();
    auto pair = [&](const QString& text, QWidget* control, int column) {
        QLabel* label = caption(text, pnlContent);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        return label;
    };
    pair(QStringLiteral("价格："), edit(pnlContent, source, "ServicePrice"), 0);
    pair(QStringLiteral("销售价格1："), edit(pnlContent, source, "ServicePrice1"), 1);
    ++row;
    pair(QStringLiteral("销售价格2："), edit(pnlContent, source, "ServicePrice2"), 0);
    pair(QStringLiteral("销售价格3："), edit(pnlContent, source, "ServicePrice3"), 1);
    ++row;
    pair(QStringLiteral("标准工时："), edit(pnlContent, source, "ManHour"), 0);
    edtServiceCost = edit(pnlContent, source, "ServiceCost");
    lblServiceCost = pair(QStringLiteral("成本："), edtServiceCost, 1);
    lblServiceCost->setObjectName(QStringLiteral("lblServiceCost"));
    ++row;
    cboBonusType = new dbctrls::DBComboBox(pnlContent);
    cboBonusType->setObjectName(QStringLiteral("cboBonusType"));
    for (const QString& item : {QString(), QStringLiteral("金额"), QStringLiteral("比例")})
        cboBonusType->addValueItem(item, item);
    cboBonusType->bind(source, QStringLiteral("BonusType"));
    pair(QStringLiteral("奖金计提方式："), cboBonusType, 0);
    auto* bonus = new QWidget(pnlContent);
    auto* bonusLayout = new QHBoxLayout(bonus);
    bonusLayout->setContentsMargins(0, 0, 0, 0);
    bonusLayout->addWidget(edit(bonus, source, "BonusNumber"), 1);
    lblPercent = new QLabel(QStringLiteral("%"), bonus);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    bonusLayout->addWidget(lblPercent);
    pair(QStringLiteral("奖金金额比例："), bonus, 1);
    ++row;
    auto* chkDisabled = new dbctrls::DBCheckBox(QStringLiteral("停用"), pnlContent);
    chkDisabled->setObjectName(QStringLiteral("chkDisabled"));
    chkDisabled->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkDisabled->bind(source, QStringLiteral("Disabled"));
    grid->addWidget(chkDisabled, row, 1);
    edtDisabledTime = edit(pnlContent, source, "DisabledTime");
    pair(QStringLiteral("停用日期："), edtDisabledTime, 1);
    ++row;
    auto* memo = new dbctrls::DBMemo(pnlContent);
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setFixedHeight(48);
    memo->bind(source, QStringLiteral("Memo"));
    grid->addWidget(caption(QStringLiteral("备注："), pnlContent), row, 0);
    grid->addWidget(memo, row, 1, 1, 3);
    ++row;

    // WeChat booking.
    auto* wx = new QGroupBox(QStringLiteral("微信预约"), pnlContent);
    wx->setObjectName(QStringLiteral("grpWeChat"));
    auto* wxGrid = new QGridLayout(wx);
    auto* chkWX = new dbctrls::DBCheckBox(QStringLiteral("微信预约"), wx);
    chkWX->setObjectName(QStringLiteral("chkWXReserve"));
    chkWX->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkWX->bind(source, QStringLiteral("WXReserve"));
    wxGrid->addWidget(chkWX, 0, 1);
    wxGrid->addWidget(caption(QStringLiteral("预约名称："), wx), 1, 0);
    wxGrid->addWidget(edit(wx, source, "WXServiceName"), 1, 1);
    wxGrid->addWidget(caption(QStringLiteral("预约类别："), wx), 1, 2);
    wxGrid->addWidget(edit(wx, source, "WXServiceType"), 1, 3);
    auto memoIn = [&](const char* field, const QString& text, int r) {
        auto* m = new dbctrls::DBMemo(wx);
        m->setObjectName(QStringLiteral("mem") + QLatin1String(field));
        m->setFixedHeight(44);
        m->bind(source, QLatin1String(field));
        wxGrid->addWidget(caption(text, wx), r, 0);
        wxGrid->addWidget(m, r, 1, 1, 3);
    };
    memoIn("Summary", QStringLiteral("项目简介："), 2);
    memoIn("SaleInfo", QStringLiteral("优惠说明："), 3);
    grid->addWidget(wx, row, 0, 1, 4);
    ++row;

    // Footer: the stamps.
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->setContentsMargins(16, 4, 16, 4);
    const std::pair<const char*, const char*> stamps[] = {{"Creator", "创建人："},
                                                          {"CreateTime", "创建时间："},
                                                          {"Updater", "修改人："},
                                                          {"UpdateTime", "修改时间："}};
    for (const auto& [field, text] : stamps) {
        footer->addWidget(new QLabel(QString::fromUtf8(text), pnlFooter));
        auto* t = new dbctrls::DBText(pnlFooter);
        t->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        t->bind(source, QLatin1String(field));
        footer->addWidget(t, 1);
    }

    connect(cboBonusType, &QComboBox::currentIndexChanged, this, [this] { UpdatePercentLabel(); });
}

void TfrmService_Edit::showEvent(QShowEvent* event) {
    BuildControls();
    const bool seeCost = IsUserManager() || GetParam(QStringLiteral("10003")) == QLatin1String("Y");
    lblServiceCost->setVisible(seeCost);
    edtServiceCost->setVisible(seeCost);
    UpdatePercentLabel();
    TfrmBaseCardEdit::showEvent(event);
}

void TfrmService_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    if (!edtServiceType)
        return;
    // The class comes from the tree; the disabled time from the switch.
    edtServiceType->setReadOnly(true);
    edtDisabledTime->setReadOnly(true);
    btnAutoNumber->setEnabled(EditMode != emBrowse);
}

void TfrmService_Edit::DataStateChanged() {
    TfrmBaseCardEdit::DataStateChanged();
    UpdatePercentLabel();
}

void TfrmService_Edit::UpdatePercentLabel() {
    if (lblPercent)
        lblPercent->setVisible(cboBonusType->currentText() == QLatin1String("比例"));
}

void TfrmService_Edit::btnAutoNumberClick() {
    if (auto* dml = qobject_cast<TdmlService_D*>(DataModule))
        dml->AutoNumber();
}
