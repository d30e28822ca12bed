// Work orders: numbering and commission of the data module, dispatch to several workers, the
// source line's dispatch flag kept in the save's and delete's transaction, completion and its
// cancellation with the "requisition first" switch, and redemption-sourced orders touching only
// their redemption line.
#include "StatementFault.h"
#include "TAssembly.h"
#include "TdmlWorkOrder_D.h"
#include "WorkOrderPostings.h"
#include "WorkshopFixture.h"

namespace {} // namespace

// Each test starts with a walk-in bill of two service lines, S1 at 100 and S2 at 200. It also has
// work services W1 (BonusPrice 30) and W2 (20), and workers P02 and P03 in shop D01.
class WorkOrders : public WorkshopFixture {
protected:
    void SetUp() override {
        WorkshopFixture::SetUp();
        // Points the shared assembly at this test's connection and company, with P01 李四 as the
        // user. TearDown clears the connection again.
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("P01");
        GetAssembly()->UserName = QStringLiteral("李四");
        run(QStringLiteral("INSERT INTO WorkService (CompID, ServiceID, ServiceName, BonusPrice) VALUES "
                           "(:C, 'W1', '贴膜', 30), (:C, 'W2', '抛光', 20)"));
        run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, "
                           "'P02', '赵一', 'D01'), (:C, 'P03', '钱二', 'D01')"));
        bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                         {TestLine::Service, QStringLiteral("S2"), 1, 200}});
        lines = lineIds(bill);
    }
    void TearDown() override {
        // The connection pointer is cleared before the base teardown, so the shared assembly keeps
        // no pointer to the fixture's connection.
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }

    // Returns the bill's service line IDs, lowest first.
    std::vector<qint64> lineIds(qint64 billId) {
        db::Query q(conn(),
                    QStringLiteral("SELECT BillItemID FROM SettleService WHERE CompID = :C AND BillID = "
                                   ":B ORDER BY BillItemID"));
        q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("B"), billId).exec();
        std::vector<qint64> out;
        while (q.next())
            out.push_back(q.value(0).toLongLong());
        return out;
    }
    // Each call gives a separate module on the fixture's connection.
    std::unique_ptr<TdmlWorkOrder_D> module() {
        auto dm = std::make_unique<TdmlWorkOrder_D>();
        dm->SetConnection(&conn());
        return dm;
    }
    // A data module with a new order for a source line standing ready, as NewWorkOrderForLine leaves it.
    std::unique_ptr<TdmlWorkOrder_D> newOrderFor(const QString& source, qint64 docId,
                                                 const QString& docNumber, qint64 lineId) {
        auto dm = module();
        // The source values are set before the header row is appended. After the append, the
        // dispatch test reads the vehicle and client fields from the header.
        dm->OpenForSource(docId, docNumber);
        dm->NewSettleBillID = double(docId);
        dm->NewSettleBillItemID = double(lineId);
        dm->NewBillNumber = docNumber;
        dm->NewVehicleNumber = QStringLiteral("京A12345");
        dm->NewOrderSource = source;
        dm->qryClientData->append();
        // The shop doing the work (the login shop, which a test has none of).
        dm->qryClientData->setValue(QStringLiteral("DeptID"), QStringLiteral("D01"));
        if (docId == 0) // entered directly: the user types the vehicle
            dm->qryClientData->setValue(QStringLiteral("VehicleNumber"), QStringLiteral("京A12345"));
        return dm;
    }
    // Appends and posts one detail line at once, for P01 unless told otherwise. The dispatch test
    // expects posting to have filled Bonus, for example 30 × 3 = 90.
    static void addLine(TdmlWorkOrder_D& dm, const char* workItem, double units, const char* person = "P01") {
        db::ClientDataSet& l = *dm.qryClientDetail;
        l.append();
        l.setValue(QStringLiteral("WorkServiceID"), QString::fromLatin1(workItem));
        l.setValue(QStringLiteral("WorkNumber"), units);
        l.setValue(QStringLiteral("PersonID"), QString::fromLatin1(person));
        l.post();
    }
    // db::Error and db::Abort become false, so the fault loops can call save again. Success means
    // the header is back in Browse state.
    static bool save(TdmlWorkOrder_D& dm) {
        try {
            dm.qryClientData->post();
            return dm.qryClientData->state() == db::DataSetState::Browse;
        } catch (const db::Error&) {
            return false;
        } catch (const db::Abort&) {
            return false;
        }
    }
    // A work order written as the module saves it.
    qint64 order(const QString& source, qint64 docId, const QString& docNumber, qint64 lineId) {
        auto dm = newOrderFor(source, docId, docNumber, lineId);
        addLine(*dm, "W1", 1);
        EXPECT_TRUE(save(*dm));
        return dm->qryClientData->value(QStringLiteral("OrderID")).toLongLong();
    }
    // COALESCE makes an unset flag read as 'N'. The flag name is pasted into the SQL.
    QString lineFlag(qint64 lineId, const char* flag) {
        return text(QStringLiteral("SELECT COALESCE(%1, 'N') FROM SettleService WHERE CompID = :C AND "
                                   "BillItemID = :L")
                        .arg(QLatin1String(flag)),
                    {{QStringLiteral("L"), lineId}});
    }
    // The RedeemOrder row is looked up by lines[0], the ID redemption() gives it.
    QString redeemFlag(const char* flag) {
        return text(QStringLiteral("SELECT COALESCE(%1, 'N') FROM RedeemOrder WHERE CompID = :C AND "
                                   "RedeemOrderID = :L")
                        .arg(QLatin1String(flag)),
                    {{QStringLiteral("L"), lines[0]}});
    }
    // A points redemption of one service whose line ID equals the bill's first service line.
    QString redemption() { return makeRedemption(50, lines[0]); }

    // bill and lines are set anew in each SetUp. billNumber is the number orders carry; it is not
    // read from the bill.
    qint64 bill = 0;
    std::vector<qint64> lines;
    const QString billNumber = QStringLiteral("JS-20240105-0001");
};

TEST_P(WorkOrders, DispatchingOneLineToThreeWorkersSharesUnitsAndCommission) {
    auto dm = newOrderFor(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    db::ClientDataSet& head = *dm->qryClientData;
    // The order number uses today's date from the clock, not kJan5 or kJan6.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(QStringLiteral("SG-%1-0001").arg(today), head.value(QStringLiteral("OrderNumber")).toString());
    EXPECT_EQ(1, head.value(QStringLiteral("VehicleID")).toInt());
    EXPECT_EQ(QStringLiteral("王五"), head.value(QStringLiteral("ClientName")).toString());
    EXPECT_EQ(QStringLiteral("D01|总店|N"), QStringList({head.value(QStringLiteral("DeptID")).toString(),
                                                         head.value(QStringLiteral("DeptName")).toString(),
                                                         head.value(QStringLiteral("IsCensor")).toString()})
                                                .join(QLatin1Char('|')));
    // W1 three units at 30 is 90; W2 two units at 20 is 40.
    addLine(*dm, "W1", 3);
    addLine(*dm, "W2", 2);
    db::ClientDataSet& l = *dm->qryClientDetail;
    ASSERT_TRUE(l.locate(QStringLiteral("WorkServiceID"), QStringLiteral("W1")));
    EXPECT_DOUBLE_EQ(90, l.value(QStringLiteral("Bonus")).toDouble()); // 30 x 3
    const qint64 w1 = l.value(QStringLiteral("OrderItemID")).toLongLong();
    // W1's three units are split one each among the three workers, at 30 each. The head's BonusSum
    // stays 90 + 40 = 130.
    dm->DispatchToWorkers({w1}, {{QStringLiteral("P01"), QStringLiteral("李四")},
                                 {QStringLiteral("P02"), QStringLiteral("赵一")},
                                 {QStringLiteral("P03"), QStringLiteral("钱二")}});
    EXPECT_DOUBLE_EQ(130, head.value(QStringLiteral("BonusSum")).toDouble()); // 3 x 30 + 2 x 20
    ASSERT_TRUE(save(*dm));
    EXPECT_DOUBLE_EQ(130, number(QStringLiteral("SELECT BonusSum FROM WorkOrder WHERE CompID = :C")));
    {
        // The W1 rows are sorted by PersonID so their order is fixed for the comparison.
        db::Query q(conn(),
                    QStringLiteral("SELECT PersonID, WorkNumber, Bonus FROM WorkOrderItem WHERE CompID = :C "
                                   "AND WorkServiceID = 'W1' ORDER BY PersonID"));
        q.bind(QStringLiteral("C"), kComp).exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(q.value(0).toString())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble());
        EXPECT_EQ(QStringLiteral("P01:1:30|P02:1:30|P03:1:30"), rows.join(QLatin1Char('|')));
    }
    // W2 was not dispatched and stays a single line.
    EXPECT_EQ(1, count(QStringLiteral("WorkOrderItem"), QStringLiteral("WorkServiceID = 'W2'")));
    // The dispatched line is marked; the bill's other line is not.
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsDispatching"));
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[1], "IsDispatching"));
    EXPECT_TRUE(BillHasWorkOrders(conn(), kComp, bill));
    // bill + 1 has no orders.
    EXPECT_FALSE(BillHasWorkOrders(conn(), kComp, bill + 1));
}

TEST_P(WorkOrders, TwoMarkedLinesAndTwoWorkersGiveFourLines) {
    auto dm = newOrderFor(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    addLine(*dm, "W1", 1);
    // W1 one unit (30) and W2 four units (80).
    addLine(*dm, "W2", 4);
    QList<qint64> ids;
    db::ClientDataSet& l = *dm->qryClientDetail;
    for (l.first(); !l.eof(); l.next())
        ids << l.value(QStringLiteral("OrderItemID")).toLongLong();
    // Both lines are split between two workers, giving 4 lines. Units still total 1 + 4 = 5, and
    // BonusSum stays 110.
    dm->DispatchToWorkers(ids, {{QStringLiteral("P02"), QStringLiteral("赵一")},
                                {QStringLiteral("P03"), QStringLiteral("钱二")}});
    EXPECT_EQ(4, l.recordCount());
    double units = 0;
    for (l.first(); !l.eof(); l.next())
        units += l.value(QStringLiteral("WorkNumber")).toDouble();
    EXPECT_DOUBLE_EQ(5, units);
    EXPECT_DOUBLE_EQ(110,
                     dm->qryClientData->value(QStringLiteral("BonusSum")).toDouble()); // shares, same sum
}

// The dispatch flag is written in the save's transaction: a fault at any statement of the save leaves
// the order unsaved and the line unmarked, and the pending order saves on the next try.
TEST_P(WorkOrders, AFailedSaveLeavesTheLineUnmarked) {
    auto dm = newOrderFor(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    addLine(*dm, "W1", 2);
    // One snapshot before any attempt. Every faulted run must leave the database exactly as it
    // was.
    const testsupport::DatabaseSnapshot before(admin());
    // save runs with a fault at each statement in turn, and the check runs after each. The count
    // of statements is returned. The single order and the Y flag checked afterwards show that the
    // same pending order was saved.
    const int statements = testsupport::ForEachStatementFault(
        conn(), [&] { save(*dm); },
        [&](int index) {
            SCOPED_TRACE(index);
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        });
    // More than two statements, so the loop covered several writes.
    EXPECT_GT(statements, 2);
    EXPECT_EQ(1, count(QStringLiteral("WorkOrder")));
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsDispatching"));
}

TEST_P(WorkOrders, DeletingTheLastOrderOfALineClearsItsDispatchFlag) {
    const qint64 first = order(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    const qint64 second = order(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    auto dm = module();
    // remove swallows std::exception, so a faulted delete does not end the test and the module can
    // try again.
    auto remove = [&](qint64 id) {
        try {
            dm->OpenOrder(id);
            dm->qryClientData->remove();
        } catch (const std::exception&) {
        }
    };
    // Deleting one of the line's two orders keeps the flag, because the second still stands.
    remove(first);
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsDispatching"));
    // A fault while deleting the last order keeps the order, its lines and the flag.
    const testsupport::DatabaseSnapshot before(admin());
    testsupport::ForEachStatementFault(
        conn(), [&] { remove(second); },
        [&](int index) {
            SCOPED_TRACE(index);
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        });
    // After the faulted runs the last order and its lines are gone, and the line's flag is
    // cleared.
    EXPECT_EQ(0, count(QStringLiteral("WorkOrder")));
    EXPECT_EQ(0, count(QStringLiteral("WorkOrderItem")));
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0], "IsDispatching"));
}

TEST_P(WorkOrders, ConfirmedOrdersCanBeNeitherEditedNorDeleted) {
    const qint64 id = order(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    // Confirmed on kJan6 with the switch argument off.
    ASSERT_TRUE(ConfirmWorkOrder(conn(), user, id, false, kJan6).Done);
    auto dm = module();
    dm->OpenOrder(id);
    EXPECT_FALSE(dm->CanEdit());
    // TakeRefusal returns the words behind the refusal just given, so it is called right after
    // each check.
    EXPECT_TRUE(dm->TakeRefusal().text.endsWith(QStringLiteral("】已审核，不允许修改！")));
    EXPECT_FALSE(dm->CanDelete());
    EXPECT_TRUE(dm->TakeRefusal().text.endsWith(QStringLiteral("】已审核，不允许删除！")));
}

TEST_P(WorkOrders, AnOrderWithoutItsDateIsNotConfirmed) {
    // The date was emptied after the order was written: confirmed, it would drop out of every dated list.
    const qint64 direct = order(workorder::kDirect, 0, QString(), 0);
    // The date is emptied straight in the table, past the module's save.
    run(QStringLiteral("UPDATE WorkOrder SET WorkDate = NULL WHERE CompID = :C AND OrderID = :O"),
        {{QStringLiteral("O"), direct}});
    const testsupport::DatabaseSnapshot before(admin());
    const TPostingOutcome out = ConfirmWorkOrder(conn(), user, direct, false, kJan6);
    // Refused, not merely not done: the date check stops the posting before anything is written.
    EXPECT_TRUE(out.Refused);
    EXPECT_EQ(QStringLiteral("施工日期不允许为空！"), out.Message);
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty());
}

TEST_P(WorkOrders, CompletionFollowsTheRequisitionSwitchAndTheBillsLines) {
    const qint64 a = order(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    const qint64 a2 = order(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    const qint64 b = order(workorder::kFromSettleBill, bill, billNumber, lines[1]);
    const qint64 direct = order(workorder::kDirect, 0, QString(), 0);
    run(QStringLiteral("UPDATE SystemParam SET Requisitioned = 'Y' WHERE CompID = :C"));
    EXPECT_TRUE(IsRequisitionFirst(conn(), kComp));

    // Requisition first: the line has no requisition yet.
    const testsupport::DatabaseSnapshot before(admin());
    TPostingOutcome out = ConfirmWorkOrder(conn(), user, a, true, kJan6);
    EXPECT_TRUE(out.Refused);
    EXPECT_EQ(QStringLiteral("对应的项目没有领料，不允许确认完工！"), out.Message);
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty());
    // An order entered directly has no line to wait for.
    EXPECT_TRUE(ConfirmWorkOrder(conn(), user, direct, true, kJan6).Done);

    run(QStringLiteral(
            "UPDATE SettleService SET IsRequisitioned = 'Y' WHERE CompID = :C AND BillItemID = :L"),
        {{QStringLiteral("L"), lines[0]}});
    out = ConfirmWorkOrder(conn(), user, a, true, kJan6);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(
        QStringLiteral("施工单【%1】确认完成！")
            .arg(text(QStringLiteral("SELECT OrderNumber FROM WorkOrder WHERE CompID = :C AND OrderID = :O"),
                      {{QStringLiteral("O"), a}})),
        out.Message);
    EXPECT_EQ(
        QStringLiteral("Y|张三"),
        text(QStringLiteral("SELECT IsCensor || '|' || Censor FROM WorkOrder WHERE CompID = :C AND OrderID = "
                            ":O"),
             {{QStringLiteral("O"), a}}));
    // The first confirmed order completes its line; the bill waits for its other line.
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsComplete"));
    EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("Completed")));
    // A second confirmation of a is refused.
    EXPECT_EQ(QStringLiteral("该施工单已确认完工，不能重复确认！"),
              ConfirmWorkOrder(conn(), user, a, false, kJan6).Message);
    // Without the switch the other line's order confirms without a requisition and completes the bill.
    ASSERT_TRUE(ConfirmWorkOrder(conn(), user, b, false, kJan6).Done);
    EXPECT_EQ(QStringLiteral("Y"), billColumn(bill, QStringLiteral("Completed")));
    ASSERT_TRUE(ConfirmWorkOrder(conn(), user, a2, false, kJan6).Done);

    // Cancelling one of two confirmed orders of a line keeps the line complete; the second clears it.
    out = CancelWorkOrderCompletion(conn(), user, a, kJan6);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsComplete"));
    EXPECT_EQ(QStringLiteral("Y"), billColumn(bill, QStringLiteral("Completed")));
    // Cancelling a2, the line's last confirmed order, clears both the line and the bill.
    ASSERT_TRUE(CancelWorkOrderCompletion(conn(), user, a2, kJan6).Done);
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0], "IsComplete"));
    EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("Completed")));
    // Cancelling also clears IsCensor and the censor's name.
    EXPECT_EQ(
        QStringLiteral("N|"),
        text(QStringLiteral("SELECT IsCensor || '|' || COALESCE(Censor, '') FROM WorkOrder WHERE CompID = :C "
                            "AND OrderID = :O"),
             {{QStringLiteral("O"), a2}}));
    EXPECT_EQ(QStringLiteral("该施工单未完工，不允许取消完工！"),
              CancelWorkOrderCompletion(conn(), user, a2, kJan6).Message);
}

// Confirmation and its cancellation are one transaction with the flags they change.
TEST_P(WorkOrders, AFaultInACompletionLeavesOrderLineAndBillAsTheyWere) {
    const qint64 a = order(workorder::kFromSettleBill, bill, billNumber, lines[0]);
    order(workorder::kFromSettleBill, bill, billNumber, lines[1]);
    run(QStringLiteral("UPDATE SettleService SET IsComplete = 'Y' WHERE CompID = :C AND BillItemID = :L"),
        {{QStringLiteral("L"), lines[1]}});
    run(QStringLiteral("UPDATE SettleService SET IsRequisitioned = 'Y' WHERE CompID = :C"));
    // Confirm runs first, so the cancel has a confirmation to undo; the confirm round ends with it
    // done.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        const testsupport::DatabaseSnapshot before(admin());
        TPostingOutcome out;
        const int statements = testsupport::ForEachStatementFault(
            conn(),
            [&] {
                out = confirm ? ConfirmWorkOrder(conn(), user, a, true, kJan6)
                              : CancelWorkOrderCompletion(conn(), user, a, kJan6);
            },
            [&](int index) {
                SCOPED_TRACE(index);
                // No run that was given a fault may report done.
                EXPECT_FALSE(out.Done);
                const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
                EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
            });
        EXPECT_GT(statements, 3);
        // The last run, with no fault, goes through: the bill reads Y after confirming and N after
        // cancelling.
        EXPECT_TRUE(out.Done) << out.Message.toStdString();
        EXPECT_EQ(confirm ? QStringLiteral("Y") : QStringLiteral("N"),
                  billColumn(bill, QStringLiteral("Completed")));
    }
}

// An order made from a redemption checks and marks its RedeemOrder line only, even where a settle-bill
// line carries the same ID.
TEST_P(WorkOrders, ARedemptionOrderTouchesOnlyItsRedemptionLine) {
    const QString number = redemption();
    // The document ID 50 is the one redemption() gives makeRedemption, and the line ID equals the
    // bill's first line.
    const qint64 id = order(workorder::kFromRedemption, 50, number, lines[0]);
    EXPECT_EQ(QStringLiteral("Y"), redeemFlag("IsDispatching"));
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0], "IsDispatching"));
    // The source values come from the redemption.
    auto dm = module();
    dm->OpenOrder(id);
    EXPECT_EQ(QStringLiteral("S2|打蜡|P01|D01"),
              QStringList({dm->qryClientData->value(QStringLiteral("ServiceID")).toString(),
                           dm->qryClientData->value(QStringLiteral("ServiceName")).toString(),
                           dm->qryClientData->value(QStringLiteral("PersonID")).toString(),
                           dm->qryClientData->value(QStringLiteral("SellDeptID")).toString()})
                  .join(QLatin1Char('|')));

    // With requisition first, the redemption line decides, not the settle-bill line of the same ID.
    run(QStringLiteral("UPDATE SettleService SET IsRequisitioned = 'Y' WHERE CompID = :C"));
    // The settle-bill line is requisitioned but the redemption line is not, so confirmation is
    // refused.
    EXPECT_EQ(QStringLiteral("对应的项目没有领料，不允许确认完工！"),
              ConfirmWorkOrder(conn(), user, id, true, kJan6).Message);
    run(QStringLiteral("UPDATE SettleService SET IsRequisitioned = 'N' WHERE CompID = :C"));
    run(QStringLiteral("UPDATE RedeemOrder SET IsRequisitioned = 'Y' WHERE CompID = :C"));
    ASSERT_TRUE(ConfirmWorkOrder(conn(), user, id, true, kJan6).Done);
    // Only the redemption line is completed; the same-numbered settle line and the bill stay N.
    EXPECT_EQ(QStringLiteral("Y"), redeemFlag("IsComplete"));
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0], "IsComplete"));
    EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("Completed")));
    ASSERT_TRUE(CancelWorkOrderCompletion(conn(), user, id, kJan6).Done);
    EXPECT_EQ(QStringLiteral("N"), redeemFlag("IsComplete"));

    // Deleting the order clears the redemption line's dispatch flag.
    dm->OpenOrder(id);
    dm->qryClientData->remove();
    EXPECT_EQ(QStringLiteral("N"), redeemFlag("IsDispatching"));
}

// What stands on a settle bill and its service lines: a work order or requisition made from the bill
// or from one of its lines refuses the bill's delete, and the delete of that line alone; one made from
// a points redemption, or of another company, with the same numbers refuses nothing.
TEST_P(WorkOrders, ABillAndItsLineAreRefusedWhileAWorkOrderOrRequisitionMadeFromThemStands) {
    // A redemption with the bill's numbers, so the redemption cases collide with the bill only by
    // ID.
    makeRedemption(bill, lines[0]);
    ASSERT_EQ(lines[0], 1) << "the neighbour's bill and line have the numbers of the bill and its first line";
    struct Case {
        const char* name;
        const char* table; // WorkOrder or StockOrder
        const char* source;
        bool namesBill;
        int line; // the index of the line named, -1 none
        bool neighbour;
        bool billRefused;
        bool lineRefused[2];
    };
    // Each case writes one row with ID 900. Neighbour rows go in under kNeighbour through the
    // admin connection.
    const Case cases[] = {
        {"work order of the first line", "WorkOrder", "结算单", true, 0, false, true, {true, false}},
        {"requisition of the second line", "StockOrder", "结算单", true, 1, false, true, {false, true}},
        {"work order of the bill alone", "WorkOrder", "结算单", true, -1, false, true, {false, false}},
        {"requisition naming the line alone", "StockOrder", "结算单", false, 0, false, true, {true, false}},
        {"work order of the redemption", "WorkOrder", "积分兑换", true, 0, false, false, {false, false}},
        {"requisition of the redemption", "StockOrder", "积分兑换", true, 0, false, false, {false, false}},
        {"the neighbour's requisition", "StockOrder", "结算单", true, 0, true, false, {false, false}},
    };
    const QString billRefusal = QStringLiteral("该结算单已有派工单或领料单，请先删除它们，再删除结算单！");
    const QString lineRefusal = QStringLiteral("该项目已有派工单或领料单，请先删除它们，再删除该项目！");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool work = qstrcmp(c.table, "WorkOrder") == 0;
        const QString table = QString::fromLatin1(c.table);
        const QString key = work ? QStringLiteral("OrderID") : QStringLiteral("StockOrderID");
        db::Connection& writer = c.neighbour ? admin() : conn();
        const QVariantMap company{{QStringLiteral("C"), c.neighbour ? kNeighbour : kComp}};
        // The bill and line columns are named differently in the two tables.
        db::Query insert(
            writer, QStringLiteral("INSERT INTO %1 (CompID, %2, OrderSource, %3, %4) VALUES (:C, 900, "
                                   ":Source, :B, :L)")
                        .arg(table, key, work ? QStringLiteral("SettleBillID") : QStringLiteral("BillID"),
                             work ? QStringLiteral("SettleBillItemID") : QStringLiteral("BillItemID")));
        insert.bindNamed(company);
        // A null bill or line is bound where the case names none.
        insert.bindNamed({{QStringLiteral("Source"), QString::fromUtf8(c.source)},
                          {QStringLiteral("B"), c.namesBill ? QVariant(bill) : QVariant()},
                          {QStringLiteral("L"), c.line < 0 ? QVariant() : QVariant(lines[size_t(c.line)])}});
        insert.exec();
        // An empty text means no refusal.
        EXPECT_EQ(SettleBillFollowUpRefusal(conn(), kComp, bill).text,
                  c.billRefused ? billRefusal : QString());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(SettleLineFollowUpRefusal(conn(), kComp, lines[size_t(i)]).text,
                      c.lineRefused[i] ? lineRefusal : QString())
                << "line " << i;
        // Row 900 is removed so the next case starts with nothing standing on the bill.
        db::Query remove(writer,
                         QStringLiteral("DELETE FROM %1 WHERE CompID = :C AND %2 = 900").arg(table, key));
        remove.bindNamed(company);
        remove.exec();
    }
}

// WorkOrders runs once on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, WorkOrders, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
