#include "TfrmWorkService_Edit.h"

#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"
#include "TDictLink.h"
#include "TUpperCaseValidator.h"
#include "TdmlWorkService_D.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kWageParams = QStringLiteral(
    R"({"ModuleCaption":"薪金类别维护","DictSort":"施工项目薪金类别","DictContentCaption":"施工项目薪金类别名称","DictValueCaption":"类型值"})");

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

TfrmWorkService_Edit::TfrmWorkService_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmWorkService_Edit"));
    setWindowTitle(QStringLiteral("施工项目维护"));
    lblModuleCaption->setText(QStringLiteral("施工项目维护"));
    pnlHeader->hide();
    resize(640, 440);
}

void TfrmWorkService_Edit::BuildControls() {
    if (edtServiceID || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    QGridLayout* grid = ContentLayout;
    int row = grid->rowCount();
    auto pair = [&](const QString& text, QWidget* control, int column) {
        QLabel* label = caption(text, pnlContent);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        return label;
    };

    auto* code = new QWidget(pnlContent);
    auto* codeLayout = new QHBoxLayout(code);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    edtServiceID = edit(code, source, "ServiceID");
    edtServiceID->setValidator(new TUpperCaseValidator(edtServiceID));
    codeLayout->addWidget(edtServiceID, 1);
    btnAutoNumber = new QPushButton(QStringLiteral("自动编号"), code);
    btnAutoNumber->setObjectName(QStringLiteral("btnAutoNumber"));
    btnAutoNumber->setFocusPolicy(Qt::NoFocus);
    codeLayout->addWidget(btnAutoNumber);
    connect(btnAutoNumber, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnAutoNumberClick(); }); });
    pair(QStringLiteral("项目编码："), code, 0);
    pair(QStringLiteral("项目名称："), edit(pnlContent, source, "ServiceName"), 1);
    ++row;
    auto* spell = edit(pnlContent, source, "SpellCode");
    spell->setValidator(new TUpperCaseValidator(spell));
    pair(QStringLiteral("助记码："), spell, 0);
    edtServiceType = edit(pnlContent, source, "ServiceType");
    pair(QStringLiteral("项目类别："), edtServiceType, 1);
    ++row;
    auto* time = new QWidget(pnlContent);
    auto* timeLayout = new QHBoxLayout(time);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(edit(time, source, "ManHour"), 1);
    timeLayout->addWidget(new QLabel(QStringLiteral("分钟"), time));
    pair(QStringLiteral("标准工时："), time, 0);
    pair(QStringLiteral("奖金提成："), edit(pnlContent, source, "BonusPrice"), 1);
    ++row;
    pair(QStringLiteral("结算单价："), edit(pnlContent, source, "SettlementPice"), 0);
    cboWageService = new dbctrls::DBComboBox(pnlContent);
    cboWageService->setObjectName(QStringLiteral("cboWageService"));
    cboWageService->bind(source, QStringLiteral("WageService"));
    lblWageService = pair(QStringLiteral("薪金类别："), cboWageService, 1);
    lblWageService->setObjectName(QStringLiteral("lblWageService"));
    ++row;
    auto* chkDisabled = new dbctrls::DBCheckBox(QStringLiteral("停用"), pnlContent);
    chkDisabled->setObjectName(QStringLiteral("chkDisabled"));
    chkDisabled->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkDisabled->bind(source, QStringLiteral("Disabled"));
    grid->addWidget(chkDisabled, row, 1);
    edtDisabledTime = edit(pnlContent, source, "DisabledTime");
    pair(QStringLiteral("停用时间："), edtDisabledTime, 1);
    ++row;
    auto* memo = new dbctrls::DBMemo(pnlContent);
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setFixedHeight(54);
    memo->bind(source, QStringLiteral("Memo"));
    grid->addWidget(caption(QStringLiteral("备注："), pnlContent), row, 0);
    grid->addWidget(memo, row, 1, 1, 3);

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

    lnkWageService = new TDictLink(lblWageService, cboWageService,
                                   QString::fromUtf8(TdmlWorkService_D::WageSort), kWageParams, this);
}

void TfrmWorkService_Edit::Initialise() {
    BuildControls();
    TfrmBaseCardEdit::Initialise();
    if (lnkWageService)
        lnkWageService->FillCombo();
    ApplyRights();
}

void TfrmWorkService_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    if (!edtServiceID)
        return;
    edtServiceType->setReadOnly(true);
    edtDisabledTime->setReadOnly(true);
    btnAutoNumber->setEnabled(EditMode != emBrowse);
    lnkWageService->SetEditing(EditMode != emBrowse);
}

void TfrmWorkService_Edit::btnAutoNumberClick() {
    if (auto* dml = qobject_cast<TdmlWorkService_D*>(DataModule))
        dml->AutoNumber();
}
