#pragma once

#include "TdmlBaseBDODataModule.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The maintenance commission orders of the list and the one being edited: the header IntakeProxy
// and its service (qryClientDetail), material (qryClientInv) and extra-charge (qryClientOther)
// lines. It numbers a new order, fills it with the login's shop and user and the pending plate,
// keeps each line's receivable and paid amounts and the header's totals in step with the lines
// while the order is edited, and takes the choices of the pickers. Header and lines are saved and
// deleted in one transaction by the base.
class TdmlMaintainProxy_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlMaintainProxy_D(QObject* owner = nullptr);
    ~TdmlMaintainProxy_D() override;

    db::Provider prvInv;
    db::ClientDataSet* qryClientInv;
    db::DataSource* dsInv;
    db::Provider prvOther;
    db::ClientDataSet* qryClientOther;
    db::DataSource* dsOther;

    // The plate of the next new order (an appointment's), used once.
    QString PendingVehicleNumber;
    // The appointment the next new order is made from (0: none), used once: saving that order marks
    // the appointment worked in the same transaction, and a save fails when the appointment is no
    // longer booked.
    qint64 PendingBespeaksID = 0;

    // The header's columns and joins, limited to the company; callers append " AND ..." conditions.
    static QString MasterSelect();
    // Opens the orders the condition (over the header "h.") selects, in number order.
    void OpenOrders(const QString& condition, const QVariantMap& params);

    // The six section sums and IntakePMoney from the lines, while the header is inserted or edited.
    void RecalcTotals();
    void SyncTotals() override { RecalcTotals(); }

    // Choices of the pickers, written into the header being edited.
    // A vehicle of SelectVehicles: the vehicle, its client and dates, and the last mileage.
    void TakeVehicle(const QJsonObject& vehicle);
    // A vehicle just registered at the counter.
    void TakeRegisteredVehicle(qint64 vehicleId, const QString& plate, const QString& brand,
                               const QString& style, const QString& clientName, const QString& mobile,
                               const QString& clientSource);
    void TakeAdviser(const QString& personId, const QString& personName);
    // One record of the sales-item picker into the current service line, of the goods picker into
    // the current material line (the line must be in edit state).
    void TakeService(const QJsonObject& service);
    void TakeGoods(const QJsonObject& goods);

    // A material or extra-charge line's quantity is above zero.
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterCancel(db::ClientDataSet& dataSet) override;

protected:
    void ApplyWithinSave(db::Connection& connection) override;

private:
    // The appointment of the order being inserted.
    qint64 m_bespeaksId = 0;

    void NewLine(db::ClientDataSet& lines);
    void LineFieldChanged(db::ClientDataSet& lines, db::Field* field);
    // A code typed into a service or material line brings its name and price.
    void LookupService(db::ClientDataSet& lines);
    void LookupGoods(db::ClientDataSet& lines);

    bool m_calculating = false; // a rule is writing: other rules stay quiet
};
