// The commission orders' data module without a display: the line money, the order totals, the
// numbering per company and day, the last mileage, the plate of an appointment, and header and lines
// saved and deleted in one transaction, on both engines.
#include "IntakeFixture.h"
#include "IntakeOrders.h"
#include "StatementFault.h"

#include <QJsonObject>

namespace {

// Each test gets a data module bound to the fixture's connection, with the order list already
// opened. The header set qryClientData and the three line sets (service, material, extra charge)
// are therefore ready before any append.
class MaintainProxyData : public IntakeFixture {
public:
    void SetUp() override {
        IntakeFixture::SetUp();
        // Without seeded data no data module is made, so SetUp stops before anything is opened on
        // the connection.
        if (!seeded)
            return;
        dm = std::make_unique<TdmlMaintainProxy_D>();
        dm->SetConnection(&conn());
        // Opened with an empty condition and no parameters. The reopen in the field-order test
        // shows that this call lists an order inserted straight into the table.
        dm->OpenOrders(QString(), {});
    }
    void TearDown() override {
        // The data module goes before the base TearDown, so it no longer holds the connection that
        // the fixture's database owns.
        dm.reset();
        IntakeFixture::TearDown();
    }
    double head(const char* field) const {
        return dm->qryClientData->value(QString::fromLatin1(field)).toDouble();
    }
    std::unique_ptr<TdmlMaintainProxy_D> dm;
};

// One edit of a line and the amounts it must leave: each kind of line, quantities, prices,
// discounts, a typed receivable and the settle types.
struct MoneyCase {
    // Passed to SCOPED_TRACE, so a failing expectation names its case.
    const char* name;
    // Indexes the lines, receivable and paid arrays in the test, so it must be 0, 1 or 2.
    int kind; // 0 service, 1 material, 2 extra charge
    // Applied in order on one fresh line, so a later edit of the same field overrides an earlier
    // one, as in "gift paid again".
    std::vector<std::pair<const char*, QVariant>> edits;
    // The receivable field expected after the edits; for a gift this stays the full amount.
    double receivable;
    // The paid field expected after the edits; for a 赠送 line it is 0 and for 自付 it equals the
    // receivable.
    double paid;
};

} // namespace

// Receivable is price × quantity × discount, or a typed value. Material 40 × 2 × 0.5 = 40, extra
// charge 30 × 2 × 0.5 = 30, and G1 at 50 raised to 3 gives 150. Paid follows the settle type, and
// switching 赠送 back to 自付 restores paid to 100.
TEST_P(MaintainProxyData, LineMoneyFollowsQuantitiesPricesAndSettleType) {
    const MoneyCase cases[] = {
        {"service at a discount", 0, {{"IntakePSPrice", 100}, {"IntakePSAgio", 0.8}}, 80, 80},
        {"service given away", 0, {{"IntakePSPrice", 100}, {"IntakePSSettleType", "赠送"}}, 100, 0},
        {"gift paid again",
         0,
         {{"IntakePSPrice", 100}, {"IntakePSSettleType", "赠送"}, {"IntakePSSettleType", "自付"}},
         100,
         100},
        {"typed receivable kept", 0, {{"IntakePSPrice", 100}, {"IntakePSiMoney", 70}}, 70, 70},
        {"typed receivable of a gift", 0, {{"IntakePSSettleType", "赠送"}, {"IntakePSiMoney", 70}}, 70, 0},
        {"material from 1 to 3", 1, {{"IntakePIInvCode", "G1"}, {"IntakePIAMount", 3}}, 150, 150},
        {"material at a discount",
         1,
         {{"IntakePIInvPrice", 40}, {"IntakePIAMount", 2}, {"IntakePIAgio", 0.5}},
         40,
         40},
        {"material given away", 1, {{"IntakePIInvCode", "G2"}, {"IntakePISettleType", "赠送"}}, 80, 0},
        {"extra charge", 2, {{"IntakePOPrice", 30}, {"IntakePOMount", 2}, {"IntakePOAgio", 0.5}}, 30, 30},
        {"extra charge given away", 2, {{"IntakePOPrice", 30}, {"IntakePOSettleType", "赠送"}}, 30, 0},
    };
    // Lines need a header to belong to, since a new line takes the header's IntakePID.
    dm->qryClientData->append();
    db::ClientDataSet* lines[] = {dm->qryClientDetail, dm->qryClientInv, dm->qryClientOther};
    const char* receivable[] = {"IntakePSiMoney", "IntakePIiMoney", "IntakePOMoney"};
    const char* paid[] = {"IntakePSPaidMoney", "IntakePIPaidMoney", "IntakePOPaidMoney"};
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind picks the line set, and the same index picks that set's receivable and paid
        // field names below.
        db::ClientDataSet& ds = *lines[c.kind];
        ds.append();
        for (const auto& [field, value] : c.edits)
            ds.setValue(QString::fromLatin1(field), value);
        EXPECT_DOUBLE_EQ(c.receivable, ds.value(QString::fromLatin1(receivable[c.kind])).toDouble());
        EXPECT_DOUBLE_EQ(c.paid, ds.value(QString::fromLatin1(paid[c.kind])).toDouble());
        // Cancelling drops the line, so each case starts from a new one with its defaults
        // (discount 1, quantity 1), never from the previous case's values.
        ds.cancel();
    }
}

TEST_P(MaintainProxyData, NewLinesTakeTheirDefaultsAndTheAdviser) {
    dm->qryClientData->append();
    // The adviser is taken before the lines exist, so the new service line inherits P01 as its
    // person.
    dm->TakeAdviser(QStringLiteral("P01"), QStringLiteral("李四"));
    db::ClientDataSet& s = *dm->qryClientDetail;
    s.append();
    EXPECT_EQ(QStringLiteral("自付"), s.value(QStringLiteral("IntakePSSettleType")).toString());
    EXPECT_EQ(QStringLiteral("P01"), s.value(QStringLiteral("IntakePSPersonID")).toString());
    EXPECT_EQ(QStringLiteral("N"), s.value(QStringLiteral("IntakePSIsDispatching")).toString());
    EXPECT_DOUBLE_EQ(1, s.value(QStringLiteral("IntakePSAgio")).toDouble());
    EXPECT_EQ(dm->qryClientData->value(QStringLiteral("IntakePID")), s.value(QStringLiteral("IntakePID")));
    db::ClientDataSet& g = *dm->qryClientInv;
    g.append();
    EXPECT_DOUBLE_EQ(1, g.value(QStringLiteral("IntakePIAMount")).toDouble());
    EXPECT_EQ(QStringLiteral("N"), g.value(QStringLiteral("IntakePIIsComplete")).toString());
    db::ClientDataSet& o = *dm->qryClientOther;
    o.append();
    EXPECT_DOUBLE_EQ(1, o.value(QStringLiteral("IntakePOMount")).toDouble());
    // Unlike a service line, an extra-charge line does not take the adviser.
    EXPECT_TRUE(o.value(QStringLiteral("IntakePOPersonID")).toString().isEmpty());
}

// The receivable totals count every line. IntakePMoney and the paid totals leave out 赠送 lines.
TEST_P(MaintainProxyData, TotalsEqualTheLinesAndGiftsDoNotCount) {
    fillOrder(*dm);
    // S1 100 paid, S2 200 given away, G1 2 x 50, extra charge 30.
    EXPECT_DOUBLE_EQ(300, head("IntakePSrvMoney"));
    EXPECT_DOUBLE_EQ(100, head("IntakePSrvPaidMoney"));
    EXPECT_DOUBLE_EQ(100, head("IntakePInvMoney"));
    EXPECT_DOUBLE_EQ(100, head("IntakePInvPaidMoney"));
    EXPECT_DOUBLE_EQ(30, head("IntakePOtherMoney"));
    EXPECT_DOUBLE_EQ(30, head("IntakePOtherPaidMoney"));
    // 230 is the sum of the three paid totals, 100 + 100 + 30, not of the receivables, which would
    // be 300 + 100 + 30 = 430.
    EXPECT_DOUBLE_EQ(230, head("IntakePMoney"));
    // A deleted line leaves the totals.
    dm->qryClientInv->remove();
    EXPECT_DOUBLE_EQ(0, head("IntakePInvMoney"));
    EXPECT_DOUBLE_EQ(130, head("IntakePMoney"));
    // A line still being typed counts once it is saved with the order.
    dm->qryClientOther->append();
    dm->qryClientOther->setValue(QStringLiteral("IntakePOService"), QStringLiteral("洗车"));
    dm->qryClientOther->setValue(QStringLiteral("IntakePOPrice"), 20);
    // Posting the header must also post the extra-charge line still in edit, or the stored sum
    // below would lack its 20.
    dm->qryClientData->post();
    ASSERT_FALSE(dm->qryClientData->isEditing());
    const qint64 id = dm->qryClientData->value(QStringLiteral("IntakePID")).toLongLong();
    const QVariantMap key{{QStringLiteral("ID"), id}};
    // The stored paid sums are 100 + 0 + 30 + 20 = 150. COALESCE is needed only for materials,
    // because no material line remains and SUM over no rows is NULL.
    const double lines =
        scalar(QStringLiteral("SELECT SUM(IntakePSPaidMoney) FROM IntakePService WHERE CompID = :C AND "
                              "IntakePID = :ID"),
               key)
            .toDouble() +
        scalar(QStringLiteral("SELECT COALESCE(SUM(IntakePIPaidMoney), 0) FROM IntakePInventory WHERE CompID "
                              "= :C AND IntakePID = :ID"),
               key)
            .toDouble() +
        scalar(QStringLiteral("SELECT SUM(IntakePOPaidMoney) FROM IntakePOther WHERE CompID = :C AND "
                              "IntakePID = :ID"),
               key)
            .toDouble();
    // The header total written to IntakeProxy must match the lines written beside it.
    EXPECT_DOUBLE_EQ(150, lines);
    EXPECT_DOUBLE_EQ(150, scalar(QStringLiteral("SELECT IntakePMoney FROM IntakeProxy WHERE CompID = :C AND "
                                                "IntakePID = :ID"),
                                 key)
                              .toDouble());
}

// Numbers are WBWT-yyyyMMdd-NNNN. Each call takes the next sequence of that company and day, so
// asking again never repeats a number.
TEST_P(MaintainProxyData, NumbersCountPerCompanyAndDay) {
    const QDate day(2024, 3, 1);
    EXPECT_EQ(QStringLiteral("WBWT-20240301-0001"), intake::NewOrderNumber(conn(), kComp, day));
    EXPECT_EQ(QStringLiteral("WBWT-20240301-0002"), intake::NewOrderNumber(conn(), kComp, day));
    // A new day starts again at 0001.
    EXPECT_EQ(QStringLiteral("WBWT-20240302-0001"), intake::NewOrderNumber(conn(), kComp, day.addDays(1)));
    // The neighbour company has its own counter, so its first number of the day is 0001 even after
    // company 7 took two.
    EXPECT_EQ(QStringLiteral("WBWT-20240301-0001"), intake::NewOrderNumber(admin(), kNeighbour, day));
    // Asking for another day or another company does not reset company 7's count for 1 March, so
    // it goes on at 0003.
    EXPECT_EQ(QStringLiteral("WBWT-20240301-0003"), intake::NewOrderNumber(conn(), kComp, day));

    // A new order takes today's next number and its own ID.
    dm->qryClientData->append();
    // A new order is numbered by the current date. The calls above used fixed 2024 dates, so
    // today's count is expected to still be at 0001.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(QStringLiteral("WBWT-%1-0001").arg(today),
              dm->qryClientData->value(QStringLiteral("IntakePNumber")).toString());
    EXPECT_EQ(QStringLiteral("保养"), dm->qryClientData->value(QStringLiteral("IntakePType")).toString());
    EXPECT_EQ(QStringLiteral("P01"), dm->qryClientData->value(QStringLiteral("IntakePPersonID")).toString());
    const QDateTime begin = dm->qryClientData->value(QStringLiteral("IntakePBeginTime")).toDateTime();
    // A new order's end time is set one hour after its begin time.
    EXPECT_EQ(begin.addSecs(3600), dm->qryClientData->value(QStringLiteral("IntakePEndTime")).toDateTime());
}

TEST_P(MaintainProxyData, FieldsComeInTheOrderOfTheirListsWithTheirLabels) {
    insertOrder(10, QStringLiteral("WBWT-20240301-0001"), 1, 1000);
    // The order was inserted after SetUp opened the list, so it is reopened to be seen.
    dm->OpenOrders(QString(), {});
    ASSERT_EQ(1, dm->qryClientData->recordCount());
    const struct {
        db::ClientDataSet* set;
        const char* fields;
        std::vector<std::pair<const char*, const char*>> labels;
    } lists[] = {
        {dm->qryClientData,
         "CompID IntakePID IntakePNumber IntakePDate IntakePType IntakePVehicleID IntakePVIN "
         "IntakePInsuranceCheck "
         "IntakePCheckDate IntakePOil IntakePLastKM IntakePKM IntakePNextCare IntakePNextCareKilo "
         "IntakePClientSource IntakePDeptID IntakePPersonID IntakePBeginTime IntakePEndTime IntakePService "
         "IntakePFault IntakePSuggest IntakePState IntakePMemo IntakePSrvMoney IntakePSrvPaidMoney "
         "IntakePInvMoney "
         "IntakePInvPaidMoney IntakePOtherMoney IntakePOtherPaidMoney IntakePMoney IntakePPaidMoney Creator "
         "CreateTime Updater UpdateTime ClientName MobilePhone VehicleNumber VehicleBrand VehicleStyle "
         "InsuranceCheck CheckDate DownNumber DeptName PERSON_NAME",
         {{"Creator", "制单人"},
          {"VehicleNumber", "车牌号"},
          {"DeptName", "销售门店"},
          {"PERSON_NAME", "销售顾问"}}},
        {dm->qryClientDetail,
         "CompID IntakePID IntakePSItemID IntakePSServiceID ServiceName IntakePSPrice IntakePSAgio "
         "IntakePSiMoney "
         "IntakePSPaidMoney IntakePSCost IntakePSIsComplete IntakePSIsDispatching IntakePSBonus "
         "IntakePSPersonID "
         "PERSON_NAME IntakePSSettleType IntakePSMemo Creator CreateTime Updater UpdateTime",
         {{"ServiceName", "项目名称"}, {"PERSON_NAME", "销售顾问"}}},
        {dm->qryClientInv,
         "CompID IntakePID IntakePIItemID IntakePIInvCode InvName IntakePIDepotID IntakePIInvUnit "
         "IntakePIAMount "
         "IntakePIInvPrice IntakePIAgio IntakePIiMoney IntakePIPersonID PERSON_NAME IntakePIBonus "
         "IntakePISettleType IntakePIiCostPrice IntakePIiCost IntakePIPaidMoney IntakePIIsComplete "
         "IntakePIMemo "
         "Creator CreateTime Updater UpdateTime",
         {{"InvName", "材料名称"}}},
        {dm->qryClientOther,
         "CompID IntakePID IntakePOItemID IntakePOService IntakePOPrice IntakePOMount IntakePOMoney "
         "IntakePOMemo "
         "IntakePOPersonID PERSON_NAME IntakePOAgio IntakePOSettleType IntakePOPaidMoney Creator CreateTime "
         "Updater UpdateTime",
         {{"IntakePOService", "项目名称"}}},
    };
    for (const auto& list : lists) {
        ASSERT_TRUE(list.set->active());
        QStringList names;
        for (int i = 0; i < list.set->fieldCount(); ++i)
            names << list.set->field(i)->fieldName();
        // Joining the names in dataset order checks both the order and the exact number of fields
        // against each list.
        EXPECT_EQ(names.join(QLatin1Char(' ')), QLatin1String(list.fields));
        for (const auto& [field, label] : list.labels)
            EXPECT_EQ(list.set->fieldByName(QLatin1String(field)).displayLabel(), QString::fromUtf8(label))
                << field;
    }
    // The joined columns read the vehicle's plate and are never written back.
    EXPECT_EQ(QStringLiteral("京A12345"),
              dm->qryClientData->value(QStringLiteral("VehicleNumber")).toString());
    // The joined plate is read for display but kept out of updates, so saving an order never
    // writes to the vehicle's columns.
    EXPECT_FALSE(dm->qryClientData->fieldByName(QStringLiteral("VehicleNumber")).inUpdate());
}

// Orders of one vehicle are ranked by number, then by ID. Order 11 shares order 12's number, but
// its lower ID puts it before 12. Order 13 belongs to vehicle 2 and never counts for vehicle 1.
TEST_P(MaintainProxyData, LastMileageComesFromTheLatestEarlierOrder) {
    insertOrder(10, QStringLiteral("WBWT-20240301-0001"), 1, 1000);
    insertOrder(12, QStringLiteral("WBWT-20240302-0001"), 1, 3000);
    insertOrder(11, QStringLiteral("WBWT-20240302-0001"), 1, 2000); // same number, lower ID
    insertOrder(13, QStringLiteral("WBWT-20240305-0001"), 2, 8000); // another vehicle
    // With no current order (empty number, ID 0), the latest order counts: order 12 with 3000 km.
    // The neighbour's order of vehicle 1 has the highest number but belongs to company 8, so its
    // mileage is not taken.
    EXPECT_DOUBLE_EQ(3000, intake::LastMileage(conn(), kComp, 1, QString(), 0));
    // Before each order: the one ahead of it in number, then ID.
    EXPECT_DOUBLE_EQ(2000, intake::LastMileage(conn(), kComp, 1, QStringLiteral("WBWT-20240302-0001"), 12));
    EXPECT_DOUBLE_EQ(1000, intake::LastMileage(conn(), kComp, 1, QStringLiteral("WBWT-20240302-0001"), 11));
    // Nothing comes before the earliest order, and a vehicle without orders (3) has nothing at
    // all; both give 0.
    EXPECT_DOUBLE_EQ(0, intake::LastMileage(conn(), kComp, 1, QStringLiteral("WBWT-20240301-0001"), 10));
    EXPECT_DOUBLE_EQ(0, intake::LastMileage(conn(), kComp, 3, QString(), 0));

    // Picking the vehicle on a new order: its latest order, never the neighbour's.
    dm->qryClientData->append();
    // The picked row carries the vehicle ID as text; it still lands as the number 1 in the header.
    dm->TakeVehicle({{QStringLiteral("VehicleID"), QStringLiteral("1")},
                     {QStringLiteral("VehicleNumber"), QStringLiteral("京A12345")},
                     {QStringLiteral("InsuranceCheck"), QStringLiteral("2025-06-30")}});
    EXPECT_DOUBLE_EQ(3000, head("IntakePLastKM"));
    EXPECT_DOUBLE_EQ(1, head("IntakePVehicleID"));
    EXPECT_EQ(QDate(2025, 6, 30),
              dm->qryClientData->value(QStringLiteral("IntakePInsuranceCheck")).toDateTime().date());
    // Picking another vehicle recomputes the last mileage rather than keeping the earlier 3000.
    dm->TakeVehicle({{QStringLiteral("VehicleID"), QStringLiteral("3")}});
    EXPECT_DOUBLE_EQ(0, head("IntakePLastKM"));
}

TEST_P(MaintainProxyData, AppointmentPlateFillsTheNextNewOrderOnly) {
    // The spaces around the plate are trimmed off before it fills the order.
    dm->PendingVehicleNumber = QStringLiteral(" 京A12345 ");
    dm->qryClientData->append();
    EXPECT_EQ(QStringLiteral("京A12345"),
              dm->qryClientData->value(QStringLiteral("VehicleNumber")).toString());
    // The vehicle itself must still be picked.
    EXPECT_DOUBLE_EQ(0, head("IntakePVehicleID"));
    // After the cancel, the next new order gets an empty plate, so the pending plate is used by
    // one append only.
    dm->qryClientData->cancel();
    dm->qryClientData->append();
    EXPECT_TRUE(dm->qryClientData->value(QStringLiteral("VehicleNumber")).toString().isEmpty());
}

// An order made from an appointment marks it worked when, and only when, the order is saved; an
// appointment closed meanwhile on another desktop makes the save fail with nothing written.
TEST_P(MaintainProxyData, AnOrderFromAnAppointmentMarksItWorkedInItsSave) {
    // Appointment 31 is in the state that allows an order. Appointment 32 is not, and is used to
    // check that the save is refused.
    run(QStringLiteral("INSERT INTO Bespeaks (CompID, BespeaksID, VehicleNumber, OrderState) VALUES "
                       "(:C, 31, '京A12345', '预约'), (:C, 32, '京A12345', '爽约')"));
    const auto state = [&](int id) {
        return scalar(QStringLiteral("SELECT OrderState FROM Bespeaks WHERE CompID = :C AND BespeaksID = :B"),
                      {{QStringLiteral("B"), id}})
            .toString();
    };
    struct Case {
        qint64 appointment;
        bool saved;
        const char* stateAfter;
    };
    // The refused case runs first, so the expected order counts go from 0 to 1.
    for (const Case& c : {Case{32, false, "爽约"}, Case{31, true, "已施工"}}) {
        SCOPED_TRACE(c.appointment);
        dm->PendingBespeaksID = c.appointment;
        fillOrder(*dm);
        bool saved = true;
        try {
            // The appointment check runs inside the save. A refusal throws db::Error, and neither
            // the appointment nor the order is changed.
            dm->qryClientData->post();
        } catch (const db::Error& e) { // what the window shows
            EXPECT_EQ(QStringLiteral("不是预约状态，不允许开维修保养委托书！"), QString::fromUtf8(e.what()));
            saved = false;
        }
        // A save only counts as made when it also leaves edit mode.
        saved = saved && !dm->qryClientData->isEditing();
        EXPECT_EQ(c.saved, saved);
        EXPECT_EQ(QString::fromUtf8(c.stateAfter), state(int(c.appointment)));
        EXPECT_EQ(c.saved ? 1 : 0, count(QStringLiteral("IntakeProxy")));
        // A refused order is still in edit, so it is cancelled before the next fillOrder starts a
        // new one.
        if (!saved)
            dm->qryClientData->cancel();
    }
    // The next order is nobody's appointment's.
    fillOrder(*dm);
    dm->qryClientData->post();
    EXPECT_EQ(2, count(QStringLiteral("IntakeProxy")));
    EXPECT_EQ(QStringLiteral("已施工"), state(31));
}

// A plate and a shop alone do not satisfy the required values. The refusal is db::Abort, not
// db::Error.
TEST_P(MaintainProxyData, RequiredValuesRefuseTheSave) {
    dm->qryClientData->append();
    dm->qryClientData->setValue(QStringLiteral("IntakePDeptID"), QStringLiteral("D01"));
    dm->qryClientData->setValue(QStringLiteral("VehicleNumber"), QStringLiteral("京A12345"));
    EXPECT_THROW(dm->qryClientData->post(), db::Abort);
    // The refused order stays in edit with its values, so the user can complete it and save again.
    EXPECT_TRUE(dm->qryClientData->isEditing());
    EXPECT_EQ(0, count(QStringLiteral("IntakeProxy")));
}

// Header and the three kinds of lines are written in one transaction: a failure at any statement
// leaves every table as it was and keeps the order and its lines pending; deleting removes them
// together, and a failing delete leaves them all.
TEST_P(MaintainProxyData, OrderAndLinesAreSavedAndDeletedTogether) {
    fillOrder(*dm);
    // Taken through admin() before any save attempt, so every later snapshot can be compared with
    // the untouched database.
    const testsupport::DatabaseSnapshot before(admin());
    auto pending = [&] {
        EXPECT_TRUE(dm->qryClientData->isEditing());
        EXPECT_EQ(2, dm->qryClientDetail->recordCount());
        EXPECT_EQ(1, dm->qryClientInv->recordCount());
        EXPECT_EQ(1, dm->qryClientOther->recordCount());
    };
    // Each attempt swallows both exception kinds, so a failed statement ends only that attempt.
    // The check then requires an unchanged database and the order still pending with its two
    // services, one material and one extra charge.
    const int saveStatements = testsupport::ForEachStatementFault(
        conn(),
        [&] {
            try {
                dm->qryClientData->post();
            } catch (const db::Error&) {
            } catch (const db::Abort&) {
            }
        },
        [&](int index) {
            SCOPED_TRACE(index);
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
            pending();
        });
    // At least five statements are expected: one for the header and one for each of the four
    // lines.
    EXPECT_GE(saveStatements, 5);
    // After the fault runs, the order is expected to be saved, so the final save had to go
    // through.
    ASSERT_FALSE(dm->qryClientData->isEditing());
    EXPECT_EQ(1, count(QStringLiteral("IntakeProxy")));
    EXPECT_EQ(2, count(QStringLiteral("IntakePService")));
    EXPECT_EQ(1, count(QStringLiteral("IntakePInventory")));
    EXPECT_EQ(1, count(QStringLiteral("IntakePOther")));
    const qint64 id = dm->qryClientData->value(QStringLiteral("IntakePID")).toLongLong();
    // All four lines carry the header's IntakePID in the same company.
    EXPECT_EQ(4,
              scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM IntakePService WHERE CompID = :C AND "
                                    "IntakePID = :ID) + (SELECT COUNT(*) FROM IntakePInventory WHERE CompID "
                                    "= :C AND IntakePID = :ID) + (SELECT COUNT(*) FROM IntakePOther WHERE "
                                    "CompID = :C AND IntakePID = :ID)"),
                     {{QStringLiteral("ID"), id}})
                  .toInt());

    // Reopened, the order shows its lines; deleting takes them all or nothing.
    dm->OpenOrders(QString(), {});
    ASSERT_EQ(1, dm->qryClientData->recordCount());
    EXPECT_EQ(2, dm->qryClientDetail->recordCount());
    const testsupport::DatabaseSnapshot saved(admin());
    // Deletion is checked the same way: any failing statement leaves both the tables and the
    // loaded order with its lines as they were.
    testsupport::ForEachStatementFault(
        conn(),
        [&] {
            try {
                dm->qryClientData->remove();
            } catch (const db::Error&) {
            } catch (const db::Abort&) {
            }
        },
        [&](int index) {
            SCOPED_TRACE(index);
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(saved);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(1, dm->qryClientData->recordCount());
            EXPECT_EQ(2, dm->qryClientDetail->recordCount());
        });
    // Once the delete goes through, the header and all three line tables are empty.
    for (const char* table : {"IntakeProxy", "IntakePService", "IntakePInventory", "IntakePOther"})
        EXPECT_EQ(0, count(QString::fromLatin1(table))) << table;
}

// Every test runs once per engine from testsupport::engines(), and each instance is named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MaintainProxyData, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
