/*
 * The sales-item card builds its controls lazily, on the first showEvent or ApplyRights after a
 * data module is set, and binds every control to the module's dsData. Header controls are inserted
 * at the front of the header layout; the content goes into a grid of caption and control pairs in
 * two columns, followed by the WeChat booking group. Each show re-applies cost visibility and the
 * % label, and ApplyRights makes the class and disabled time read-only and enables numbering only
 * while editing. UpdatePercentLabel shows % only for the 比例 bonus type and runs on every show,
 * data-state change and combo change.
 */
#include "TfrmService_Edit.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "TUpperCaseValidator.h"
#include "TdmlService_D.h"
#include "UserRights.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TfrmService_Edit::TfrmService_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmService_Edit"));
    setWindowTitle(QStringLiteral("销售项目维护"));
    lblModuleCaption->setText(QStringLiteral("销售项目维护"));
    resize(760, 560);
}

void TfrmService_Edit::BuildControls() {
    // Builds only once, marked by edtServiceID, and only with a data module to bind to; calls made
    // before one is set build nothing and a later call builds.
    if (edtServiceID || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;

    // Header: code, automatic numbering, name, spell code, class.
    auto* header = qobject_cast<QHBoxLayout*>(pnlHeader->layout());
    // Header widgets are inserted from position 0 in order, ahead of the widgets already in the
    // header: the first caption at 0, its edit at 1, and so on.
    int at = 0;
    auto put = [&](QWidget* w) { header->insertWidget(at++, w); };
    put(NewCardCaption(QStringLiteral("项目编码(*)："), pnlHeader));
    edtServiceID = NewCardEdit(pnlHeader, source, "ServiceID");
    edtServiceID->setValidator(new TUpperCaseValidator(edtServiceID));
    edtServiceID->setFixedWidth(100);
    put(edtServiceID);
    btnAutoNumber = NewAutoNumberButton(pnlHeader);
    connect(btnAutoNumber, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnAutoNumberClick(); }); });
    put(btnAutoNumber);
    put(NewCardCaption(QStringLiteral("项目名称(*)："), pnlHeader));
    edtServiceName = NewCardEdit(pnlHeader, source, "ServiceName");
    edtServiceName->setMinimumWidth(160);
    put(edtServiceName);
    put(NewCardCaption(QStringLiteral("助记码："), pnlHeader));
    edtSpellCode = NewCardEdit(pnlHeader, source, "SpellCode");
    edtSpellCode->setValidator(new TUpperCaseValidator(edtSpellCode));
    edtSpellCode->setFixedWidth(90);
    put(edtSpellCode);
    put(NewCardCaption(QStringLiteral("项目类别(*)："), pnlHeader));
    edtServiceType = NewCardEdit(pnlHeader, source, "ServiceType");
    edtServiceType->setFixedWidth(110);
    put(edtServiceType);

    // Content: prices, labour time, cost, commission, disabled switch, note.
    QGridLayout* grid = ContentLayout;
    // Content rows start after any rows the base grid already holds.
    int row = grid->rowCount();
    // Pair column 0 fills grid columns 0 and 1; pair column 1 fills grid columns 2 and 3.
    auto pair = [&](const QString& text, QWidget* control, int column) {
        QLabel* label = NewCardCaption(text, pnlContent);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        return label;
    };
    pair(QStringLiteral("价格："), NewCardEdit(pnlContent, source, "ServicePrice"), 0);
    pair(QStringLiteral("销售价格1："), NewCardEdit(pnlContent, source, "ServicePrice1"), 1);
    ++row;
    pair(QStringLiteral("销售价格2："), NewCardEdit(pnlContent, source, "ServicePrice2"), 0);
    pair(QStringLiteral("销售价格3："), NewCardEdit(pnlContent, source, "ServicePrice3"), 1);
    ++row;
    pair(QStringLiteral("标准工时："), NewCardEdit(pnlContent, source, "ManHour"), 0);
    edtServiceCost = NewCardEdit(pnlContent, source, "ServiceCost");
    lblServiceCost = pair(QStringLiteral("成本："), edtServiceCost, 1);
    lblServiceCost->setObjectName(QStringLiteral("lblServiceCost"));
    ++row;
    cboBonusType = new dbctrls::DBComboBox(pnlContent);
    cboBonusType->setObjectName(QStringLiteral("cboBonusType"));
    // The empty entry allows no bonus type; each entry's stored value equals its text.
    for (const QString& item : {QString(), QStringLiteral("金额"), QStringLiteral("比例")})
        cboBonusType->addValueItem(item, item);
    cboBonusType->bind(source, QStringLiteral("BonusType"));
    pair(QStringLiteral("奖金计提方式："), cboBonusType, 0);
    lblPercent = new QLabel(QStringLiteral("%"), pnlContent);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    pair(QStringLiteral("奖金金额比例："),
         NewEditBox(pnlContent, NewCardEdit(pnlContent, source, "BonusNumber"), lblPercent), 1);
    ++row;
    auto* chkDisabled = NewDisabledCheckBox(pnlContent, source);
    // The disabled switch sits in the first pair's control column, with no caption.
    grid->addWidget(chkDisabled, row, 1);
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    pair(QStringLiteral("停用日期："), edtDisabledTime, 1);
    ++row;
    AddCardMemoRow(grid, row, pnlContent, source, 48);
    ++row;

    // WeChat booking.
    auto* wx = new QGroupBox(QStringLiteral("微信预约"), pnlContent);
    wx->setObjectName(QStringLiteral("grpWeChat"));
    auto* wxGrid = new QGridLayout(wx);
    auto* chkWX = new dbctrls::DBCheckBox(QStringLiteral("微信预约"), wx);
    chkWX->setObjectName(QStringLiteral("chkWXReserve"));
    // The switch stores Y when checked and N when not.
    chkWX->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkWX->bind(source, QStringLiteral("WXReserve"));
    wxGrid->addWidget(chkWX, 0, 1);
    wxGrid->addWidget(NewCardCaption(QStringLiteral("预约名称："), wx), 1, 0);
    wxGrid->addWidget(NewCardEdit(wx, source, "WXServiceName"), 1, 1);
    wxGrid->addWidget(NewCardCaption(QStringLiteral("预约类别："), wx), 1, 2);
    wxGrid->addWidget(NewCardEdit(wx, source, "WXServiceType"), 1, 3);
    // Each memo takes its caption in column 0 and spans columns 1 to 3 of the group.
    auto memoIn = [&](const char* field, const QString& text, int r) {
        auto* m = new dbctrls::DBMemo(wx);
        m->setObjectName(QStringLiteral("mem") + QLatin1String(field));
        m->setFixedHeight(44);
        m->bind(source, QLatin1String(field));
        wxGrid->addWidget(NewCardCaption(text, wx), r, 0);
        wxGrid->addWidget(m, r, 1, 1, 3);
    };
    memoIn("Summary", QStringLiteral("项目简介："), 2);
    memoIn("SaleInfo", QStringLiteral("优惠说明："), 3);
    // The WeChat group spans all four grid columns.
    grid->addWidget(wx, row, 0, 1, 4);
    ++row;

    // Footer: the stamps.
    AddCardStamps(pnlFooter, source);

    // Connected once the combo exists, so changing the bonus type updates the % label at once.
    connect(cboBonusType, &QComboBox::currentIndexChanged, this, [this] { UpdatePercentLabel(); });
}

void TfrmService_Edit::showEvent(QShowEvent* event) {
    BuildControls();
    // Cost visibility is recomputed on every show, so a changed parameter takes effect the next
    // time the card opens.
    const bool seeCost = MaySeeCostPrices(GetParam(QString::fromLatin1(kSeeCostParam)));
    lblServiceCost->setVisible(seeCost);
    edtServiceCost->setVisible(seeCost);
    UpdatePercentLabel();
    // The base show runs after the controls exist and are set.
    TfrmBaseCardEdit::showEvent(event);
}

void TfrmService_Edit::ApplyRights() {
    // Controls are built first so the base's rights apply to them; without a data module nothing
    // is built and the rest is skipped.
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    if (!edtServiceType)
        return;
    // The class comes from the tree; the disabled time from the switch.
    edtServiceType->setReadOnly(true);
    edtDisabledTime->setReadOnly(true);
    // Automatic numbering is enabled only outside browse mode.
    btnAutoNumber->setEnabled(EditMode != emBrowse);
}

void TfrmService_Edit::DataStateChanged() {
    TfrmBaseCardEdit::DataStateChanged();
    // The % label follows the record's bonus type after each state change.
    UpdatePercentLabel();
}

void TfrmService_Edit::UpdatePercentLabel() {
    // Does nothing before the controls are built; the combo and the label are created together.
    if (lblPercent)
        lblPercent->setVisible(cboBonusType->currentText() == QStringLiteral("比例"));
}

void TfrmService_Edit::btnAutoNumberClick() {
    // Numbers only when the data module is a TdmlService_D; otherwise the click does nothing.
    if (auto* dml = qobject_cast<TdmlService_D*>(DataModule))
        dml->AutoNumber();
}

#include "moc_TfrmService_Edit.cpp"
