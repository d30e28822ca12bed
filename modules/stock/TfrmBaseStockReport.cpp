/*
 * Adds a depot list to the criteria bar, fills it when the window initialises and supplies
 * condition pick lists, all through StockReportCriteria. AddDepotList must run before Initialise;
 * otherwise cbxDepot stays null, nothing is filled and ChosenDepot returns 0.
 */
#include "TfrmBaseStockReport.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "StockReportCriteria.h"

#include <QComboBox>
#include <QLabel>

TfrmBaseStockReport::TfrmBaseStockReport(QWidget* owner) : TfrmBaseReport(owner) {}

QComboBox* TfrmBaseStockReport::AddDepotList() {
    AddCondition(new QLabel(QStringLiteral("仓库："), pnlConditionBody));
    cbxDepot = StockReportCriteria::DepotCombo(pnlConditionBody);
    AddCondition(cbxDepot);
    return cbxDepot;
}

qint64 TfrmBaseStockReport::ChosenDepot() const {
    // The entry's data is parsed as text, so data that is not a number, such as an empty value,
    // yields 0.
    return cbxDepot ? cbxDepot->currentData().toString().trimmed().toLongLong() : 0;
}

void TfrmBaseStockReport::Initialise() {
    if (db::Connection* conn = GetConnection(); conn && cbxDepot)
        StockReportCriteria::FillDepots(cbxDepot, *conn, GetCompID());
    TfrmBaseReport::Initialise();
}

void TfrmBaseStockReport::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                       db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // PX is dropped whatever the base decided; the pick-list flag is only ever set here, never
    // cleared.
    if (fieldName.compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0)
        include = false;
    if (PickListFields.contains(fieldName, Qt::CaseInsensitive))
        isPickList = true;
}

void TfrmBaseStockReport::OnQueryFieldValues(const QString& fieldName, QStringList& values,
                                             QStringList& items) {
    TfrmBaseReport::OnQueryFieldValues(fieldName, values, items);
    if (db::Connection* conn = GetConnection())
        StockReportCriteria::PickList(*conn, GetCompID(), fieldName, items);
}

#include "moc_TfrmBaseStockReport.cpp"
