#pragma once

#include "TdmlBaseBDODataModule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

// Work orders (WorkOrder) with their worker lines (WorkOrderItem) in memory, for the work-order
// editor and list. It numbers a new order ("SG-"), fills it from the source line handed over by
// NewWorkOrderForLine, keeps each line's commission (price x units) and the order's BonusSum, and
// splits lines among several workers. Saving an order marks its source line dispatched, and deleting
// the last order of a line clears the mark, each in the save's or delete's own transaction.
// Confirmed orders can be neither edited nor deleted.
class TdmlWorkOrder_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlWorkOrder_D(QObject* owner = nullptr);

    // Source values for the next new order, filled by NewWorkOrderForLine; NewSettleBillID 0 means
    // an order entered directly. Used once.
    double NewSettleBillID = 0;
    double NewSettleBillItemID = 0;
    QDateTime NewBillDate;
    QString NewBillNumber, NewVehicleNumber, NewOrderSource, NewSellDeptID, NewSellDeptName, NewPersonID,
        NewPersonName, NewServiceID, NewServiceName, NewClientSource;

    // The master's fields, in the order its statement reads them.
    static QVector<db::FieldDef> MasterFields();
    // The header's columns and joins (vehicle, client, shop, and the source line's values); callers
    // append their conditions after "WHERE WorkOrder.CompID = :CompID".
    static QString MasterSelect();
    // Opens the work orders already made for one source document (NewWorkOrderForLine).
    void OpenForSource(qint64 settleBillId, const QString& billNumber);
    void OpenOrder(qint64 orderId);

    bool CanEdit() override;
    bool CanDelete() override;
    // A line's units of work (施工数量) are above zero.
    bool ValidateDetail(db::ClientDataSet& dataSet) override;

    // 多人施工: each of the lines (by OrderItemID; the current line when none) is split evenly among
    // the workers (PERSON_ID, PERSON_NAME): the first takes the line, each further worker a new line
    // of the same work item; units and commission are shared, the rest is not copied.
    struct Worker {
        QString PersonID;
        QString PersonName;
    };
    void DispatchToWorkers(QList<qint64> orderItemIds, const QVector<Worker>& workers);
    // BonusSum := the sum of the lines' Bonus (the line being edited with what it holds), when the
    // header is being edited; kept on every change of a line.
    void UpdateBonusSum();
    void SyncTotals() override { UpdateBonusSum(); }

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeDelete(db::ClientDataSet& dataSet) override;

protected:
    void ApplyWithinSave(db::Connection& connection) override;
    void ApplyWithinDelete(db::Connection& connection) override;

private:
    void MasterFieldChanged(db::Field* field);
    void LineFieldChanged(db::Field* field);
    void VehicleLookup(db::ClientDataSet& ds);
    void WorkItemLookup(db::ClientDataSet& ds);
    void MaterialLookup(db::ClientDataSet& ds);

    // The source of the order being deleted, kept from the delete to the flag update in its
    // transaction.
    QString DeletedOrderSource;
    qint64 DeletedSettleBillItemID = 0;
    bool m_rulesOff = false;
};
