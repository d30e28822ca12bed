/*
 * Builds the dialog for entering one sales item, binding each editor to a field of the data
 * module's dsData so typed values go straight into the row being edited. The constructor lays out
 * the form and opens the data module when a connection exists. showEvent then appends a fresh row
 * each time the dialog appears with no edit in progress, and decides whether the cost and percent
 * controls show. btnSaveClick posts that row and closes with OK only once the data set has left
 * editing. The data module is a child of the dialog and uses the dialog's connection.
 */
#include "TdlgInsertService.h"

#include "AssemblyUtils.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DataFillers.h"
#include "DatabaseFailures.h"
#include "DictUtils.h"
#include "MessageBoxes.h"
#include "TdmlInsertService_D.h"
#include "WorkshopUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every editor gets the object name "edt" plus its field, for example "edtServiceName", and is
// bound before it is placed in the grid.
dbctrls::DBEdit* serviceEdit(QWidget* parent, db::DataSource* source, const char* field) {
    auto* e = new dbctrls::DBEdit(parent);
    e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
    e->bind(source, QString::fromLatin1(field));
    return e;
}

} // namespace

TdlgInsertService::TdlgInsertService(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgInsertService"));
    setWindowTitle(QStringLiteral("销售项目维护"));
    DataModule = new TdmlInsertService_D(this);
    DataModule->SetConnection(GetConnection());
    db::DataSource* source = DataModule->dsData;
    auto* body = new QWidget(pnlClient);
    // The form goes in at index 0 with stretch 1, so it sits above whatever the base dialog's
    // client layout already holds and takes the spare height.
    auto* client = qobject_cast<QBoxLayout*>(pnlClient->layout());
    if (!client)
        client = new QVBoxLayout(pnlClient);
    client->insertWidget(0, body, 1);
    auto* g = new QGridLayout(body);
    int row = 0;
    // Places a caption and its control side by side on the current row: column 0 uses grid columns
    // 0 and 1, column 1 uses 2 and 3. It reads row by reference, so each ++row below moves later
    // pairs down. The label is returned so a caller can hide it.
    auto pair = [&](const QString& caption, QWidget* control, int column) {
        auto* label = new QLabel(caption, pnlClient);
        g->addWidget(label, row, column * 2);
        g->addWidget(control, row, column * 2 + 1);
        return label;
    };
    edtServiceID = serviceEdit(pnlClient, source, "ServiceID");
    pair(QStringLiteral("项目编码(*)："), edtServiceID, 0);
    btnAutoNumber = new QPushButton(QStringLiteral("自动编号"), pnlClient);
    btnAutoNumber->setObjectName(QStringLiteral("btnAutoNumber"));
    // The button takes grid column 2, the cell where a second pair's caption would go on this row.
    g->addWidget(btnAutoNumber, row, 2);
    ++row;
    edtServiceName = serviceEdit(pnlClient, source, "ServiceName");
    pair(QStringLiteral("项目名称(*)："), edtServiceName, 0);
    pair(QStringLiteral("助记码："), serviceEdit(pnlClient, source, "SpellCode"), 1);
    ++row;
    cbxServiceType = new dbctrls::DBComboBox(pnlClient);
    cbxServiceType->setObjectName(QStringLiteral("cbxServiceType"));
    // Without a connection the type list stays empty, but the box is still bound.
    if (db::Connection* conn = GetConnection())
        FillDictDBCombo(cbxServiceType, *conn, GetCompID(), QStringLiteral("销售项目类别"), false);
    cbxServiceType->bind(source, QStringLiteral("ServiceType"));
    pair(QStringLiteral("项目类别(*)："), cbxServiceType, 0);
    pair(QStringLiteral("价格："), serviceEdit(pnlClient, source, "ServicePrice"), 1);
    ++row;
    pair(QStringLiteral("销售价格1："), serviceEdit(pnlClient, source, "ServicePrice1"), 0);
    pair(QStringLiteral("销售价格2："), serviceEdit(pnlClient, source, "ServicePrice2"), 1);
    ++row;
    pair(QStringLiteral("销售价格3："), serviceEdit(pnlClient, source, "ServicePrice3"), 0);
    pair(QStringLiteral("标准工时："), serviceEdit(pnlClient, source, "ManHour"), 1);
    ++row;
    edtServiceCost = serviceEdit(pnlClient, source, "ServiceCost");
    lblServiceCost = pair(QStringLiteral("成本："), edtServiceCost, 0);
    cbxBonusType = new dbctrls::DBComboBox(pnlClient);
    cbxBonusType->setObjectName(QStringLiteral("cbxBonusType"));
    // These two texts are what the box writes to BonusType; the percent sign follows the text
    // "比例".
    for (const QString& item : {QStringLiteral("金额"), QStringLiteral("比例")})
        cbxBonusType->addItem(item);
    cbxBonusType->bind(source, QStringLiteral("BonusType"));
    pair(QStringLiteral("奖金计提方式："), cbxBonusType, 1);
    ++row;
    pair(QStringLiteral("奖金金额比例："), serviceEdit(pnlClient, source, "BonusNumber"), 0);
    lblPercent = new QLabel(QStringLiteral("%"), pnlClient);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    // Shares grid column 2 with btnAutoNumber, beside the bonus number editor.
    g->addWidget(lblPercent, row, 2);
    ++row;
    chkDisabled = new dbctrls::DBCheckBox(pnlClient);
    chkDisabled->setObjectName(QStringLiteral("chkDisabled"));
    chkDisabled->setText(QStringLiteral("停用"));
    // Ticked stores "Y" in Disabled, unticked stores "N".
    chkDisabled->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkDisabled->setDataSource(source);
    chkDisabled->setDataField(QStringLiteral("Disabled"));
    g->addWidget(chkDisabled, row, 1);
    auto* disabledTime = serviceEdit(pnlClient, source, "DisabledTime");
    // The disabled date is shown only; it cannot be typed.
    disabledTime->setReadOnly(true);
    pair(QStringLiteral("停用日期："), disabledTime, 1);
    ++row;
    chkWXReserve = new dbctrls::DBCheckBox(pnlClient);
    chkWXReserve->setObjectName(QStringLiteral("chkWXReserve"));
    chkWXReserve->setText(QStringLiteral("微信预约"));
    chkWXReserve->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkWXReserve->setDataSource(source);
    chkWXReserve->setDataField(QStringLiteral("WXReserve"));
    g->addWidget(chkWXReserve, row, 1);
    pair(QStringLiteral("预约名称："), serviceEdit(pnlClient, source, "WXServiceName"), 1);
    ++row;
    pair(QStringLiteral("预约类别名称："), serviceEdit(pnlClient, source, "WXServiceType"), 0);
    pair(QStringLiteral("备注："), serviceEdit(pnlClient, source, "Memo"), 1);
    ++row;
    pair(QStringLiteral("项目简介："), serviceEdit(pnlClient, source, "Summary"), 0);
    pair(QStringLiteral("预约优惠说明："), serviceEdit(pnlClient, source, "SaleInfo"), 1);

    btnOK->setText(QStringLiteral("保存(F9)"));
    btnOK->setShortcut(QKeySequence(Qt::Key_F9));
    connect(btnOK, &QPushButton::clicked, this, &TdlgInsertService::btnSaveClick);
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAutoNumber, &QPushButton::clicked, this, [this] { DataModule->AutoNumber(); });
    // Shows "%" only when the bonus is computed by ratio. The same test runs again in showEvent,
    // so the label matches the current text even when no change was signalled.
    auto percent = [this] { lblPercent->setVisible(cbxBonusType->currentText() == QStringLiteral("比例")); };
    connect(cbxBonusType, &QComboBox::currentTextChanged, this, percent);
    // Opened last, after every control is bound, and skipped when there is no connection.
    if (GetConnection())
        DataModule->Open();
}

void TdlgInsertService::showEvent(QShowEvent* event) {
    TfrmBaseDialog2::showEvent(event);
    // Checked on every show, so the cost field and its caption follow the user's current right to
    // see cost.
    const bool seeCost = UserSeesCost();
    lblServiceCost->setVisible(seeCost);
    edtServiceCost->setVisible(seeCost);
    lblPercent->setVisible(cbxBonusType->currentText() == QStringLiteral("比例"));
    // A new row is appended only when the query is open and nothing is being edited, so showing
    // the dialog again during an edit keeps the typed values.
    if (DataModule->qryClientData->active() && !DataModule->qryClientData->isEditing())
        DataModule->qryClientData->append();
}

void TdlgInsertService::btnSaveClick() {
    db::ClientDataSet& ds = *DataModule->qryClientData;
    try {
        // With no edit in progress nothing is posted, and the dialog closes with OK straight away.
        if (ds.isEditing())
            ds.post();
    } catch (const db::Abort&) {
        return;
    } catch (const db::Error& e) {
        ReportDatabaseError(e, GetConnection());
        return;
    }
    // A post that returns but leaves the data set editing keeps the dialog open.
    if (!ds.isEditing())
        accept();
}

#include "moc_TdlgInsertService.cpp"
