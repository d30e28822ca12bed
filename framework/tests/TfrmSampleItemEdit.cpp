#include "TfrmSampleItemEdit.h"

#include "SampleFields.h"
#include "TdmlSampleItem.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

TfrmSampleItemEdit::TfrmSampleItemEdit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmSampleItemEdit"));
    pnlHeader->hide();
    lblModuleCaption->setText(QStringLiteral("样例项目"));
    dml = new TdmlSampleItem(this);
    SetDataModule(dml);
    AddSampleFields(ContentLayout, pnlContent, dml->dsData);
}

void TfrmSampleItemEdit::Initialise() {
    TfrmBaseCardEdit::Initialise();
    Query(0);
}

void TfrmSampleItemEdit::Query(int) {
    dml->Open();
}

#include "moc_TfrmSampleItemEdit.cpp"
