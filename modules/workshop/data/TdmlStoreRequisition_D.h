#pragma once

#include "TdmlBaseBDODataModule.h"

#include <QDateTime>
#include <QString>

// Material requisitions (StockOrder of type "内部领料" with StockOrderItem lines) in memory, for the
// requisition editor and the stock module's requisition list. It numbers a new requisition ("LL-"),
// fills it from the source line handed over by NewRequisitionForLine, looks goods up with the
// depot's cost, keeps each line's amount, price and quantity consistent under the AutoCalc guard and
// refuses lines without goods or without quantity and amount. The issue, audit and copy are the
// postings of RequisitionPostings.
class TdmlStoreRequisition_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlStoreRequisition_D(QObject* owner = nullptr);

    bool AutoCalc = true;
    // Source values for the next new requisition; NewBillID 0 means one entered directly. Used once.
    double NewBillID = 0;
    double NewBillItemID = 0;
    QDateTime NewBillDate;
    QString NewBillNumber, NewVehicleNumber, NewDeptID, NewDeptName, NewOrderSource, NewPersonID,
        NewPersonName, NewServiceID, NewServiceName;

    // The master's fields, in the order its statement reads them.
    static QVector<db::FieldDef> MasterFields();
    static QString MasterSelect();
    // The requisitions already made for one source line (NewRequisitionForLine).
    void OpenForLine(qint64 billId, qint64 billItemId, const QString& billNumber);
    void OpenRequisition(qint64 stockOrderId);

    bool ValidateBeforePost() override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    bool CanEdit() override;
    bool CanDelete() override;
    // NoTaxTotalSum, TaxTotalSum and TotalSum := the sum of the lines' amounts (the line being edited
    // with what it holds), while editing; kept on every change of a line.
    void UpdateTotals();
    void SyncTotals() override { UpdateTotals(); }

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeInsert(db::ClientDataSet& dataSet) override;

private:
    void MasterFieldChanged(db::Field* field);
    void LineFieldChanged(db::Field* field);
    void GoodsLookup(db::ClientDataSet& ds);
    void VehicleLookup(db::ClientDataSet& ds);
    bool m_rulesOff = false;
};
