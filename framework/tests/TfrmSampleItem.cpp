#include "TfrmSampleItem.h"

#include "SampleFields.h"
#include "TdmlSampleItem.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

TfrmSampleItem::TfrmSampleItem(QWidget* owner) : TfrmBaseToolbar(owner) {
    setObjectName(QStringLiteral("frmSampleItem"));
    resize(640, 420);
    pnlEdit = new QFrame(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    auto* grid = new QGridLayout(pnlEdit);
    grid->setContentsMargins(16, 12, 16, 12);
    MainLayout->addWidget(pnlEdit, 1);

    dml = new TdmlSampleItem(this);
    SetDataModule(dml);
    AddSampleFields(grid, pnlEdit, dml->dsData);
    grid->setRowStretch(grid->rowCount(), 1);
}

void TfrmSampleItem::Initialise() {
    TfrmBaseToolbar::Initialise();
    Query(0);
}

void TfrmSampleItem::Query(int) {
    dml->Open();
}

#include "moc_TfrmSampleItem.cpp"
