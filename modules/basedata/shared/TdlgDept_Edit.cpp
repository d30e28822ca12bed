/*
 * A dialog that adds shops through TdmlDept_D. Six data-bound controls edit the module's current
 * record. Save posts that record and then either appends the next one or closes the dialog. Every
 * handler returns early when there is no module or no record in edit, so SetDataModule has to be
 * called before the buttons do anything. ShowNewDeptDialog creates the module and the dialog,
 * opens the query, appends the first record, runs the dialog, and afterwards cancels any record
 * still in edit.
 */
#include "TdlgDept_Edit.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DbError.h"
#include "Pickers.h"
#include "TdmlDept_D.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TdlgDept_Edit::TdlgDept_Edit(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgDept_Edit"));
    setWindowTitle(QStringLiteral("新增门店"));
    resize(460, 380);
    auto* form = new QWidget(pnlClient);
    auto* g = new QGridLayout(form);
    g->setContentsMargins(24, 16, 24, 8);
    edtDeptID = new dbctrls::DBEdit(form);
    edtDeptID->setObjectName(QStringLiteral("edtDeptID"));
    edtDeptName = new dbctrls::DBEdit(form);
    edtDeptName->setObjectName(QStringLiteral("edtDeptName"));
    edtManager = new dbctrls::DBEdit(form);
    edtManager->setObjectName(QStringLiteral("edtManager"));
    edtTel = new dbctrls::DBEdit(form);
    edtTel->setObjectName(QStringLiteral("edtTel"));
    edtAddress = new dbctrls::DBEdit(form);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    memMemo = new dbctrls::DBMemo(form);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->setFixedHeight(60);
    btnAutoNumber = new QPushButton(QStringLiteral("自动编号"), form);
    btnAutoNumber->setObjectName(QStringLiteral("btnAutoNumber"));
    btnSelectManager = new QPushButton(QStringLiteral("选择"), form);
    btnSelectManager->setObjectName(QStringLiteral("btnSelectManager"));
    chkContinue = new QCheckBox(QStringLiteral("保存后继续新增"), form);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    chkContinue->setChecked(true);
    // Each entry holds a caption, its editor and an optional column-2 button. The list's order is
    // the order of the grid's rows, and chkContinue goes on the row after the last entry.
    const QList<std::tuple<const char*, QWidget*, QWidget*>> rows = {
        {"门店编号(*)：", edtDeptID, btnAutoNumber},
        {"门店名称(*)：", edtDeptName, nullptr},
        {"负责人：", edtManager, btnSelectManager},
        {"门店电话：", edtTel, nullptr},
        {"地址：", edtAddress, nullptr},
        {"备注：", memMemo, nullptr}};
    int row = 0;
    for (const auto& [caption, box, button] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), form);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(label, row, 0);
        g->addWidget(box, row, 1);
        if (button)
            g->addWidget(button, row, 2);
        ++row;
    }
    g->addWidget(chkContinue, row, 1);
    // The form is inserted only when the panel's layout is a QVBoxLayout. At index 0 with stretch
    // 1 it sits first and takes the spare height.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);

    btnOK->setText(QStringLiteral("保存"));
    btnNO->setText(QStringLiteral("退出"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnAutoNumber, &QPushButton::clicked, this, [this] { btnAutoNumberClick(); });
    connect(btnSelectManager, &QPushButton::clicked, this, [this] { btnSelectManagerClick(); });
    // The default picker calls SelectPersons with both flags false. btnSelectManagerClick parses
    // the JSON text it returns.
    PickPerson = [] { return SelectPersons(false, false); };
}

void TdlgDept_Edit::SetDataModule(TdmlDept_D* dataModule) {
    dml_ = dataModule;
    // With a null module, every control is bound to a null source.
    db::DataSource* source = dml_ ? dml_->dsData : nullptr;
    edtDeptID->bind(source, QStringLiteral("DeptID"));
    edtDeptName->bind(source, QStringLiteral("DeptName"));
    edtManager->bind(source, QStringLiteral("Manager"));
    edtTel->bind(source, QStringLiteral("Tel"));
    edtAddress->bind(source, QStringLiteral("Address"));
    memMemo->bind(source, QStringLiteral("Memo"));
}

void TdlgDept_Edit::btnAutoNumberClick() {
    // Auto numbering only acts on a record in edit, and it overwrites any ID already typed with
    // the value from NextDeptID.
    if (!dml_ || !dml_->qryClientData->isEditing())
        return;
    dml_->qryClientData->setValue(QStringLiteral("DeptID"), dml_->NextDeptID());
}

void TdlgDept_Edit::btnSelectManagerClick() {
    if (!dml_ || !dml_->qryClientData->isEditing() || !PickPerson)
        return;
    const QString chosen = PickPerson();
    // The reply must be an object holding a "Records" array. Empty text, invalid JSON or a missing
    // array all yield an empty array, and Manager is then left unchanged. Only the first record's
    // PERSON_NAME is used.
    const QJsonArray records =
        QJsonDocument::fromJson(chosen.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    if (records.isEmpty())
        return;
    dml_->qryClientData->setValue(QStringLiteral("Manager"),
                                  records.first().toObject().value(QStringLiteral("PERSON_NAME")).toString());
}

void TdlgDept_Edit::btnSaveClick() {
    if (!dml_ || !dml_->qryClientData->isEditing())
        return;
    // Only db::Abort is caught here, so any other error thrown by post goes on to the caller.
    try {
        dml_->qryClientData->post();
    } catch (const db::Abort&) {
        return; // refused: the message was shown and the record stays in edit
    }
    // The next record is appended only after a successful post, and focus goes back to the shop ID
    // for the next entry.
    if (chkContinue->isChecked()) {
        dml_->qryClientData->append();
        edtDeptID->setFocus();
    } else {
        accept();
    }
}

void TdlgDept_Edit::btnExitClick() {
    // Cancelling drops an unsaved record before the dialog closes, so a half-entered shop is not
    // kept in edit.
    if (dml_ && dml_->qryClientData->isEditing())
        dml_->qryClientData->cancel();
    reject();
}

void ShowNewDeptDialog(const std::function<void(TdlgDept_Edit&)>& exec) {
    auto dml = std::make_unique<TdmlDept_D>();
    dml->SetConnection(GetConnection());
    auto dialog = std::make_unique<TdlgDept_Edit>();
    // Delete-on-close is turned off because the unique_ptr owns the dialog and frees it when the
    // function returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->SetDataModule(dml.get());
    // The query is opened before the append, so the new record goes into an open dataset.
    dml->Query();
    dml->qryClientData->append();
    if (exec)
        exec(*dialog);
    else
        dialog->exec();
    // A driver can end the dialog without saving or cancelling. The record still in edit is then
    // cancelled here, before the module is destroyed.
    if (dml->qryClientData->isEditing())
        dml->qryClientData->cancel();
}

#include "moc_TdlgDept_Edit.cpp"
