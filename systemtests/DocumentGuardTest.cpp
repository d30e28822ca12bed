// Two desktops on one document: desktop A has a document loaded while it may still change, desktop B
// pays, posts or deletes it, then A saves or deletes what it holds. A's save or delete must be
// refused with its text and write nothing, for every kind of document a user edits; A's pending
// changes stay for another try. Nobody else about, the editor that wrote a new document changes,
// deletes or posts it at once.
#include "BespeakRules.h"
#include "DemoShopTest.h"
#include "ExpenseBillPostings.h"
#include "RedeemPostings.h"
#include "StatementFault.h"
#include "TdmlClientVisit_D.h"
#include "TdmlExpense_D.h"
#include "TdmlMaintainProxy_D.h"
#include "TdmlPurchaseReturn_D.h"
#include "TdmlRedeemOrder_D.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace shopday;

enum class Meanwhile { Paid, Posted, Deleted };
enum class Action { Save, Delete };

// Text for the SCOPED_TRACE in the first test, so a failed expectation shows which case of B's
// step ran.
const char* name(Meanwhile m) {
    switch (m) {
    case Meanwhile::Paid:
        return "paid meanwhile";
    case Meanwhile::Posted:
        return "posted meanwhile";
    case Meanwhile::Deleted:
        return "deleted meanwhile";
    }
    // Reached only for a value outside the three enumerators, since the switch returns for each of
    // them.
    return "";
}

// A document loaded on desktop A: the data module that holds it (or, for a card, what its editor
// holds), ready to write A's save or delete and tell what A was told.
struct Loaded {
    // Keeps A's module alive as long as the Loaded. The write and pending lambdas also capture it
    // and reference its dataset. The VIP card kind leaves it null, because its lambdas own their
    // copy of the card.
    std::shared_ptr<QObject> holder;
    // Writes A's action; answers the text A was shown, empty when it went through.
    std::function<QString()> write;
    // Whether A still holds the change it asked for, to try again.
    std::function<bool()> pending;
};

using Step = std::function<void(db::Connection&, qint64)>;

// A new document written on A (新增, 保存): its ID and the editor that wrote it, which still holds it
// (none where the editor reads the document again after its save).
struct Written {
    // Zero means nothing was written, and every test asserts a nonzero ID before it goes on.
    qint64 id = 0;
    // Null for the VIP card kind. Otherwise it is passed to Kind::load as kept, so A goes on with
    // the same module instead of opening a new one.
    std::shared_ptr<QObject> editor;
};

// The three things the third test does with a freshly written document. Post is skipped for kinds
// that have neither a paid nor a posted step.
enum class Flow { ChangeAndSave, Delete, Post };

// One kind of document: how a document of it is made on A, how A loads it (and, for a save, starts
// to change it) in a new editor or in the one it keeps, what B may do to it meanwhile, and the text
// A's refusal shows.
struct Kind {
    // Shown in SCOPED_TRACE.
    const char* name;
    // Writes a new document on A's own connection.
    std::function<Written()> make;
    // With kept null, a new module is opened on the document. With a module of the kind's type,
    // that module is used as it stands.
    std::function<Loaded(qint64, Action, const std::shared_ptr<QObject>& kept)> load;
    // B's payment, run on the connection it is given. When it is empty, the first test skips the
    // Paid case and the third test falls back to posted.
    Step paid;
    // B's posting. When it is empty, the first test skips the Posted case. Kinds with neither paid
    // nor posted get only B's delete.
    Step posted;
    QStringList tables; // B's delete: the lines' tables first, the header's last
    // The header's ID column, and the key for every line table that KeyOf does not map to another
    // column.
    QString keyColumn;
    // Expected in the first test only when refusedBefore is empty. The VIP card and appointment
    // kinds override it, but their refusedBefore always wins.
    QString refusal = kDocumentChangedText;
    // Where the kind checks the state it reads from the database before it writes, that check's text.
    std::function<QString(Meanwhile, Action)> refusedBefore = {};
    // The header's column that A's change writes "A 改过" into.
    QString memoColumn = QStringLiteral("Memo");
    // What the kind's first posting (paid, else posted) leaves in the header: column and value.
    QString postedColumn = {};
    // Compared as text with Stored's toString(). For example, the on-account purchase expects
    // "30".
    QString postedValue = {};
};

// The editor A keeps, when it is one of the kind's data module.
template <class Module> std::shared_ptr<Module> Kept(const std::shared_ptr<QObject>& kept) {
    // Null when kept is null or holds another module type, so callers fall back to opening a new
    // module.
    return std::dynamic_pointer_cast<Module>(kept);
}

// Runs once per database engine (see the instantiation at the end). The fixture adds a supplier, a
// client with vehicle 苏B54321, a second shop and a paid card V0001 that several kinds refer to by
// number.
class DocumentGuardTest : public DemoShopTest {
protected:
    void SetUp() override {
        DemoShopTest::SetUp();
        // Stops here if the base setup failed fatally, since everything below writes through its
        // connection.
        ASSERT_FALSE(HasFatalFailure());
        // bespeakUser is the user the appointment kind's posted step runs MarkBespeakWorked as.
        bespeakUser.CompID = kComp;
        bespeakUser.UserID = QStringLiteral("ADMIN");
        bespeakUser.UserName = kManager;
        supplier = AddSupplier(QStringLiteral("华北汽配"));
        AddClientWithVehicle(QStringLiteral("李女士"), QStringLiteral("苏B54321"));
        // The client ID is read back by vehicle number, as AddClientWithVehicle's result is not
        // used.
        client = value("SELECT ClientID FROM Vehicle WHERE CompID = :C AND VehicleNumber = '苏B54321'")
                     .toLongLong();
        // The depot of the new shop 0004. 调拨出库 documents use it as InDepotID.
        branchDepot = value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = :D",
                            {{"D", AddShop(QStringLiteral("0004"), QStringLiteral("城西店"))}})
                          .toLongLong();
        // V0001 is sold (saved and paid) here. The card bill and points redemption kinds name it.
        // The VIP card kind numbers its own cards from V0002 on.
        card = SoldCard(QStringLiteral("V0001"));
    }

    // A card of the demonstration type, saved; paid too unless it is to stay in 在制.
    TVipCard NewCard(const QString& number, bool pay) {
        TVipCard c = NewVipCard(conn(), cardUser, today);
        // The card type K01 fills the card and yields the items passed to SaveVipCard.
        const QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, QStringLiteral("K01"), c, now);
        c.CardNumber = number;
        SetCardVehicle(conn(), kComp, c, QStringLiteral("苏B54321"));
        const TPostingOutcome saved = SaveVipCard(conn(), cardUser, c, items, true, false);
        // EXPECT rather than ASSERT, so the card is still returned. A failed save shows up later
        // as a zero ID.
        EXPECT_TRUE(saved.Done) << saved.Message.toStdString();
        if (pay) {
            // The payment runs on A's connection with Cash(500). The VIP card kind's paid step
            // makes the same payment from B.
            const TPostingOutcome paid = PostCardPayment(conn(), cardUser, {}, c.CardID, Cash(500), now);
            EXPECT_TRUE(paid.Done) << paid.Message.toStdString();
        }
        return c;
    }
    // Used only in SetUp, for V0001.
    qint64 SoldCard(const QString& number) { return NewCard(number, true).CardID; }

    // A's data module, opened on one document; for a save A has started the change (and starts it
    // again for each further save).
    template <class Module>
    Loaded Hold(std::shared_ptr<Module> dm, const QString& key, qint64 id, Action action,
                const std::function<void(Module&)>& change) {
        // head refers into dm's dataset. The lambdas below capture it by reference and keep dm
        // alive by capturing the shared pointer.
        db::ClientDataSet& head = *dm->qryClientData;
        // Routes the module's message boxes to the fixture's window, whose texts land in boxes for
        // write to read.
        dm->MessageForm = &refusalWindow;
        // Makes the document the current row, which post(), remove() and the delete check below
        // rely on.
        EXPECT_TRUE(head.locate(key, id));
        // For a save, A's edit starts now, before B's step, so A holds changes made on the
        // document as it was loaded.
        if (action == Action::Save)
            change(*dm);
        Loaded loaded;
        loaded.holder = dm;
        loaded.write = [this, &head, key, id, action, dm, change] {
            // Clears texts and any refusal left from an earlier write, so the answer reflects only
            // this write.
            boxes.clear();
            dm->TakeRefusal();
            try {
                // After a successful post the dataset is no longer editing, so a further save
                // starts the change again. This is how the second tests save twice.
                if (action == Action::Save && !head.isEditing())
                    change(*dm);
                if (action == Action::Save)
                    head.post();
                else
                    head.remove();
            } catch (const db::Abort&) {
            }
            // A recorded refusal is answered before any message box text.
            if (const TRuleOutcome refusal = dm->TakeRefusal(); !refusal.isNone()) {
                // A refused delete leaves the document the current row, not its neighbour.
                if (action == Action::Delete) {
                    EXPECT_EQ(head.value(key).toLongLong(), id) << "another document is current";
                }
                return refusal.text;
            }
            // An empty QString means no box was shown, which the tests take as the write having
            // gone through.
            return boxes.empty() ? QString() : boxes.back().text;
        };
        loaded.pending = [&head, key, id, action, dm] {
            // For a delete, the change is still pending while the document can still be located in
            // A's dataset.
            if (action == Action::Delete)
                return head.locate(key, id);
            // For a save, either the edit is still open or the dataset still has cached changes.
            return head.isEditing() || head.changeCount() > 0;
        };
        return loaded;
    }
    template <class Module>
    Loaded HoldBill(std::shared_ptr<Module> dm, const QString& key, qint64 id, Action action) {
        // Kinds using HoldBill keep the default memoColumn "Memo", which this change writes.
        return Hold<Module>(dm, key, id, action, [](Module& m) {
            m.qryClientData->edit();
            m.qryClientData->setValue(QStringLiteral("Memo"), QStringLiteral("A 改过"));
        });
    }
    // A's stock bill module: the one kept, else dm opened on the bill.
    template <class Module>
    Loaded HoldStockBill(std::shared_ptr<Module> dm, qint64 id, Action action,
                         const std::shared_ptr<QObject>& kept) {
        // A kept module is used without reopening, so it carries the state from its own save.
        if (auto own = Kept<Module>(kept)) {
            dm = own;
        } else {
            // Otherwise a new module is connected and opened on just this bill.
            dm->SetConnection(&conn());
            dm->Query(QStringLiteral("h.StockOrderID = :ID"), {{QStringLiteral("ID"), id}});
        }
        return Hold<Module>(dm, QStringLiteral("StockOrderID"), id, action, [](Module& m) {
            // More of the goods than B saw.
            m.qryClientData->edit();
            m.qryClientData->setValue(QStringLiteral("Memo"), QStringLiteral("A 改过"));
            // Changes the last line, the one holding the goods that make wrote.
            m.qryClientDetail->last();
            m.qryClientDetail->edit();
            // The quantity column follows the bill's columns: Out uses CKAmount, In uses RKAmount,
            // and every other kind uses Amount.
            const QString quantity = m.Kind().Columns == StockColumns::Out  ? QStringLiteral("CKAmount")
                                     : m.Kind().Columns == StockColumns::In ? QStringLiteral("RKAmount")
                                                                            : QStringLiteral("Amount");
            const double was = m.qryClientDetail->value(quantity).toDouble();
            // Moves the quantity one further from zero. A return line of -2 becomes -3, and a
            // receipt of 2 becomes 3.
            m.qryClientDetail->setValue(quantity, was < 0 ? was - 1 : was + 1);
            m.qryClientDetail->post();
        });
    }

    // A stock document of the type with one line of G002, saved on A.
    Written StockBill(const QString& type) {
        // The module that wrote the bill is returned as the Written editor, so the third test can
        // go on with it.
        auto editor = std::make_shared<TdmlStockBill_D>(type);
        TdmlStockBill_D& dm = *editor;
        // The same column choice as in HoldStockBill picks the field the quantity 2 goes into.
        const StockColumns columns = dm.Kind().Columns;
        const qint64 id = TradeBill(
            dm,
            [&](db::ClientDataSet& h) {
                h.setValue("DeptID", kShop);
                h.setValue("DepotID", depot);
                // Only transfers out get the branch depot as InDepotID.
                if (type == QStringLiteral("调拨出库"))
                    h.setValue("InDepotID", branchDepot);
            },
            QStringLiteral("G002"),
            columns == StockColumns::Out ? "CKAmount" : (columns == StockColumns::In ? "RKAmount" : "Amount"),
            2, columns == StockColumns::Out ? 0 : 10);
        return {id, editor};
    }
    // A stock kind has no paid step, so the first test runs only B's posting and B's delete, and
    // the third test posts with PostStockBill.
    Kind StockKind(const char* type) {
        const QString t = QString::fromUtf8(type);
        Kind kind{
            type,
            [this, t] { return StockBill(t); },
            [this, t](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                // A new module is passed, and HoldStockBill replaces it with kept when there is
                // one.
                return HoldStockBill(std::make_shared<TdmlStockBill_D>(t), id, a, kept);
            },
            {},
            [this](db::Connection& b, qint64 id) { ExpectDone(PostStockBill(b, kComp, id, kManager, now)); },
            {QStringLiteral("StockOrderItem"), QStringLiteral("StockOrder")},
            QStringLiteral("StockOrderID")};
        // After PostStockBill, the header's State reads 入帐.
        kind.postedColumn = QStringLiteral("State");
        kind.postedValue = QStringLiteral("入帐");
        return kind;
    }
    // Shared by the purchase, purchase return and sale kinds. header fills the bill's head, and
    // field and quantity place G003 on its one line (-2 for a return).
    template <class Module>
    Kind TradeKind(const char* name, const std::function<void(db::ClientDataSet&)>& header, const char* field,
                   double quantity, Step paid, Step posted, const QString& postedColumn,
                   const QString& postedValue) {
        Kind kind{name,
                  [this, header, field, quantity] {
                      auto dm = std::make_shared<Module>();
                      // The module that wrote the bill is kept as the editor.
                      return Written{TradeBill(*dm, header, QStringLiteral("G003"), field, quantity, 40), dm};
                  },
                  [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                      return HoldStockBill(std::make_shared<Module>(), id, a, kept);
                  },
                  paid,
                  posted,
                  {QStringLiteral("StockOrderItem"), QStringLiteral("StockOrder")},
                  QStringLiteral("StockOrderID")};
        // Set after the aggregate initialisation because these fields come after the defaulted
        // ones in Kind.
        kind.postedColumn = postedColumn;
        kind.postedValue = postedValue;
        return kind;
    }
    Kind ExpenseKind(const char* type) {
        const QString t = QString::fromUtf8(type);
        // One kind per expense type. make writes a header with one 水电 line of SettleSum 50.
        Kind kind{type,
                  [this, t] {
                      auto editor = std::make_shared<TdmlExpense_D>(t);
                      TdmlExpense_D& dm = *editor;
                      dm.SetConnection(&conn());
                      // Query() is called without a filter. The header is then appended and saved.
                      dm.Query();
                      dm.qryClientData->append();
                      dm.qryClientDetail->append();
                      dm.qryClientDetail->setValue("Subject", QStringLiteral("水电"));
                      dm.qryClientDetail->setValue("SettleSum", 50.0);
                      dm.qryClientDetail->post();
                      // lastBox() shows what A was told if the save failed.
                      EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
                      return Written{dm.qryClientData->value("OrderID").toLongLong(), editor};
                  },
                  [this, t](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                      // A kept module is used as is. Otherwise a new one opens only this order.
                      auto dm = Kept<TdmlExpense_D>(kept);
                      if (!dm) {
                          dm = std::make_shared<TdmlExpense_D>(t);
                          dm->SetConnection(&conn());
                          dm->Query(QStringLiteral("h.OrderID = :ID"), {{QStringLiteral("ID"), id}});
                      }
                      return HoldBill(dm, QStringLiteral("OrderID"), id, a);
                  },
                  [this](db::Connection& b, qint64 id) {
                      // The payment of 50 equals the line's SettleSum.
                      ExpectDone(PostExpenseBill(b, kComp, id, Cash(50), kManager, now));
                  },
                  {},
                  {QStringLiteral("AccountOrderItem"), QStringLiteral("AccountOrder")},
                  QStringLiteral("OrderID")};
        // After PostExpenseBill, OrderState reads 入帐.
        kind.postedColumn = QStringLiteral("OrderState");
        kind.postedValue = QStringLiteral("入帐");
        return kind;
    }

    // The header of a purchase bill from the supplier, settled in the style (empty: on account).
    std::function<void(db::ClientDataSet&)> Supplied(const QString& style) {
        return [this, style](db::ClientDataSet& h) {
            h.setValue("ClientID", supplier);
            // An empty style leaves Style unset, so the bill is on account.
            if (!style.isEmpty())
                h.setValue("Style", style);
        };
    }
    static TPaymentInfo Paying(double amount, const char* accountType) {
        TPaymentInfo p = Cash(amount);
        // Cash with the account type replaced. The purchase return passes a negative amount, -80.
        p.AccountType = QString::fromUtf8(accountType);
        return p;
    }
    static void ExpectDone(const TPostingOutcome& r) { EXPECT_TRUE(r.Done) << r.Message.toStdString(); }

    // The kind's data module for A: the one A keeps, else a new one that open() loads the document into.
    template <class Module>
    std::shared_ptr<Module> Opened(const std::shared_ptr<QObject>& kept,
                                   const std::function<void(Module&)>& open) {
        // A kept module is returned without calling open.
        if (auto dm = Kept<Module>(kept))
            return dm;
        auto dm = std::make_shared<Module>();
        // The connection is set before open, since open loads the document through it.
        dm->SetConnection(&conn());
        open(*dm);
        return dm;
    }
    // A new document written through a data module that A keeps.
    template <class Module> Written Keep(const std::function<qint64(Module&)>& write) {
        // write receives the module before any connection is set. Kinds whose write needs one set
        // it themselves.
        auto dm = std::make_shared<Module>();
        return {write(*dm), dm};
    }

    // Builds the list anew on each call, and each test calls it once. It holds twenty-two kinds:
    // eight single ones, six stock types, three expense types, four trade kinds and the commission
    // order.
    std::vector<Kind> Kinds() {
        std::vector<Kind> kinds;
        // Shared by the walk-in and card bills. SettleBill, the header, comes last. KeyOf maps
        // every Settle table to BillID.
        const QStringList settleLines{QStringLiteral("SettleService"), QStringLiteral("SettleInv"),
                                      QStringLiteral("SettleOther"), QStringLiteral("SettleBill")};
        // Sets the posted column and value on a copy, for kinds built with a brace list that stops
        // before these fields.
        const auto posts = [](Kind kind, const char* column, const char* value) {
            kind.postedColumn = QString::fromUtf8(column);
            kind.postedValue = QString::fromUtf8(value);
            return kind;
        };
        kinds.push_back(posts(
            {"walk-in bill",
             [this] {
                 return Keep<TdmlSettleBill_D>([this](TdmlSettleBill_D& dm) {
                     // One service S001 and one G001 as goods.
                     return WalkInBill(dm, QStringLiteral("苏A12345"), {QStringLiteral("S001")},
                                       {{QStringLiteral("G001"), 1}});
                 });
             },
             [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                 // A kept module is used as is. Otherwise OpenBill loads the bill into a new one.
                 auto dm = Opened<TdmlSettleBill_D>(kept, [id](TdmlSettleBill_D& m) { m.OpenBill(id); });
                 return Hold<TdmlSettleBill_D>(dm, QStringLiteral("BillID"), id, a, [](TdmlSettleBill_D& m) {
                     // 修改, then a goods line of 90 more.
                     m.qryClientData->edit();
                     m.qryClientData->setValue("Memo", QStringLiteral("A 改过"));
                     m.cdsInv->append();
                     m.cdsInv->setValue("InvCode", QStringLiteral("G003"));
                     m.cdsInv->setValue("AMount", 1);
                     m.cdsInv->post();
                 });
             },
             [this](db::Connection& b, qint64 id) {
                 // B pays the bill in cash. Afterwards BillState reads 收讫.
                 ExpectDone(PaySettleBill(b, settleUser, id, Cash(290), false, now));
             },
             {},
             settleLines,
             QStringLiteral("BillID")},
            "BillState", "收讫"));
        kinds.push_back(
            posts({"card bill",
                   [this] {
                       return Keep<TdmlVipCardSettleBill_D>([this](TdmlVipCardSettleBill_D& dm) {
                           // A card bill on V0001, the card SetUp sold, with service S002.
                           return CardBill(dm, QStringLiteral("V0001"), {QStringLiteral("S002")});
                       });
                   },
                   [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                       return HoldBill(Opened<TdmlVipCardSettleBill_D>(
                                           kept, [id](TdmlVipCardSettleBill_D& m) { m.OpenBill(id); }),
                                       QStringLiteral("BillID"), id, a);
                   },
                   [this](db::Connection& b, qint64 id) {
                       // Cash(0) is passed to this payment. BillState then reads 收讫 as for the
                       // walk-in bill.
                       ExpectDone(
                           PayVipCardSettleBill(b, settleUser, id, Cash(0), false, TCardWindow::Editor, now));
                   },
                   {},
                   settleLines,
                   QStringLiteral("BillID")},
                  "BillState", "收讫"));
        kinds.push_back(posts(
            {"VIP card",
             [this] {
                 // The card editor reads the card again after its save.
                 return Written{
                     NewCard(QStringLiteral("V%1").arg(++cards, 4, 10, QLatin1Char('0')), false).CardID,
                     nullptr};
             },
             [this](qint64 id, Action a, const std::shared_ptr<QObject>&) {
                 // The card editor holds the card as it read it.
                 auto c = std::make_shared<TVipCard>(LoadVipCard(conn(), kComp, id).value_or(TVipCard{}));
                 // The change is made on A's copy before B's step runs, as an editor that already
                 // holds the card would.
                 c->Memo = QStringLiteral("A 改过");
                 const QVector<TVipCardItem> items = LoadVipCardItems(conn(), kComp, id);
                 Loaded loaded;
                 // Saves or deletes from the copy held since load. kept is ignored, since this
                 // kind's Written editor is always null.
                 loaded.write = [this, c, items, a] {
                     const TPostingOutcome out = a == Action::Save
                                                     ? SaveVipCard(conn(), cardUser, *c, items, false, false)
                                                     : DeleteVipCard(conn(), cardUser, c->CardID);
                     // The posting's message is A's answer when it does not go through.
                     return out.Done ? QString() : out.Message;
                 };
                 // The copy is never dropped or cleared, so A's change always stays.
                 loaded.pending = [] { return true; };
                 return loaded;
             },
             [this](db::Connection& b, qint64 id) {
                 // The same Cash(500) payment that NewCard makes when it pays, here from B.
                 ExpectDone(PostCardPayment(b, cardUser, {}, id, Cash(500), now));
             },
             {},
             {QStringLiteral("VipCardItem"), QStringLiteral("VipCard")},
             QStringLiteral("CardID"),
             CardChangedText(),
             // The card's posting locks the card and checks its state again before it writes.
             [](Meanwhile m, Action a) {
                 // A card B deleted is reported as missing. A card paid meanwhile gets the state
                 // refusal for save or delete.
                 if (m == Meanwhile::Deleted)
                     return QStringLiteral("会员卡不存在！");
                 return a == Action::Save ? QStringLiteral("该记录不是【在制】状态，不允许修改！")
                                          : QStringLiteral("该记录不是【在制】状态，不允许删除！");
             }},
            "CardState", "收讫"));
        // Built by name so memoColumn can be set before posts copies it.
        Kind appointment{
            "appointment",
            [this] {
                return Keep<TdmlBespeaks_D>(
                    [this](TdmlBespeaks_D& dm) { return BookAppointment(dm, QStringLiteral("苏A12345")); });
            },
            [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                auto dm = Opened<TdmlBespeaks_D>(kept, [this](TdmlBespeaks_D& m) {
                    // Opens today's appointments of the shop, among which the new one is located
                    // by BespeaksID.
                    m.LoginDeptID = kShop;
                    m.Open(todayOnly(), true);
                });
                return Hold<TdmlBespeaks_D>(dm, QStringLiteral("BespeaksID"), id, a, [](TdmlBespeaks_D& m) {
                    m.qryClientData->edit();
                    m.qryClientData->setValue("OtherServiceName", QStringLiteral("A 改过"));
                });
            },
            {},
            [this](db::Connection& b, qint64 id) {
                // B marks the appointment worked for a settle bill. Afterwards OrderState reads
                // 已施工.
                EXPECT_TRUE(MarkBespeakWorked(b, bespeakUser, id, TBespeakAction::SettleBill).Done);
            },
            {QStringLiteral("Bespeaks")},
            QStringLiteral("BespeaksID"),
            BespeakChangedText(),
            [](Meanwhile m, Action a) {
                // The expected refusal text. It comes from the bespeak rules' own texts, with 已施工
                // as the state.
                return m == Meanwhile::Deleted
                           ? BespeakMissingText()
                           : BespeakActionRefusal(a == Action::Save ? TBespeakAction::Edit
                                                                    : TBespeakAction::Delete,
                                                  QStringLiteral("已施工"));
            }};
        // This kind's change goes into OtherServiceName, so the third test reads that column back.
        appointment.memoColumn = QStringLiteral("OtherServiceName");
        kinds.push_back(posts(appointment, "OrderState", "已施工"));
        // A visit has no paid or posted step, so the first test runs only B's delete for it and
        // the third test skips Post.
        Kind visit{"visit",
                   [this] {
                       return Keep<TdmlClientVisit_D>([this](TdmlClientVisit_D& dm) {
                           dm.SetConnection(&conn());
                           dm.Open(todayOnly(), {});
                           dm.qryClientData->append();
                           // LookupPhone with the client's phone, before the content is set and
                           // the visit saved.
                           dm.LookupPhone(QStringLiteral("13900139000"));
                           dm.qryClientData->setValue("CVVisitContent", QStringLiteral("满意"));
                           EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
                           return dm.qryClientData->value("CVID").toLongLong();
                       });
                   },
                   [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                       auto dm = Opened<TdmlClientVisit_D>(
                           kept, [this](TdmlClientVisit_D& m) { m.Open(todayOnly(), {}); });
                       return Hold<TdmlClientVisit_D>(
                           dm, QStringLiteral("CVID"), id, a, [](TdmlClientVisit_D& m) {
                               m.qryClientData->edit();
                               m.qryClientData->setValue("CVProcessResult", QStringLiteral("A 改过"));
                           });
                   },
                   {},
                   {},
                   {QStringLiteral("ClientVisit")},
                   QStringLiteral("CVID")};
        // This kind's change goes into CVProcessResult, so the third test reads that column back.
        visit.memoColumn = QStringLiteral("CVProcessResult");
        kinds.push_back(visit);
        kinds.push_back(posts(
            {"work order",
             [this] {
                 // The work order needs a bill. This one, with service S003, is written through
                 // WalkInBill's own module.
                 const qint64 bill = WalkInBill(QStringLiteral("苏A12345"), {QStringLiteral("S003")}, {});
                 return Keep<TdmlWorkOrder_D>([this, bill](TdmlWorkOrder_D& dm) {
                     // The order is tied to the bill's first SettleService line, with W002 and
                     // P001.
                     return WorkOrderFor(dm, bill, FirstLine("SettleService", bill), QStringLiteral("W002"),
                                         QStringLiteral("P001"));
                 });
             },
             [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                 return HoldBill(Opened<TdmlWorkOrder_D>(kept, [id](TdmlWorkOrder_D& m) { m.OpenOrder(id); }),
                                 QStringLiteral("OrderID"), id, a);
             },
             {},
             [this](db::Connection& b, qint64 id) {
                 // B confirms the order. Afterwards IsCensor reads Y.
                 ExpectDone(ConfirmWorkOrder(b, settleUser, id, false, now));
             },
             {QStringLiteral("WorkOrderItem"), QStringLiteral("WorkOrder")},
             QStringLiteral("OrderID")},
            "IsCensor", "Y"));
        kinds.push_back(posts(
            {"requisition",
             [this] {
                 // Like the work order, the requisition hangs off a fresh bill's first service
                 // line.
                 const qint64 bill = WalkInBill(QStringLiteral("苏A12345"), {QStringLiteral("S003")}, {});
                 return Keep<TdmlStoreRequisition_D>([this, bill](TdmlStoreRequisition_D& dm) {
                     // The requisition asks for one G002.
                     return RequisitionFor(dm, bill, FirstLine("SettleService", bill), QStringLiteral("G002"),
                                           1);
                 });
             },
             [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                 return HoldBill(Opened<TdmlStoreRequisition_D>(
                                     kept, [id](TdmlStoreRequisition_D& m) { m.OpenRequisition(id); }),
                                 QStringLiteral("StockOrderID"), id, a);
             },
             {},
             [this](db::Connection& b, qint64 id) { ExpectDone(IssueRequisition(b, settleUser, id, now)); },
             {QStringLiteral("StockOrderItem"), QStringLiteral("StockOrder")},
             QStringLiteral("StockOrderID")},
            "State", "入帐"));
        kinds.push_back(
            posts({"points redemption",
                   [this] {
                       return Keep<TdmlRedeemOrder_D>([this](TdmlRedeemOrder_D& dm) {
                           dm.SetConnection(&conn());
                           dm.Query();
                           dm.qryClientData->append();
                           // Only the card number V0001 is set before the save.
                           dm.qryClientData->setValue("CardNumber", QStringLiteral("V0001"));
                           EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
                           return dm.qryClientData->value("OrderID").toLongLong();
                       });
                   },
                   [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                       return HoldBill(
                           Opened<TdmlRedeemOrder_D>(
                               kept,
                               [id](TdmlRedeemOrder_D& m) {
                                   m.Query(QStringLiteral("h.OrderID = :ID"), {{QStringLiteral("ID"), id}});
                               }),
                           QStringLiteral("OrderID"), id, a);
                   },
                   {},
                   [this](db::Connection& b, qint64 id) { ExpectDone(PostRedemption(b, cardUser, id, now)); },
                   {QStringLiteral("RedeemOrder"), QStringLiteral("IntegralOrder")},
                   QStringLiteral("OrderID")},
                  "OrderState", "入帐"));
        // Each type makes a separate kind, differing only in the type and its columns.
        for (const char* type : {"期初库存", "其它入库", "其它出库", "调拨出库", "库存调价", "库存盘点"})
            kinds.push_back(StockKind(type));
        for (const char* type : {"费用支出", "其它支出", "其它收入"})
            kinds.push_back(ExpenseKind(type));
        // A cash-settled receipt. B's payment leaves State at 付讫.
        kinds.push_back(TradeKind<TdmlPurchase_D>(
            "purchase receipt", Supplied(QStringLiteral("现款结算")), "RKAmount", 2,
            [this](db::Connection& b, qint64 id) {
                ExpectDone(PayPurchaseReceipt(b, kComp, id, kManager, now, Paying(80, "应付付款")));
            },
            {}, QStringLiteral("State"), QStringLiteral("付讫")));
        kinds.push_back(TradeKind<TdmlPurchase_D>(
            "purchase receipt on account", Supplied({}), "RKAmount", 2,
            [this](db::Connection& b, qint64 id) {
                // On account, B's step is a prepayment of 30, which the header shows in SettleSum.
                ExpectDone(PrepayPurchaseBill(b, kComp, id, kManager, now, Paying(30, "预付款")));
            },
            {}, QStringLiteral("SettleSum"), QStringLiteral("30")));
        // A return carries -2 in RKAmount and is paid back with -80.
        kinds.push_back(TradeKind<TdmlPurchaseReturn_D>(
            "purchase return", Supplied(QStringLiteral("现款结算")), "RKAmount", -2,
            [this](db::Connection& b, qint64 id) {
                ExpectDone(PayPurchaseReturn(b, kComp, id, kManager, now, Paying(-80, "应付付款")));
            },
            {}, QStringLiteral("State"), QStringLiteral("付讫")));
        kinds.push_back(TradeKind<TdmlSales_D>(
            "sale", [this](db::ClientDataSet& h) { h.setValue("ClientID", client); }, "CKAmount", 2,
            [this](db::Connection& b, qint64 id) {
                // Posted on account. State then reads 入帐.
                ExpectDone(PostSalesBill(b, kComp, id, kManager, now, OnAccount()));
            },
            {}, QStringLiteral("State"), QStringLiteral("入帐")));
        Kind commission{
            "commission order",
            [this] {
                return Keep<TdmlMaintainProxy_D>([this](TdmlMaintainProxy_D& dm) {
                    dm.SetConnection(&conn());
                    // A filter that no row meets opens the module empty, ready for the append
                    // below.
                    dm.OpenOrders(QStringLiteral(" AND 1 <> 1"), {});
                    dm.qryClientData->append();
                    // Fills the header from the vehicle's ID, number, client name and source.
                    dm.TakeVehicle(
                        {{QStringLiteral("VehicleID"), value("SELECT VehicleID FROM Vehicle WHERE CompID = "
                                                             ":C AND VehicleNumber = '苏B54321'")
                                                           .toString()},
                         {QStringLiteral("VehicleNumber"), QStringLiteral("苏B54321")},
                         {QStringLiteral("ClientName"), QStringLiteral("李女士")},
                         {QStringLiteral("ClientSource"), QStringLiteral("朋友介绍")}});
                    dm.qryClientData->setValue("IntakePDeptID", kShop);
                    dm.qryClientData->setValue("IntakePPersonID", QStringLiteral("P001"));
                    dm.qryClientDetail->append();
                    // One service line, S001.
                    dm.qryClientDetail->setValue("IntakePSServiceID", QStringLiteral("S001"));
                    dm.qryClientDetail->post();
                    EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
                    return dm.qryClientData->value("IntakePID").toLongLong();
                });
            },
            [this](qint64 id, Action a, const std::shared_ptr<QObject>& kept) {
                auto dm = Opened<TdmlMaintainProxy_D>(kept, [id](TdmlMaintainProxy_D& m) {
                    // Opens only the order with this IntakePID.
                    m.OpenOrders(QStringLiteral(" AND h.IntakePID = :ID"), {{QStringLiteral("ID"), id}});
                });
                return Hold<TdmlMaintainProxy_D>(
                    dm, QStringLiteral("IntakePID"), id, a, [](TdmlMaintainProxy_D& m) {
                        m.qryClientData->edit();
                        m.qryClientData->setValue("IntakePMemo", QStringLiteral("A 改过"));
                    });
            },
            {},
            {},
            {QStringLiteral("IntakePService"), QStringLiteral("IntakePInventory"),
             QStringLiteral("IntakePOther"), QStringLiteral("IntakeProxy")},
            QStringLiteral("IntakePID")};
        // This kind's change goes into IntakePMemo, so the third test reads that column back.
        commission.memoColumn = QStringLiteral("IntakePMemo");
        kinds.push_back(commission);
        return kinds;
    }

    // The column of one of the kind's tables that names the document.
    static QString KeyOf(const Kind& kind, const QString& table) {
        // For example, a walk-in bill's SettleService rows use BillID, and a redemption's
        // RedeemOrder rows fall through to the kind's OrderID.
        return table == QStringLiteral("VipCardItem")       ? QStringLiteral("CardID")
               : table.startsWith(QStringLiteral("Settle")) ? QStringLiteral("BillID")
               : table == QStringLiteral("IntakePService") || table == QStringLiteral("IntakePInventory") ||
                       table == QStringLiteral("IntakePOther")
                   ? QStringLiteral("IntakePID")
                   : kind.keyColumn;
    }
    // B deletes the document with its lines.
    void Delete(db::Connection& b, const Kind& kind, qint64 id) {
        // Runs on B's connection in the order of kind.tables: lines first, the header last.
        for (const QString& table : kind.tables)
            Query(b, QStringLiteral("DELETE FROM %1 WHERE CompID = :C AND %2 = :ID")
                         .arg(table, KeyOf(kind, table)))
                .bind("C", kComp)
                .bind("ID", id)
                .exec();
    }
    // A column of the document's header as the database holds it, as text.
    QString Stored(const Kind& kind, const QString& column, qint64 id) {
        // The header is the last of kind.tables.
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = :C AND %3 = :ID")
                         .arg(column, kind.tables.back(), kind.keyColumn),
                     {{"ID", id}})
            .toString();
    }
    // The rows of the document in one of its tables.
    int Rows(const Kind& kind, const QString& table, qint64 id) {
        // Used by the third test to confirm that a delete left no rows in any of the kind's
        // tables.
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = :C AND %2 = :ID")
                         .arg(table, KeyOf(kind, table)),
                     {{"ID", id}})
            .toInt();
    }

    TBespeakUser bespeakUser;
    qint64 supplier = 0;
    qint64 client = 0;
    qint64 branchDepot = 0;
    qint64 card = 0;
    // Starts at 1 because SetUp's card is V0001. Each VIP card make raises it first.
    int cards = 1;
};

TEST_P(DocumentGuardTest, ASaveOrDeleteOfADocumentChangedOnAnotherDesktopIsRefusedAndWritesNothing) {
    // B's connection, separate from the fixture's connection, which stands for A.
    std::unique_ptr<db::Connection> desktopB = AnotherDesktop();
    for (const Kind& kind : Kinds()) {
        for (const Meanwhile meanwhile : {Meanwhile::Paid, Meanwhile::Posted, Meanwhile::Deleted}) {
            // Deleted always has a step, built from Delete. kind stays valid because the range-for
            // keeps Kinds()'s vector alive for the loop.
            const Step step = meanwhile == Meanwhile::Paid ? kind.paid
                              : meanwhile == Meanwhile::Posted
                                  ? kind.posted
                                  : Step([&](db::Connection& b, qint64 id) { Delete(b, kind, id); });
            // Skips cases the kind cannot reach, such as Paid for any kind without a payment.
            if (!step)
                continue;
            for (const Action action : {Action::Save, Action::Delete}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + name(meanwhile) + ", " +
                             (action == Action::Save ? "save" : "delete"));
                // A new document for each combination, so an earlier write or delete cannot affect
                // this one.
                const qint64 id = kind.make().id;
                ASSERT_NE(id, 0);
                // No kept module: A opens the document anew, and for a save starts its change,
                // before B acts.
                const Loaded a = kind.load(id, action, nullptr);
                step(*desktopB, id);
                // Taken after B's step, so the comparison below covers only what A's write did.
                const testsupport::DatabaseSnapshot before(conn());
                EXPECT_EQ(a.write(),
                          kind.refusedBefore ? kind.refusedBefore(meanwhile, action) : kind.refusal);
                // A refused write must leave the database exactly as it was after B's step.
                EXPECT_EQ(testsupport::DatabaseSnapshot(conn()).differences(before), QStringList());
                EXPECT_TRUE(a.pending());
                // The refusal must not leave a transaction open on A's connection.
                EXPECT_FALSE(conn().inTransaction());
            }
        }
    }
}

// The guard holds what the editor last loaded or saved: a document nobody else touched is saved
// twice from the same editor, then deleted.
TEST_P(DocumentGuardTest, AnUntouchedDocumentIsSavedAgainAndDeleted) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const qint64 id = kind.make().id;
        ASSERT_NE(id, 0);
        // Loaded fresh, so the guard holds what this module read.
        Loaded a = kind.load(id, Action::Save, nullptr);
        EXPECT_EQ(a.write(), QString());
        // Goes through a second time because the guard now holds what the first save wrote.
        EXPECT_EQ(a.write(), QString());
        // The Save Loaded is replaced, dropping its module.
        a = kind.load(id, Action::Delete, nullptr);
        EXPECT_EQ(a.write(), QString());
        // Only the header table is counted here. The third test checks every table.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = :C AND %2 = :ID")
                            .arg(kind.tables.back(), kind.keyColumn),
                        {{"ID", id}})
                      .toInt(),
                  0);
    }
}

// Nobody else about: the editor that wrote a new document (新增, 保存) holds what the database holds for
// it, columns the database filled included, so it saves a change at once and again, deletes it, or
// runs the kind's first posting, with nothing read again in between.
TEST_P(DocumentGuardTest, TheEditorThatSavedANewDocumentChangesDeletesOrPostsItAtOnce) {
    for (const Kind& kind : Kinds()) {
        // The first posting is the payment where the kind has one, else its posting.
        const Step posting = kind.paid ? kind.paid : kind.posted;
        for (const Flow flow : {Flow::ChangeAndSave, Flow::Delete, Flow::Post}) {
            if (flow == Flow::Post && !posting)
                continue;
            SCOPED_TRACE(std::string(kind.name) + (flow == Flow::ChangeAndSave ? ", 修改 and 保存"
                                                   : flow == Flow::Delete      ? ", 删除"
                                                                               : ", first posting"));
            const Written w = kind.make();
            ASSERT_NE(w.id, 0);
            if (flow == Flow::ChangeAndSave) {
                // w.editor is passed as kept, so the change is made in the module that wrote the
                // document.
                const Loaded a = kind.load(w.id, Action::Save, w.editor);
                EXPECT_EQ(a.write(), QString());
                EXPECT_EQ(Stored(kind, kind.memoColumn, w.id), QStringLiteral("A 改过"));
                // Skipped for the VIP card, whose pending is always true.
                if (w.editor)
                    EXPECT_FALSE(a.pending()) << "the saved row counts as unchanged";
                EXPECT_EQ(a.write(), QString()) << "changed and saved again";
            } else if (flow == Flow::Delete) {
                const Loaded a = kind.load(w.id, Action::Delete, w.editor);
                EXPECT_EQ(a.write(), QString());
                for (const QString& table : kind.tables)
                    EXPECT_EQ(Rows(kind, table, w.id), 0) << table.toStdString();
            } else {
                // The posting runs on A's own connection, for the document its editor shows.
                posting(conn(), w.id);
                EXPECT_EQ(Stored(kind, kind.postedColumn, w.id), kind.postedValue);
            }
            EXPECT_FALSE(conn().inTransaction());
        }
    }
}

// Every test runs once for each engine in testsupport::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentGuardTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
