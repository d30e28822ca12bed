/*
 * The dictionary entry dialog. Its constructor builds four label-and-box rows bound to its own
 * TdmlDict_D module. Initialise then applies the parameter captions and sort, opens an empty data
 * set and applies rights, and ApplyRights locks the sort and value boxes. On its first show the
 * dialog presses New. A save that leaves the data set out of edit sets Saved and closes the
 * dialog, which deletes itself on close.
 */
#include "TdlgDict_Edit.h"

#include "ClientDataSet.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "TdmlDict_D.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Each label gets an object name, so it can be found with findChild like the boxes.
QLabel* rightLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TdlgDict_Edit::TdlgDict_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("dlgDict_Edit"));
    setWindowTitle(QStringLiteral("数据字典维护"));
    // A function of its own: closing frees it.
    setAttribute(Qt::WA_DeleteOnClose, true);
    resize(520, 360);

    // The module is a child of the dialog and is freed with it. Every box binds to this module's
    // single dsData source.
    dml = new TdmlDict_D(this);
    SetDataModule(dml);
    db::DataSource* source = dml->dsData;

    // The heading starts as the window title; Initialise may later replace both.
    lblModuleCaption->setText(windowTitle());
    lblSortName = rightLabel(QStringLiteral("字典类别："), QStringLiteral("lblSortName"), pnlContent);
    lblDictContent =
        rightLabel(QStringLiteral("字典内容(*)："), QStringLiteral("lblDictContent"), pnlContent);
    lblDictValue = rightLabel(QStringLiteral("字典值："), QStringLiteral("lblDictValue"), pnlContent);
    lblMemo = rightLabel(QStringLiteral("备注："), QStringLiteral("lblMemo"), pnlContent);
    edtSortName = new dbctrls::DBEdit(pnlContent);
    edtSortName->setObjectName(QStringLiteral("edtSortName"));
    edtSortName->bind(source, QStringLiteral("SortName"));
    edtDictContent = new dbctrls::DBEdit(pnlContent);
    edtDictContent->setObjectName(QStringLiteral("edtDictContent"));
    edtDictContent->bind(source, QStringLiteral("DictContent"));
    edtDictValue = new dbctrls::DBEdit(pnlContent);
    edtDictValue->setObjectName(QStringLiteral("edtDictValue"));
    edtDictValue->bind(source, QStringLiteral("DictValue"));
    memMemo = new dbctrls::DBMemo(pnlContent);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->setFixedHeight(80);
    memMemo->bind(source, QStringLiteral("Memo"));

    // Labels end where their boxes begin.
    int row = ContentLayout->rowCount();
    const QList<QPair<QLabel*, QWidget*>> rows = {{lblSortName, edtSortName},
                                                  {lblDictContent, edtDictContent},
                                                  {lblDictValue, edtDictValue},
                                                  {lblMemo, memMemo}};
    for (const auto& [label, box] : rows) {
        ContentLayout->addWidget(label, row, 0);
        ContentLayout->addWidget(box, row, 1);
        ++row;
    }
    // Column 1 takes the spare width, and an empty stretching row below the last one keeps the
    // rows at the top.
    ContentLayout->setColumnStretch(1, 1);
    ContentLayout->setRowStretch(row, 1);
}

void TdlgDict_Edit::Initialise() {
    TfrmBaseCardEdit::Initialise();
    const QString contentCaption = GetParam(QStringLiteral("DictContentCaption"));
    const QString valueCaption = GetParam(QStringLiteral("DictValueCaption"));
    const QString moduleCaption = GetParam(QStringLiteral("ModuleCaption"));
    const QString sort = GetParam(QStringLiteral("DictSort"));
    // For example, DictContentCaption "Colour" makes the label "Colour(*)：" and also sets the
    // field's display label to "Colour".
    if (!contentCaption.isEmpty()) {
        lblDictContent->setText(contentCaption + QStringLiteral("(*)："));
        dml->qryClientData->fieldByName(QStringLiteral("DictContent")).setDisplayLabel(contentCaption);
    }
    if (!valueCaption.isEmpty())
        lblDictValue->setText(valueCaption + QStringLiteral("："));
    if (!moduleCaption.isEmpty()) {
        setWindowTitle(moduleCaption);
        lblModuleCaption->setText(moduleCaption);
        UpdateCaption();
    }
    // An empty DictSort leaves the module's CurrentSort as it was.
    if (!sort.isEmpty())
        dml->CurrentSort = sort;
    // The data set is opened empty here; the new entry itself is started by showEvent.
    dml->OpenEmpty();
    ApplyRights();
}

void TdlgDict_Edit::ApplyRights() {
    TfrmBaseCardEdit::ApplyRights();
    // Called after the base, so these boxes stay read-only whatever rights the base applied. The
    // null checks let this run before the boxes exist.
    if (edtSortName)
        edtSortName->setReadOnly(true);
    if (edtDictValue)
        edtDictValue->setReadOnly(true);
}

void TdlgDict_Edit::showEvent(QShowEvent* event) {
    TfrmBaseCardEdit::showEvent(event);
    // newClicked_ limits this to the first show, so showing the dialog again does not start
    // another entry.
    if (newClicked_)
        return;
    newClicked_ = true;
    // The dialog always opens on a new entry of its sort.
    if (btnNew->isEnabled())
        btnNew->click();
}

void TdlgDict_Edit::btnSaveClick() {
    TfrmBaseCardEdit::btnSaveClick();
    // Still editing after the base save means the save did not go through, so the dialog stays
    // open for a correction.
    if (dml->qryClientData->isEditing())
        return;
    Saved = true;
    close();
}

#include "moc_TdlgDict_Edit.cpp"
