/*
 * Gives the sales collections window its on-account bill data module, object name and title, all
 * fixed at construction.
 */
#include "TfrmReceivables.h"

#include "TdmlReceivables_D.h"

TfrmReceivables::TfrmReceivables(QWidget* owner) : TfrmOnAccountBills(new TdmlReceivables_D, owner) {
    setObjectName(QStringLiteral("frmReceivables"));
    setWindowTitle(QStringLiteral("销售收款"));
}

#include "moc_TfrmReceivables.cpp"
