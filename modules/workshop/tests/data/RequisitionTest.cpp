// Material requisitions: the issue moves the stock and marks the source line in one transaction,
// re-checks the stock inside it when over-stock is forbidden, audit and reverse audit, and a copy
// that starts as a new draft.
#include "RequisitionPostings.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TdmlStoreRequisition_D.h"
#include "WorkOrderPostings.h"
#include "WorkshopFixture.h"

#include <thread>

namespace {

using Line = TestGoods;

} // namespace

// Fixture that runs once per database engine. Each test starts from a settle bill with two service
// lines, S1 priced 100 and S2 priced 200. The lines' IDs are kept in ascending order, so tests
// treat lines[0] as the S1 line and lines[1] as the S2 line.
class Requisitions : public WorkshopFixture {
protected:
    void SetUp() override {
        // The base fixture runs first, because conn(), makeBill and kComp all depend on the state
        // it sets up.
        WorkshopFixture::SetUp();
        bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                         {TestLine::Service, QStringLiteral("S2"), 1, 200}});
        // Ordering by BillItemID is what makes lines[0] the first line inserted, provided the IDs
        // are handed out in insertion order; the picker test's expected rows depend on that.
        db::Query q(conn(),
                    QStringLiteral("SELECT BillItemID FROM SettleService WHERE CompID = :C AND BillID = "
                                   ":B ORDER BY BillItemID"));
        q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("B"), bill).exec();
        while (q.next())
            lines.push_back(q.value(0).toLongLong());
    }

    // A requisition in "在制" as the editor saves it, for a settle-bill line (0: entered directly).
    qint64 requisition(qint64 lineId, const std::vector<Line>& goods) {
        // Delegates to the shared fixture helper with this fixture's bill. A lineId of 0 gives a
        // requisition with no source line, which issuing never marks.
        return makeRequisition(bill, lineId, goods);
    }
    // The stored flag is inverted: 'N' forbids issuing past the stock and 'Y' allows it.
    // forbidOverStock(true) writes 'N'.
    void forbidOverStock(bool forbid) {
        run(QStringLiteral("UPDATE SystemParam SET SupperStockOut = :F WHERE CompID = :C"),
            {{QStringLiteral("F"), forbid ? QStringLiteral("N") : QStringLiteral("Y")}});
    }
    // expr is pasted into the SELECT as raw SQL. A caller can pass a concatenation such as "State
    // || '|' || Accounter" and compare several columns as one string.
    QString column(qint64 id, const char* expr) {
        return text(QStringLiteral("SELECT %1 FROM StockOrder WHERE CompID = :C AND StockOrderID = :ID")
                        .arg(QLatin1String(expr)),
                    {{QStringLiteral("ID"), id}});
    }
    QString lineFlag(qint64 lineId) {
        // COALESCE makes a line whose flag was never written read 'N', the same as a line that was
        // cleared.
        return text(
            QStringLiteral("SELECT COALESCE(IsRequisitioned, 'N') FROM SettleService WHERE CompID = :C "
                           "AND BillItemID = :L"),
            {{QStringLiteral("L"), lineId}});
    }

    qint64 bill = 0;
    // Source-line IDs of the bill, in ascending order, filled by SetUp.
    std::vector<qint64> lines;
    // Must equal the number the bill is stored under: the data module test opens the line with it,
    // and the picker test expects it in its rows.
    const QString billNumber = QStringLiteral("JS-20240105-0001");
};

TEST_P(Requisitions, IssueTakesTheStockAndMarksTheLineAndTheBill) {
    // Two lines of the same good add up to a demand of 7, which the shortage check compares with
    // the 10 on hand.
    const qint64 first = requisition(lines[0], {{"G1", 3}, {"G1", 4}});
    EXPECT_TRUE(RequisitionStockShortages(conn(), kComp, first).empty()); // 7 of 10
    // A draft already counts as a requisition of its source line, even though nothing has been
    // issued.
    EXPECT_TRUE(LineHasRequisitions(conn(), kComp, bill, lines[0]));
    EXPECT_FALSE(LineHasRequisitions(conn(), kComp, bill, lines[1]));
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1"))); // a draft moves nothing

    TPostingOutcome out = IssueRequisition(conn(), user, first, kJan6);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(QStringLiteral("该领料单出库成功！"), out.Message);
    EXPECT_EQ(QStringLiteral("入帐|张三"), column(first, "State || '|' || Accounter"));
    // Issuing takes the whole demand: 10 − 3 − 4 = 3.
    EXPECT_DOUBLE_EQ(3, stockOnHand(QStringLiteral("G1")));
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0]));
    // The bill stays unmarked because lines[1] has no issued requisition yet.
    EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("Requisitioned")));
    // A second issue of the same requisition is refused with its own message, and the stock is
    // left at 3.
    EXPECT_EQ(QStringLiteral("该领料单已出库，不允许重复出库！"),
              IssueRequisition(conn(), user, first, kJan6).Message);

    // The bill's last line issued: the bill is requisitioned. A direct requisition touches no source.
    ASSERT_TRUE(IssueRequisition(conn(), user, requisition(lines[1], {{"G2", 1}}), kJan6).Done);
    // Now that every line of the bill is marked, the bill's own flag turns to 'Y'.
    EXPECT_EQ(QStringLiteral("Y"), billColumn(bill, QStringLiteral("Requisitioned")));
    ASSERT_TRUE(IssueRequisition(conn(), user, requisition(0, {{"G2", 1}}), kJan6).Done);
    // G2 loses one piece to each of the two issues above, so 5 − 1 − 1 = 3.
    EXPECT_DOUBLE_EQ(3, stockOnHand(QStringLiteral("G2")));
    // A requisition with no goods lines is refused before any stock check.
    EXPECT_EQ(QStringLiteral("不能执行空单操作！"),
              IssueRequisition(conn(), user, requisition(0, {}), kJan6).Message);
}

TEST_P(Requisitions, ShortStockIsRefusedWhenForbiddenAndIssuedWhenAllowed) {
    forbidOverStock(true);
    // G3 gets 5 on hand, while the requisition below asks for 3 + 4 of it.
    stockIn(QStringLiteral("G3"), 5, 25);
    const qint64 id = requisition(lines[0], {{"G3", 3}, {"G3", 4}, {"G1", 1}});
    // Demand is summed per good: G3 needs 7 against 5 and is reported once, while G1 needs 1 of 10
    // and is not reported.
    const auto shortages = RequisitionStockShortages(conn(), kComp, id);
    ASSERT_EQ(1u, shortages.size());
    EXPECT_EQ(QStringLiteral("G3"), shortages[0].InvCode);
    EXPECT_DOUBLE_EQ(7, shortages[0].DemandAmount);
    EXPECT_DOUBLE_EQ(5, shortages[0].Amount);

    // The snapshot taken before the attempt proves the refused issue wrote nothing at all, not
    // even a partial line flag.
    const testsupport::DatabaseSnapshot before(admin());
    const TPostingOutcome out = IssueRequisition(conn(), user, id, kJan6);
    EXPECT_FALSE(out.Done);
    EXPECT_EQ(QStringLiteral("出库失败,原因：不允许超库存出库！"), out.Message);
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty());

    forbidOverStock(false);
    ASSERT_TRUE(IssueRequisition(conn(), user, id, kJan6).Done);
    // With over-stock allowed, the same requisition goes through and G3 goes negative: 5 − 7 = −2.
    EXPECT_DOUBLE_EQ(-2, stockOnHand(QStringLiteral("G3")));
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0]));
}

TEST_P(Requisitions, ARequisitionWithoutItsDateIsNotIssued) {
    // The date was emptied after the requisition was written: issued, it would drop out of every
    // dated list.
    const qint64 id = requisition(lines[0], {{"G1", 1}});
    // Empties the date directly in the table, bypassing the editor, so the posting's own date
    // check is what gets tested.
    run(QStringLiteral("UPDATE StockOrder SET StockOrderDate = NULL WHERE CompID = :C AND StockOrderID = :I"),
        {{QStringLiteral("I"), id}});
    const testsupport::DatabaseSnapshot before(admin());
    const TPostingOutcome out = IssueRequisition(conn(), user, id, kJan6);
    // A refusal sets Refused, which is distinct from a failure that only leaves Done false.
    EXPECT_TRUE(out.Refused);
    EXPECT_EQ(QStringLiteral("领料日期不允许为空！"), out.Message);
    EXPECT_TRUE(testsupport::DatabaseSnapshot(admin()).differences(before).isEmpty());
}

// Two desktops issue requisitions that the stock covers one at a time: when over-stock is forbidden,
// the check inside the issue lets only one through.
TEST_P(Requisitions, TwoDesktopsCannotBothTakeTheLastPieces) {
    forbidOverStock(true);
    // Each requisition asks for 6 of the 10 on hand, so either one fits alone but the two together
    // do not.
    const qint64 a = requisition(lines[0], {{"G1", 6}});
    const qint64 b = requisition(lines[1], {{"G1", 6}});
    // The parameters and the user are copied out so that each thread opens its own connection and
    // reads nothing else from the fixture.
    const db::ConnectionParams params = database->params();
    TPostingOutcome first, second;
    const TSettleBillUser poster = user;
    auto issue = [&](qint64 id, TPostingOutcome& out) {
        db::Connection c;
        c.open(params);
        // With separate connections, only the in-transaction stock check can stop the second
        // issue.
        out = IssueRequisition(c, poster, id, kJan6);
    };
    std::thread ta(issue, a, std::ref(first));
    std::thread tb(issue, b, std::ref(second));
    ta.join();
    tb.join();
    // Exactly one of the two issues must succeed; which one wins is left to the scheduler.
    EXPECT_NE(first.Done, second.Done)
        << first.Message.toStdString() << " / " << second.Message.toStdString();
    // One issue of 6 was taken: 10 − 6 = 4.
    EXPECT_DOUBLE_EQ(4, stockOnHand(QStringLiteral("G1")));
    // Only the winner's source line is marked, so the loser's transaction left its line untouched.
    EXPECT_EQ(1, count(QStringLiteral("SettleService"), QStringLiteral("IsRequisitioned = 'Y'")));
}

TEST_P(Requisitions, AuditNeedsTheIssueAndItsReversalKeepsIt) {
    const qint64 id = requisition(lines[0], {{"G1", 1}});
    // Audit requires the issue to have happened first.
    EXPECT_EQ(QStringLiteral("该领料单还未出库，不允许进行\"审核\"操作！"),
              AuditRequisition(conn(), user, id, kJan6).Message);
    // Reverse audit requires a prior audit, and is refused on a draft.
    EXPECT_EQ(QStringLiteral("单据未审核，不允许反审！"), ReverseAuditRequisition(conn(), user, id).Message);
    ASSERT_TRUE(IssueRequisition(conn(), user, id, kJan6).Done);
    TPostingOutcome out = AuditRequisition(conn(), user, id, kJan6);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(QStringLiteral("该领料单审核成功！"), out.Message);
    EXPECT_EQ(QStringLiteral("Y|张三"), column(id, "IsCensor || '|' || Censor"));
    EXPECT_EQ(QStringLiteral("已经审核，不允许重复审核！"),
              AuditRequisition(conn(), user, id, kJan6).Message);
    out = ReverseAuditRequisition(conn(), user, id);
    ASSERT_TRUE(out.Done);
    EXPECT_EQ(QStringLiteral("该领料单已反审！"), out.Message);
    // Reverse audit clears only the censor fields. The state stays at the issued value and the
    // stock is not returned: 10 − 1 = 9.
    EXPECT_EQ(QStringLiteral("入帐|N|"),
              column(id, "State || '|' || IsCensor || '|' || COALESCE(Censor, '')"));
    EXPECT_DOUBLE_EQ(9, stockOnHand(QStringLiteral("G1")));
}

// Audit and reverse audit check the user's own switch inside the posting, whatever the window
// enabled and before the requisition's own checks: without it the step is refused with the switch's
// text and nothing is written; the switch of the other step does not stand in for it; a manager
// needs none.
TEST_P(Requisitions, AuditAndItsReversalNeedTheUsersSwitchInsideThePosting) {
    // The clerk has every relevant switch turned off. Each role below then turns exactly one
    // switch back on, or sets IsManager.
    TSettleBillUser clerk = user;
    clerk.CanCheckOut = clerk.CanRPayMent = clerk.CanRCheckOut = false;
    TSettleBillUser auditor = clerk, reverser = clerk, manager = clerk;
    auditor.CanCheckOut = true;
    reverser.CanRCheckOut = true;
    manager.IsManager = true;
    // Each case gets a new requisition from its prepare function, so earlier cases cannot change
    // what a later one sees.
    const auto draft = [&] { return requisition(0, {{"G1", 1}}); };
    const auto issued = [&] {
        const qint64 id = draft();
        EXPECT_TRUE(IssueRequisition(conn(), user, id, kJan6).Done);
        return id;
    };
    const auto audited = [&] {
        const qint64 id = issued();
        EXPECT_TRUE(AuditRequisition(conn(), user, id, kJan6).Done);
        return id;
    };
    const auto audit = [&](qint64 id, const TSettleBillUser& u) {
        return AuditRequisition(conn(), u, id, kJan6);
    };
    const auto reverse = [&](qint64 id, const TSettleBillUser& u) {
        return ReverseAuditRequisition(conn(), u, id, kJan6);
    };
    struct Case {
        const char* name;
        std::function<qint64()> prepare;
        std::function<TPostingOutcome(qint64, const TSettleBillUser&)> act;
        // A reference to one of the locals above, all of which outlive the cases vector.
        const TSettleBillUser& who;
        QString message;
        QString isCensorAfter; // empty: refused, nothing written
    };
    const QString noAudit = QStringLiteral("没有审核的权限"), noReverse = QStringLiteral("没有反审的权限");
    const QString auditDone = QStringLiteral("该领料单审核成功！"),
                  reversed = QStringLiteral("该领料单已反审！");
    const QString byZhang = QStringLiteral("Y|张三"), cleared = QStringLiteral("N|");
    const std::vector<Case> cases{
        {"audit without a switch", issued, audit, clerk, noAudit, {}},
        {"audit with the reverse-audit switch only", issued, audit, reverser, noAudit, {}},
        {"audit of a draft without the switch", draft, audit, clerk, noAudit, {}},
        {"audit with the switch", issued, audit, auditor, auditDone, byZhang},
        {"audit as a manager", issued, audit, manager, auditDone, byZhang},
        {"reverse audit without a switch", audited, reverse, clerk, noReverse, {}},
        {"reverse audit with the audit switch only", audited, reverse, auditor, noReverse, {}},
        {"reverse audit of an unaudited one without the switch", issued, reverse, clerk, noReverse, {}},
        {"reverse audit with the switch", audited, reverse, reverser, reversed, cleared},
        {"reverse audit as a manager", audited, reverse, manager, reversed, cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.prepare();
        // Taken after prepare, so that only the act itself is measured against the snapshot.
        const testsupport::DatabaseSnapshot before(admin());
        const TPostingOutcome out = c.act(id, c.who);
        EXPECT_EQ(c.message, out.Message);
        if (c.isCensorAfter.isEmpty()) {
            // A refused case must set Refused, leave Done false, and leave no difference in any
            // table.
            EXPECT_TRUE(out.Refused);
            EXPECT_FALSE(out.Done);
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(out.Done);
            EXPECT_EQ(c.isCensorAfter, column(id, "IsCensor || '|' || COALESCE(Censor, '')"));
        }
    }
}

TEST_P(Requisitions, ACopyStartsAsANewDraft) {
    const qint64 id = requisition(lines[0], {{"G1", 2}, {"G2", 1}, {"G1", 3}});
    // The original is issued and audited, so the copy must not carry over any of that state.
    ASSERT_TRUE(IssueRequisition(conn(), user, id, kJan6).Done);
    ASSERT_TRUE(AuditRequisition(conn(), user, id, kJan6).Done);
    const double onHand = stockOnHand(QStringLiteral("G1"));
    // The copy's lines are expected to take the IDs starting one past the counter's current value,
    // so row IDs are printed as offsets from firstLine.
    const qint64 firstLine = NextID(conn(), kComp, QStringLiteral("StockOrderItem")) + 1;

    const qint64 copy = CopyRequisition(conn(), user, id, kJan6);
    ASSERT_NE(0, copy);
    // The copy gets a new number built from the date passed in, is a draft, is unaudited, and is
    // marked as entered directly rather than from a source line.
    EXPECT_EQ(QStringLiteral("LL-20240106-0001|在制|N|直接维护"),
              column(copy, "StockOrderNumber || '|' || State || '|' || IsCensor || '|' || OrderSource"));
    // Seven fields must come back empty: censor, accounter, bill number, bill ID, bill line ID,
    // checkout date and account date. The copy keeps no link to the source line and no posting
    // trace.
    EXPECT_EQ(QStringLiteral("||||||"),
              column(copy,
                     "COALESCE(Censor, '') || '|' || COALESCE(Accounter, '') || '|' || COALESCE(BillNumber, "
                     "'') || '|' || COALESCE(CAST(BillID AS varchar(20)), '') || '|' || "
                     "COALESCE(CAST(BillItemID AS varchar(20)), '') || '|' || COALESCE(CAST(CheckoutDate AS "
                     "varchar(30)), '') || '|' || COALESCE(CAST(AccountDate AS varchar(30)), '')"));
    // The lines keep goods, quantities and prices under one block of consecutive IDs.
    db::Query q(conn(),
                QStringLiteral("SELECT StockOrderItemID, InvCode, CKAmount, NoTaxPrice FROM StockOrderItem "
                               "WHERE CompID = :C AND StockOrderID = :ID ORDER BY StockOrderItemID"));
    q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("ID"), copy).exec();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(q.value(0).toLongLong() - firstLine)
                    .arg(q.value(1).toString())
                    .arg(q.value(2).toDouble())
                    .arg(q.value(3).toDouble());
    // Offsets 0, 1 and 2 show consecutive IDs in the original order, with quantities 2, 1 and 3
    // each at a price of 20.
    EXPECT_EQ(QStringLiteral("0:G1:2:20|1:G2:1:20|2:G1:3:20"), rows.join(QLatin1Char('|')));
    // Checked against the value after the original's issue, so the copy itself moves no stock.
    EXPECT_DOUBLE_EQ(onHand, stockOnHand(QStringLiteral("G1"))); // the draft moves nothing
}

// Issue, audit and copy are each one transaction: a fault at any statement leaves every table and
// counter as it was.
TEST_P(Requisitions, AFaultAtAnyStatementLeavesEverythingAsItWas) {
    // Forbidding over-stock makes the issue also run its in-transaction stock check, so those
    // statements get faults injected too.
    forbidOverStock(true);
    const qint64 id = requisition(lines[0], {{"G1", 2}, {"G2", 1}});
    struct Step {
        const char* name;
        std::function<bool()> run;
    };
    // The order matters: each step needs the state the previous one committed, which is issue,
    // then audit, then reverse audit, and copy last.
    const std::vector<Step> steps{
        {"issue", [&] { return IssueRequisition(conn(), user, id, kJan6).Done; }},
        {"audit", [&] { return AuditRequisition(conn(), user, id, kJan6).Done; }},
        {"reverse audit", [&] { return ReverseAuditRequisition(conn(), user, id).Done; }},
        {"copy", [&] { return CopyRequisition(conn(), user, id, kJan6) != 0; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const testsupport::DatabaseSnapshot before(admin());
        bool done = false;
        // As used here, the second callback runs after a fault is injected at each statement index
        // and expects failure with no change at all. The last, unfaulted run must succeed, and its
        // result carries over to the next step.
        const int statements = testsupport::ForEachStatementFault(
            conn(), [&] { done = s.run(); },
            [&](int index) {
                SCOPED_TRACE(index);
                EXPECT_FALSE(done);
                const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
                EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
            });
        EXPECT_TRUE(done);
        // More than one statement per step shows the fault actually reached the middle of a
        // transaction.
        EXPECT_GT(statements, 1);
    }
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0]));
    // The issue of 2 was kept, since reverse audit does not return stock: 10 − 2 = 8.
    EXPECT_DOUBLE_EQ(8, stockOnHand(QStringLiteral("G1")));
}

// The data module: a new requisition filled from its source line, the line arithmetic, the refusals
// and the save; once issued it can be neither edited nor deleted.
TEST_P(Requisitions, TheModuleFillsComputesAndSavesARequisition) {
    // The module reads its connection, company and user name from the global assembly, which is
    // cleared again at the end.
    GetAssembly()->Connection = &conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserName = QStringLiteral("李四");
    TdmlStoreRequisition_D dm;
    dm.SetConnection(&conn());
    dm.OpenForLine(bill, lines[0], billNumber);
    // The module takes the bill IDs as doubles.
    dm.NewBillID = double(bill);
    dm.NewBillItemID = double(lines[0]);
    dm.NewBillNumber = billNumber;
    dm.NewVehicleNumber = QStringLiteral("京A12345");
    dm.NewDeptID = QStringLiteral("D01");
    dm.NewDeptName = QStringLiteral("总店");
    dm.NewOrderSource = workorder::kFromSettleBill;
    db::ClientDataSet& head = *dm.qryClientData;
    db::ClientDataSet& l = *dm.qryClientDetail;
    // Appending a head fills in the defaults. The number comes from the current date, not kJan6,
    // and the source, vehicle and department come from the New* fields above.
    head.append();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(QStringLiteral("LL-%1-0001|在制|结算单|1|D01").arg(today),
              QStringList({head.value(QStringLiteral("StockOrderNumber")).toString(),
                           head.value(QStringLiteral("State")).toString(),
                           head.value(QStringLiteral("OrderSource")).toString(),
                           head.value(QStringLiteral("VehicleID")).toString(),
                           head.value(QStringLiteral("DeptID")).toString()})
                  .join(QLatin1Char('|')));
    // A depot is needed before goods.
    EXPECT_THROW(l.append(), db::Abort);
    EXPECT_EQ(QStringLiteral("仓库不允许为空，请先选择仓库！"), dm.TakeRefusal().text);
    head.setValue(QStringLiteral("DepotID"), kDepot);
    // Setting the depot also fills in its name.
    EXPECT_EQ(QStringLiteral("一号仓"), head.value(QStringLiteral("DepotName")).toString());

    l.append();
    l.setValue(QStringLiteral("InvCode"), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(20, l.value(QStringLiteral("NoTaxPrice")).toDouble()); // the depot's cost
    l.setValue(QStringLiteral("CKAmount"), 2);
    // The amount follows quantity times price: 2 × 20 = 40.
    EXPECT_DOUBLE_EQ(40, l.value(QStringLiteral("CKNoTaxTotalSum")).toDouble());
    l.setValue(QStringLiteral("CKNoTaxTotalSum"), 50);
    // Editing the amount recomputes the price instead of the quantity: 50 / 2 = 25.
    EXPECT_DOUBLE_EQ(25, l.value(QStringLiteral("NoTaxPrice")).toDouble());
    l.setValue(QStringLiteral("PackType"), QStringLiteral("包装单位"));
    // Changing the pack type leaves the quantity at 2.
    EXPECT_DOUBLE_EQ(2, l.value(QStringLiteral("CKAmount")).toDouble());
    l.post();
    // Quantity and amount both 0 are refused.
    l.append();
    l.setValue(QStringLiteral("InvCode"), QStringLiteral("G2"));
    // The G2 line has neither a quantity nor an amount, so posting it is refused.
    EXPECT_ANY_THROW(l.post());
    EXPECT_EQ(QStringLiteral("数量与金额不允许都为零！"), dm.TakeRefusal().text);
    // Cancelling discards the refused line, so the head saves with the single G1 line.
    l.cancel();
    head.post();
    ASSERT_EQ(db::DataSetState::Browse, head.state());
    const qint64 id = head.value(QStringLiteral("StockOrderID")).toLongLong();
    // The head total is the line amount of 50, and the saving user becomes the business man.
    EXPECT_EQ(QStringLiteral("50|在制|李四"),
              column(id, "CAST(CAST(TotalSum AS integer) AS varchar(10)) || '|' || "
                         "State || '|' || BusinessMan"));
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0])); // saving requisitions nothing yet

    ASSERT_TRUE(IssueRequisition(conn(), user, id, kJan6).Done);
    dm.OpenRequisition(id);
    EXPECT_FALSE(dm.CanEdit());
    // Once the requisition has been issued, both edit and delete are refused, each with a Warning
    // outcome.
    EXPECT_EQ(TRuleOutcome::Warning(QStringLiteral("该领料单已出库，不允许编辑！")), dm.TakeRefusal());
    EXPECT_FALSE(dm.CanDelete());
    EXPECT_EQ(TRuleOutcome::Warning(QStringLiteral("该领料单已出库，不允许删除！")), dm.TakeRefusal());
    GetAssembly()->Connection = nullptr;
}

// The settle-line picker's rows: redemptions first whatever the engine's collation, lines already
// requisitioned only on request, and a card number finding both kinds of lines paid with that card.
TEST_P(Requisitions, SourceLinesListRedemptionsFirstAndHideRequisitionedLines) {
    // Links the bill to a card so that a search by card number can find its lines.
    run(QStringLiteral("INSERT INTO VipCard (CompID, CardID, CardNumber, ClientID, VehicleID) VALUES (:C, 9, "
                       "'VIP-0009', 1, 1)"));
    run(QStringLiteral("UPDATE SettleBill SET VipCardID = 9 WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), bill}});
    run(QStringLiteral("INSERT INTO IntegralOrder (CompID, OrderID, IntegralBH, CardID, ClientID, DeptID, "
                       "OrderDate, OrderType, PersonID) VALUES (:C, 50, 'DH-20240105-0001', 9, 1, 'D01', "
                       "'2024-01-05 00:00:00', '积分兑换', 'P01')"));
    // Two redemptions of one order, one of kind 'S' for S2 and one of kind 'I' for G1. Only the S2
    // redemption appears in the expected rows.
    run(QStringLiteral(
        "INSERT INTO RedeemOrder (CompID, RedeemOrderID, OrderID, ClientID, GoodsType, GoodsID, "
        "Amount, IsRequisitioned) VALUES (:C, 501, 50, 1, 'S', 'S2', 1, 'N'), (:C, 502, 50, 1, "
        "'I', 'G1', 1, 'N')"));
    // Marks the S2 bill line as requisitioned, so it is listed only when the filter asks for such
    // lines.
    run(QStringLiteral(
            "UPDATE SettleService SET IsRequisitioned = 'Y' WHERE CompID = :C AND BillItemID = :L"),
        {{QStringLiteral("L"), lines[1]}});
    auto rows = [&](const TRequisitionSourceFilter& f) {
        const TBoundSql q = RequisitionSourceLinesSql(conn().dialect(), kComp, f);
        db::Query query(conn(), q.Sql);
        query.bindAll(q.Params);
        query.exec();
        QStringList out;
        while (query.next())
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(query.value(QStringLiteral("OrderSource")).toString(),
                            query.value(QStringLiteral("BillNumber")).toString(),
                            query.value(QStringLiteral("ServiceID")).toString(),
                            query.value(QStringLiteral("VehicleNumber")).toString());
        return out;
    };
    const QDate day(2024, 1, 5);
    const QString redeemed = QStringLiteral("积分兑换/DH-20240105-0001/S2/京A12345");
    const QString first = QStringLiteral("结算单/%1/S1/京A12345").arg(billNumber);
    const QString second = QStringLiteral("结算单/%1/S2/京A12345").arg(billNumber);
    // From and to set to the same day, requisitioned lines hidden: the redemption comes first,
    // then only the S1 line.
    EXPECT_EQ((QStringList{redeemed, first}), rows({day, day, false, {}}));
    EXPECT_EQ((QStringList{redeemed, first, second}), rows({day, day, true, {}}));
    // The card number is typed in lower case and still matches, finding both the redemption and
    // the bill line paid with that card.
    EXPECT_EQ((QStringList{redeemed, first}), rows({day, day, false, QStringLiteral("vip-0009")}));
    // With no dates, the bill-number prefix matches the S1 line only, because the S2 line is
    // hidden and the redemption's number differs.
    EXPECT_EQ((QStringList{first}), rows({{}, {}, false, QStringLiteral("JS-2024")}));
    // Starting the range a day later leaves nothing, even with requisitioned lines included.
    EXPECT_TRUE(rows({day.addDays(1), {}, true, {}}).isEmpty());
    EXPECT_TRUE(rows({{}, {}, true, QStringLiteral("%")}).isEmpty()); // typed text, never a pattern
}

// Runs every test above once for each engine, named after that engine.
INSTANTIATE_TEST_SUITE_P(Engines, Requisitions, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
