// The module's registration, and its windows offscreen: the receipt and refund dialogs, the row
// menu, and the walk-in list whose cells and row menu run the embedded editor's postings.
#include "AssemblyUtils.h"
#include "ControlFit.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DateBox.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "LoopbackHttpServer.h"
#include "NumberBox.h"
#include "PdfText.h"
#include "ReportEngine.h"
#include "ReportLinks.h"
#include "SettleBillPrinting.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdlgBill_OptionMenu.h"
#include "TdlgInsertVehicle.h"
#include "TdlgReturnPayMent.h"
#include "TdlgRowSelector.h"
#include "TdlgSellBillSelect.h"
#include "TdlgSettleBill_Payment.h"
#include "TdlgSuperStock.h"
#include "TdlgVehicleSelector.h"
#include "TdmlReceipts_D.h"
#include "TdmlSettleBill_D.h"
#include "TdmlStoreRequisition_D.h"
#include "TdmlVipCardSettleBill_D.h"
#include "TdmlWorkOrder_D.h"
#include "TfrmCX_Business.h"
#include "TfrmCX_SettleBill.h"
#include "TfrmReceipts.h"
#include "TfrmSettleBill.h"
#include "TfrmSettleBill_Edit.h"
#include "TfrmStoreRequisition_Edit.h"
#include "TfrmVipCardSettleBill.h"
#include "TfrmVipCardSettleBill_Edit.h"
#include "TfrmWorkOrder_Edit.h"
#include "VoucherUtils.h"
#include "WeChatSettingsScope.h"
#include "WindowLayoutCheck.h"
#include "WorkshopFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Loads the module library from the path the build defines, resolves its exported GetAssembly and
// calls it twice. Both calls must return the same pointer, so the registration is built once and
// then reused. The table it must hold has fourteen modules with IDs 40000 to 40013. The first is a
// 'C' entry with parent 0 and no form class, and each later one is an 'F' entry under 40000. The
// test checks that the modules with IDs 40001 to 40003 each carry a form class.
TEST(AtelierRegistration, RegistersTheFunctionTableOnce) {
    QLibrary library(QStringLiteral(VT_ATELIER_MODULE));
    // ASSERT stops the test here because nothing after this line can run without the library. The
    // streamed error string shows why a wrong path or a failed load went wrong.
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // The cast must match the exported signature exactly: a function with no arguments that
    // returns TAssembly*. resolve gives null when no such symbol is exported, and the next
    // assertion catches that case.
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    ASSERT_TRUE(getAssembly);
    TAssembly* a = getAssembly();
    EXPECT_EQ(a, getAssembly());
    EXPECT_EQ(QStringLiteral("ATELIER"), a->ID);
    EXPECT_EQ(QStringLiteral("装饰管理"), a->Caption);
    // Captions are listed in module order, so index i pairs with ID 40000 + i. For example, the
    // module with ID 40002 must carry the third caption, 消费结算, and the receipts test later expects
    // a bill number to open that module.
    const char* captions[] = {"装饰管理",     "消费结算(散客)",  "消费结算",         "结算收款",
                              "施工单",       "营业报表",        "销售项目汇总分析", "销售商品汇总分析",
                              "销售提成分析", "施工提成分析",    "营业额日报表",     "施工台帐统计",
                              "销售台帐报表", "材料使用次数统计"};
    // This is an ASSERT and not an EXPECT because the loop below indexes Modules by position up to
    // 13. A shorter list would otherwise be read past its end.
    ASSERT_EQ(14u, a->Modules.size());
    for (int i = 0; i < 14; ++i) {
        const TAssemblyModule& m = *a->Modules[size_t(i)];
        EXPECT_EQ(40000 + i, m.ID);
        // Only index 0 is a root, with parent 0 and kind 'C'. The other thirteen hang directly
        // under it with parent 40000 and kind 'F', so the tree is exactly one level deep.
        EXPECT_EQ(i == 0 ? 0 : 40000, m.ParentID);
        EXPECT_EQ(i == 0 ? QLatin1Char('C') : QLatin1Char('F'), m.Kind);
        EXPECT_EQ(QString::fromUtf8(captions[i]), m.Caption);
    }
    // The root entry is a container and opens no window, so its form class is null. FindModule is
    // dereferenced directly, which relies on the four IDs being present, as the loop above has
    // just shown.
    EXPECT_EQ(nullptr, a->FindModule(40000)->FormClass);
    EXPECT_NE(nullptr, a->FindModule(40001)->FormClass);
    EXPECT_NE(nullptr, a->FindModule(40002)->FormClass);
    EXPECT_NE(nullptr, a->FindModule(40003)->FormClass);
}

// This fixture points the module's shared assembly globals at the test database and installs a
// fake shell. Every window created in a test reads its connection, company, user and shell values
// through these. It also offers helpers that open a settle-bill editor already on a new bill. The
// suites are instantiated once per database engine at the end of the file.
class WorkshopWindows : public WorkshopFixture {
public:
    void SetUp() override {
        // The base fixture runs first, so conn() is open before it is handed to the assembly
        // global that every window created afterwards reads.
        WorkshopFixture::SetUp();
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        // The adviser test later expects P01 as the PersonID that a freshly filled bill starts
        // with, and then moves the bill to P02.
        GetAssembly()->UserID = QStringLiteral("P01");
        GetAssembly()->UserName = QStringLiteral("李四");
        // These are the values the shell answers when a window asks for them: manager rights, the
        // shop D01 that the filled bills use, and the current time, written with
        // kShellDateTimeFormat.
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("D01"));
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        SetShellWindow(&shell);
        // These are two entries of the customer payment-type dictionary. The receipt dialog's
        // pay-type boxes list them, which is why 现金 comes preselected in the first box and 微信 can
        // be chosen in the second box in the receipt test.
        run(QStringLiteral(
                "INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
                "(:C, 1, '客户付款方式', '现金', 1, 'N'), (:C, 2, '客户付款方式', '微信', 2, 'N')"),
            {{QStringLiteral("C"), kComp}});
    }
    void TearDown() override {
        // Pending events are run first, while the shell window and connection are still set. The
        // globals are then cleared in the reverse order of SetUp, and only then does the base
        // fixture tear down the database.
        QApplication::processEvents();
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }
    // An editor of the kind on a new bill, shown and active; the editor owns its module.
    template <class Editor, class Module> std::pair<Editor*, Module*> newBill() {
        // The caller receives the raw pointer and must delete the editor, either with delete or
        // through a unique_ptr as most tests do. The module goes with it.
        auto* editor = new Editor;
        // Rights are passed as JSON. Only insert and edit are granted here, which is enough for 新增
        // and 保存.
        editor->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                                   QStringLiteral("{}"));
        // The module is constructed with the editor as its QObject parent. Deleting the editor
        // therefore deletes the module too, so no test ever deletes a module itself.
        auto* dm = new Module(editor);
        editor->SetDataModule(dm);
        // The order is the one every editor in this file follows: attach the module, open it on no
        // bill, then Initialise. btnNewClick then starts the new bill in the already initialised
        // editor.
        dm->OpenNone();
        editor->Initialise();
        // Showing and activating the editor lets focus-dependent behaviour run as it does for a
        // clerk: a box losing focus, cells left open, modal pickers.
        editor->show();
        editor->activateWindow();
        editor->btnNewClick();
        return {editor, dm};
    }
    // A new card bill or a new walk-in bill, seen through the walk-in bases both derive from.
    std::pair<TfrmSettleBill_Edit*, TdmlSettleBill_D*> newBillOfKind(bool card) {
        // Both branches return pointers to the derived types. These convert into the pair of
        // walk-in base pointers, so card-specific members must be reached through qobject_cast or
        // by calling newBill with the card types.
        if (card)
            return newBill<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>();
        return newBill<TfrmSettleBill_Edit, TdmlSettleBill_D>();
    }
    // A new bill of the kind with its header filled: the card V001 (seedCards) or the walk-in vehicle
    // 京A12345, both shops D01.
    std::pair<TfrmSettleBill_Edit*, TdmlSettleBill_D*> newFilledBill(bool card) {
        // Only the field that identifies the customer differs by kind: the card number for a card
        // bill, the plate for a walk-in bill. Both kinds get the same selling and settling shop,
        // which every save in these tests also sets before 保存.
        auto bill = newBillOfKind(card);
        db::ClientDataSet& head = *bill.second->qryClientData;
        if (card)
            head.setValue(QStringLiteral("CardNumber"), QStringLiteral("V001"));
        else
            head.setValue(QStringLiteral("VehicleNumber"), QStringLiteral("京A12345"));
        head.setValue(QStringLiteral("SellDeptID"), QStringLiteral("D01"));
        head.setValue(QStringLiteral("SettleDeptID"), QStringLiteral("D01"));
        return bill;
    }
    // The fake shell every window of a test talks to. values answers the window's queries, and
    // opened records each window the code asks the shell to open, as an ID paired with a JSON
    // parameter string.
    FakeClientShell shell;
};

TEST_P(WorkshopWindows, ReceiptDialogComparesInCentsAndKnowsItsCases) {
    // One receipt dialog is walked through its checks with 0.3 to collect. The amounts 0.1 and 0.2
    // must be accepted even though 0.1 + 0.2 is 0.30000000000000004 in doubles, because the dialog
    // compares whole cents: 30 against 30. The amounts 0.1 and 0.1 give 20 cents and are refused.
    // The test then covers an on-account dialog, a prepayment on account, and a dialog rejected
    // without confirming.
    TdlgSettleBill_Payment cash(&conn(), kComp);
    cash.SetSettleStyle(QStringLiteral("现款结算"));
    cash.SetPaidMoney(0.3);
    EXPECT_EQ(QStringLiteral("现金"), cash.cbxPayType1->currentText());
    cash.edtMoney1->setValue(0.1);
    cash.edtMoney2->setValue(0.2);
    // An amount in the second row without a pay type is reported before the totals are compared.
    // CheckEntries returns the message text, and an empty string means every entry passed.
    EXPECT_EQ(QStringLiteral("【付款方式2】不可以为空！"), cash.CheckEntries());
    cash.cbxPayType2->setCurrentText(QStringLiteral("微信"));
    EXPECT_EQ(QString(), cash.CheckEntries());
    cash.edtMoney2->setValue(0.1);
    EXPECT_EQ(QStringLiteral("【付款合计】必须与【实收合计】相等！"), cash.CheckEntries());
    cash.edtMoney2->setValue(0.2);
    // A cash settlement confirms and is booked under 应收收款. Total() adds both rows, and
    // EXPECT_DOUBLE_EQ tolerates the 0.1 + 0.2 rounding.
    cash.btnOKClick();
    const TPaymentInfo paid = cash.Result();
    EXPECT_TRUE(paid.Confirmed);
    EXPECT_EQ(QStringLiteral("应收收款"), paid.AccountType);
    EXPECT_DOUBLE_EQ(0.3, paid.Total());

    TdlgSettleBill_Payment credit(&conn(), kComp);
    // On account nothing is collected now: the information label says so, the amount box is
    // read-only, no pay type is recorded and the total is 0, even though 100 was set as the paid
    // money.
    credit.SetSettleStyle(QStringLiteral("挂帐结算"));
    credit.SetPaidMoney(100);
    EXPECT_EQ(QStringLiteral("挂帐结算，直接确认即可！"), credit.lblInfo->text());
    EXPECT_TRUE(credit.edtMoney1->isReadOnly());
    credit.btnOKClick();
    EXPECT_EQ(QString(), credit.Result().PayType1);
    EXPECT_DOUBLE_EQ(0, credit.Result().Total());

    TdlgSettleBill_Payment pre(&conn(), kComp);
    pre.SetSettleStyle(QStringLiteral("挂帐结算"));
    // A prepayment makes the amount box editable again on an on-account bill and preselects the
    // first dictionary pay type. Its result is booked as 预收款 instead of 应收收款.
    pre.SetPrePayment(true);
    EXPECT_FALSE(pre.edtMoney1->isReadOnly());
    EXPECT_EQ(QStringLiteral("现金"), pre.cbxPayType1->currentText());
    pre.edtMoney1->setValue(40);
    pre.btnOKClick();
    EXPECT_EQ(QStringLiteral("预收款"), pre.Result().AccountType);

    TdlgSettleBill_Payment given(&conn(), kComp);
    // The dialog is rejected with no setup at all. Result() is still readable afterwards,
    // unconfirmed and with a total of 0, so a caller may read it after any kind of close.
    given.reject();
    EXPECT_FALSE(given.Result().Confirmed);
    EXPECT_EQ(0, given.Result().Total());
}

TEST_P(WorkshopWindows, ReceiptDialogShowsTheCardDeductionToTheCent) {
    const struct {
        bool amountCard;
        double deduction;
        const char* info;
    } cases[] = {
        {true, 12345.67, "扣除金额卡12345.67元"}, // six significant digits would cut the cent
        {true, 1234567.8, "扣除金额卡1234567.80元"}, {true, 100, "扣除金额卡100.00元"},
        {true, 0.1 + 0.2, "扣除金额卡0.30元"},       {false, 80, "项目卡消费"},
    };
    // Each case builds a fresh dialog and calls the setters in one fixed order: style, deduction,
    // card bill, card kind. A stored-value card always shows two decimals: 1234567.8 gains a
    // trailing zero, 100 becomes 100.00, and 0.1 + 0.2 prints 0.30. An item card shows a fixed
    // text instead of an amount. The amount box is read-only in every case because the card pays.
    for (const auto& c : cases) {
        TdlgSettleBill_Payment card(&conn(), kComp);
        card.SetSettleStyle(QStringLiteral("现款结算"));
        card.SetCardDeduction(c.deduction);
        card.SetCardBill(true);
        card.SetAmountCard(c.amountCard);
        EXPECT_EQ(QString::fromUtf8(c.info), card.lblInfo->text()) << c.info;
        EXPECT_TRUE(card.edtMoney1->isReadOnly()) << c.info;
    }
}

TEST_P(WorkshopWindows, RefundDialogChoosesBetweenRefundAndWriteOff) {
    // A cross-month bill with goods and a prepayment opens on 冲销. 退款 starts unticked and the
    // refund options are disabled.
    TdlgReturnPayMent dialog;
    dialog.HasGoods = true;
    dialog.HasPrePayment = true;
    dialog.CrossMonth = true;
    dialog.show();
    EXPECT_TRUE(dialog.chkChargeOff->isChecked());
    EXPECT_FALSE(dialog.chkRPayMent->isChecked());
    EXPECT_FALSE(dialog.chkRInv->isEnabled());
    // Ticking 退款 clears 冲销 and enables the refund options, though they stay unticked.
    dialog.chkRPayMent->click();
    EXPECT_FALSE(dialog.chkChargeOff->isChecked());
    EXPECT_TRUE(dialog.chkRInv->isEnabled());
    // boxes gathers every message the code raises through the fixture. It is cleared right before
    // the call, so the count covers ConfirmChoice alone.
    boxes.clear();
    // With neither refund option ticked, three questions come up in a fixed order: the cross-month
    // question, then the goods question, then the prepayment question.
    EXPECT_TRUE(dialog.ConfirmChoice()); // every question answered yes
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(QStringLiteral("跨月单据，确定不需要冲销？"), boxes[0].text);
    EXPECT_EQ(QStringLiteral("存在出库商品，确定不需要退商品？"), boxes[1].text);
    EXPECT_EQ(QStringLiteral("存在预收款，确定不需要退预收款？"), boxes[2].text);
    // Unticking 退款 falls back to 冲销 and clears both options, so a later return to 退款 starts from
    // scratch.
    dialog.chkRPayMent->click();
    EXPECT_TRUE(dialog.chkChargeOff->isChecked());
    EXPECT_FALSE(dialog.chkRPayPart->isChecked());
    EXPECT_FALSE(dialog.chkRInv->isChecked());
    dialog.chkChargeOff->click(); // leaving 冲销 ticks 退款 and both options, the options locked
    EXPECT_TRUE(dialog.chkRPayMent->isChecked());
    EXPECT_TRUE(dialog.chkRPayPart->isChecked());
    EXPECT_TRUE(dialog.chkRInv->isChecked());
    EXPECT_FALSE(dialog.chkRPayPart->isEnabled());
    EXPECT_FALSE(dialog.chkRInv->isEnabled());
    boxes.clear();
    EXPECT_TRUE(dialog.ConfirmChoice());
    EXPECT_EQ(1u, boxes.size()) << "only the cross-month question: both options are ticked";
    // Ticking 冲销 again clears 退款 and both options together.
    dialog.chkChargeOff->click();
    EXPECT_FALSE(dialog.chkRPayMent->isChecked());
    EXPECT_FALSE(dialog.chkRPayPart->isChecked());
    EXPECT_FALSE(dialog.chkRInv->isChecked());
    dialog.chkChargeOff->setChecked(false); // a change acts as a click too
    EXPECT_TRUE(dialog.chkRPayMent->isChecked());
    // With neither operation ticked, ConfirmChoice returns false and its last box asks the clerk
    // to choose one.
    dialog.chkRPayMent->setChecked(false);
    boxes.clear();
    EXPECT_FALSE(dialog.ConfirmChoice());
    EXPECT_EQ(QStringLiteral("请选择一种操作方式！"), boxes.back().text);
}

TEST_P(WorkshopWindows, RefundDialogOfThisMonthOpensOnRefundWithItsOptionsFree) {
    // Without CrossMonth the dialog opens on 退款. Both options are visible, enabled and unticked,
    // and ticking one of them neither ticks 冲销 nor locks the other.
    TdlgReturnPayMent dialog;
    dialog.HasGoods = true;
    dialog.HasPrePayment = true;
    dialog.show();
    EXPECT_TRUE(dialog.chkRPayMent->isChecked());
    EXPECT_FALSE(dialog.chkChargeOff->isChecked());
    for (QCheckBox* option : {dialog.chkRPayPart, dialog.chkRInv}) {
        EXPECT_TRUE(option->isVisible());
        EXPECT_TRUE(option->isEnabled());
        EXPECT_FALSE(option->isChecked());
    }
    dialog.chkRInv->click();
    EXPECT_TRUE(dialog.chkRInv->isChecked());
    EXPECT_FALSE(dialog.chkChargeOff->isChecked());
    EXPECT_TRUE(dialog.chkRPayPart->isEnabled());
}

TEST_P(WorkshopWindows, RefundDialogDrawsTheBranchesOfItsOptionsOnly) {
    // Each refund option shown hangs under 退款 with its two lines, the trunk running without a gap;
    // nothing of an option not shown is left standing.
    struct Case {
        bool goods;
        bool prePayment;
        QStringList shown;
    };
    // Per the table, lin2, lin3 and chkRPayPart belong to the prepayment option, and lin4, lin5
    // and chkRInv belong to the goods option. lin1 is the stem, shown with either option. With no
    // option nothing of the tree shows.
    const Case cases[] = {
        {false, false, {}},
        {true, false, {"lin1", "lin4", "lin5", "chkRInv"}},
        {false, true, {"lin1", "lin2", "lin3", "chkRPayPart"}},
        {true, true, {"lin1", "lin2", "lin3", "chkRPayPart", "lin4", "lin5", "chkRInv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.join(' ').toStdString());
        TdlgReturnPayMent dialog;
        dialog.HasGoods = c.goods;
        dialog.HasPrePayment = c.prePayment;
        // Each combination of options must first give an empty fault list from LayoutFaults. Only
        // then are the seven widgets checked, each one by name, for whether it shows.
        EXPECT_EQ(testsupport::LayoutFaults(dialog), QStringList());
        for (const char* name : {"lin1", "lin2", "lin3", "lin4", "lin5", "chkRPayPart", "chkRInv"}) {
            auto* w = dialog.findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_EQ(w->isVisible(), c.shown.contains(QLatin1String(name))) << name;
        }
        // The trunk: the stem under 退款, then the piece of each option shown, end to end.
        QList<QFrame*> trunk{dialog.lin1};
        if (c.prePayment)
            trunk << dialog.lin2;
        if (c.goods)
            trunk << dialog.lin4;
        // The loop checks that the frames follow each other with no gap and no overlap.
        // QRect::bottom() is top + height - 1, so the next piece must start at bottom() + 1. For
        // example, a stem at top 50 and 20 high ends at 69, and the next piece must start at 70.
        // The check is skipped when the stem is hidden.
        for (qsizetype i = 1; i < trunk.size() && trunk[0]->isVisible(); ++i)
            EXPECT_EQ(trunk[i - 1]->geometry().bottom() + 1, trunk[i]->geometry().top()) << i;
        // When any option shows, the stem must start below the top of 退款's checkbox, so it hangs
        // under the checkbox rather than beside it.
        if (c.goods || c.prePayment) {
            EXPECT_GT(dialog.lin1->geometry().top(), dialog.chkRPayMent->geometry().top());
        }
    }
}

TEST_P(WorkshopWindows, RefundDialogStaysOpenWhenAQuestionIsAnsweredNo) {
    // Only the goods flag is set, and a custom answerer says no to every question. Clicking OK
    // must then ask only the goods question, leave the dialog visible and not accept it.
    TdlgReturnPayMent dialog;
    dialog.HasGoods = true;
    dialog.show();
    std::vector<QString> asked;
    const MessageAnswerer before = SetMessageAnswerer([&asked](const MessageRequest& r) {
        asked.push_back(r.text);
        return false;
    });
    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    // The previous answerer is restored right after the click, so the rest of the test and later
    // tests get the fixture's answerer back.
    SetMessageAnswerer(before);
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("存在出库商品，确定不需要退商品？")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
}

TEST_P(WorkshopWindows, RowMenuSendsTheCommandAfterClosing) {
    // The menu takes the plain widget as its parent. The connected lambda records each code and
    // checks, at the moment the signal is emitted, that the menu is already hidden.
    QWidget list;
    auto* menu = new TdlgBill_OptionMenu(&list);
    QList<int> sent;
    QObject::connect(menu, &TdlgBill_OptionMenu::RowCommand, &list, [&sent, menu](int code) {
        EXPECT_FALSE(menu->isVisible()); // closed before the list hears of it
        sent << code;
    });
    // PlaceUnder puts the menu one pixel up and left of the given point, so (100, 200) becomes
    // (99, 199). It also keeps 46 as the width of its left line.
    menu->PlaceUnder(QPoint(100, 200), 46);
    EXPECT_EQ(46, menu->LeftLineWidth());
    EXPECT_EQ(QPoint(99, 199), menu->pos());
    menu->show();
    // Click(4) must emit RowCommand exactly once with code 4.
    menu->Click(4);
    EXPECT_EQ(QList<int>{4}, sent);
}

TEST_P(WorkshopWindows, RowMenuDrawsItsEntriesInDarkBlueAndHoversInOneOfFourSchemes) {
    const QStringList schemes = {QStringLiteral("#ef8200/#ffffff"), QStringLiteral("#0595d6/#ffffff"),
                                 QStringLiteral("#a1d24d/#ffffff"), QStringLiteral("#e1ebff/#000000")};
    QSet<QString> drawn;
    // 64 menus are built. In each, the entry RzPanel7 is drawn in #283764 at rest, and an Enter
    // event switches its background to the menu's hover colour. The pair of hover colour and text
    // colour must be one of the four schemes above. Across the 64 menus, all four schemes must
    // come up at least once.
    for (int i = 0; i < 64; ++i) {
        TdlgBill_OptionMenu menu;
        auto* entry = menu.findChild<QLabel*>(QStringLiteral("RzPanel7"));
        ASSERT_NE(nullptr, entry);
        EXPECT_TRUE(entry->styleSheet().contains(QStringLiteral("color: #283764")))
            << entry->styleSheet().toStdString();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(entry, &enter);
        // The text colour is read back from the entry's style sheet: black when #000000 appears in
        // it, white otherwise. It is joined to the hover colour's name, for example
        // #e1ebff/#000000.
        const QString scheme =
            menu.HoverColor().name() + QLatin1Char('/') +
            (entry->styleSheet().contains(QStringLiteral("color: #000000")) ? "#000000" : "#ffffff");
        EXPECT_TRUE(schemes.contains(scheme)) << scheme.toStdString();
        EXPECT_TRUE(entry->styleSheet().contains(menu.HoverColor().name()));
        drawn.insert(scheme);
    }
    EXPECT_EQ(4, drawn.size()) << "each scheme comes up";
}

TEST_P(WorkshopWindows, ListCellsAndRowMenuRunTheEditorsPostings) {
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Today's bill has a service at 100 and goods G1 at 50. A bill made 40 days back must not be
    // listed, which the count of 1 below checks.
    const qint64 bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                                  {TestLine::Goods, QStringLiteral("G1"), 1, 50, 1, 20, 5}},
                                 QStringLiteral("现款结算"), today);
    makeBill({}, QStringLiteral("现款结算"), today.addDays(-40)); // not today's
    TfrmSettleBill list;
    list.SetRightsAndParams(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
        QStringLiteral("{}"));
    list.Initialise();
    list.show();
    // The action cell of a bill still to be paid reads 收款.
    ASSERT_EQ(1, list.Bills->qryClientData->recordCount());
    EXPECT_EQ(QStringLiteral("收款"),
              list.Bills->qryClientData->value(QStringLiteral("ActionCell")).toString());

    // This lambda stands in for the receipt dialog. It checks the style and that no prepayment is
    // being asked, then pays in cash exactly the amount the editor offers.
    list.Editor->AskPayment = [](const QString& style, bool pre, double, double paid) {
        EXPECT_EQ(QStringLiteral("现款结算"), style);
        EXPECT_FALSE(pre);
        return Cash(paid);
    };
    boxes.clear();
    // Row 0 is the only row. The list's embedded editor posts the payment, and the row read back
    // afterwards shows 退款 in its action cell.
    list.ActionCellClicked(0);
    EXPECT_EQ(QStringLiteral("该装饰结算单，现款结算付款完成"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("收讫"), billState(bill));
    EXPECT_EQ(QStringLiteral("退款"),
              list.Bills->qryClientData->value(QStringLiteral("ActionCell")).toString());
    // The posting leaves the embedded editor marked as changed.
    EXPECT_TRUE(list.Editor->Changed);

    // 挂起 and 取消挂起 mean nothing on this list; 审核 audits.
    list.RowCommand(6);
    EXPECT_EQ(QStringLiteral("收讫"), billState(bill));
    // Command 3 audits and command 5 un-audits, writing IsCensor as Y and then N. The paid state
    // stays as it is through both.
    list.RowCommand(3);
    EXPECT_EQ(QStringLiteral("Y"), billColumn(bill, QStringLiteral("IsCensor")));
    list.RowCommand(5);
    EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("IsCensor")));

    // Editing a paid bill is refused; the refund goes through the action cell.
    boxes.clear();
    list.btnEditClick();
    EXPECT_EQ(QStringLiteral("该结算单不是在制状态，不允许编辑！"), boxes.back().text);
    // This lambda stands in for the refund dialog. It checks the flags the editor passes (goods
    // present, no prepayment, same month), then chooses 退款 with the goods returned and no
    // prepayment, and returns true to confirm.
    list.Editor->AskReversal = [](bool hasGoods, bool hasPre, bool crossMonth, bool* refund, bool* pre,
                                  bool* goods) {
        EXPECT_TRUE(hasGoods);
        EXPECT_FALSE(hasPre);
        EXPECT_FALSE(crossMonth);
        *refund = true;
        *pre = false;
        *goods = true;
        return true;
    };
    list.ActionCellClicked(0);
    EXPECT_EQ(QStringLiteral("该装饰结算单，退款完成"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("在制"), billState(bill));
    // G1's stock is back at 10 after the refund. The payment had issued it and the refund takes it
    // back.
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1")));
    // The money rows written for this bill by the payment and by the refund must cancel each other
    // out.
    expectMoneyNetsToZero(bill);
}

// The card editor: a card typed on a new bill brings its vehicle and shows the card-paid columns of
// a stored-value card; the bill is saved, paid from the card and refunded from the editor.
TEST_P(WorkshopWindows, CardEditorPaysFromTheCardAndRefunds) {
    // Card V001 from seedCards holds 500. Setting its number on a new bill fills in the vehicle,
    // shows the card-paid column and makes the paid box read-only. A line for S1 at 100 is charged
    // fully to the card (JEKPaidMoney 100). Payment then needs nothing from the clerk and lowers
    // the card to 400, and the refund brings it back to 500.
    seedCards();
    auto* editor = new TfrmVipCardSettleBill_Edit;
    editor->SetRightsAndParams(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
        QStringLiteral("{}"));
    auto* dm = new TdmlVipCardSettleBill_D(editor);
    editor->SetDataModule(dm);
    dm->OpenNone();
    editor->Initialise();
    editor->btnNewClick();
    db::ClientDataSet& head = *dm->qryClientData;
    // The card number is set through the data set, not typed. The card is loaded at once, and the
    // header's vehicle number follows.
    head.setValue(QStringLiteral("CardNumber"), QStringLiteral("V001"));
    EXPECT_EQ(QStringLiteral("京A12345"), head.value(QStringLiteral("VehicleNumber")).toString());
    EXPECT_TRUE(editor->grdInv->columns()->find(QStringLiteral("iJEKPaidMoney"))->isVisible());
    EXPECT_TRUE(editor->edtPaidMoney->isReadOnly());
    EXPECT_TRUE(editor->edtCardInfo->text().startsWith(QStringLiteral("剩余金额:500")));
    dm->qryClientDetail->append();
    dm->qryClientDetail->setValue(QStringLiteral("ServiceID"), QStringLiteral("S1"));
    dm->qryClientDetail->post();
    EXPECT_DOUBLE_EQ(100, head.value(QStringLiteral("JEKPaidMoney")).toDouble());
    head.setValue(QStringLiteral("SellDeptID"), QStringLiteral("D01"));
    head.setValue(QStringLiteral("SettleDeptID"), QStringLiteral("D01"));
    // The shops are set before saving. The saved bill is in 在制, and its style is the stored-value
    // card's 金额卡结算.
    editor->btnSaveClick();
    const qint64 bill = head.value(QStringLiteral("BillID")).toLongLong();
    ASSERT_EQ(QStringLiteral("在制"), billState(bill));
    EXPECT_EQ(QStringLiteral("金额卡结算"), billColumn(bill, QStringLiteral("BillStyle")));

    editor->AskPayment = [](const QString&, bool, double due, double received) {
        EXPECT_DOUBLE_EQ(0, due); // the whole bill comes from the card
        EXPECT_DOUBLE_EQ(0, received);
        // Cash(0) settles this bill, because the card covers the whole of it.
        return Cash(0);
    };
    boxes.clear();
    editor->btnPaymentClick();
    EXPECT_EQ(QStringLiteral("该消费结算单，现款结算付款完成"), boxes.back().text);
    EXPECT_DOUBLE_EQ(
        400, number(QStringLiteral("SELECT RemainTotalSum FROM VipCard WHERE CompID = :C AND CardID = 1")));
    // Every refund flag is set. With no goods and no prepayment on this bill, only the card's
    // value comes back.
    editor->AskReversal = [](bool, bool, bool, bool* refund, bool* pre, bool* goods) {
        *refund = true;
        *pre = true;
        *goods = true;
        return true;
    };
    editor->btnRPayMentClick();
    EXPECT_EQ(QStringLiteral("该消费结算单，退款完成"), boxes.back().text);
    EXPECT_DOUBLE_EQ(
        500, number(QStringLiteral("SELECT RemainTotalSum FROM VipCard WHERE CompID = :C AND CardID = 1")));
    EXPECT_TRUE(editor->Changed);
    // Deleting the editor also deletes its module, which is the editor's child.
    delete editor;
}

// The settle-bill lists show a whole bill number and a whole mobile number, however narrow the
// window made their columns.
TEST_P(WorkshopWindows, SettleBillListsShowWholeBillAndMobileNumbers) {
    // Both lists are created through a factory returning the base type, so the card list is
    // checked through the same TfrmSettleBill pointer. The samples are a bill number and an
    // eleven-digit mobile number.
    const struct {
        const char* name;
        std::function<std::unique_ptr<TfrmSettleBill>()> make;
    } lists[] = {{"消费结算(散客)", [] { return std::make_unique<TfrmSettleBill>(); }},
                 {"消费结算", [] { return std::make_unique<TfrmVipCardSettleBill>(); }}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<TfrmSettleBill> list = l.make();
        // No rights are granted. The columns are laid out the same way whatever the clerk may do.
        list->SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
        list->Initialise();
        list->show();
        // processEvents lets the shown window finish its layout before the column widths are
        // measured.
        QApplication::processEvents();
        auto* rows = list->findChild<grid::DBGrid*>(QStringLiteral("grdEdit"));
        ASSERT_NE(rows, nullptr);
        for (const auto& [field, number] :
             {std::pair{"BillNumber", "JS-20261216-0001"}, std::pair{"MobilePhone", "13800138000"}}) {
            const grid::DBGridColumn* column = rows->columns()->find(QLatin1String(field));
            ASSERT_NE(column, nullptr) << field;
            // The grid may draw its columns in more than one view, so the check asks for the view
            // that draws this column and measures the sample against that column's width.
            EXPECT_TRUE(testsupport::ShowsWholeText(*rows->viewForColumn(column->index()), column->index(),
                                                    QLatin1String(number)))
                << field << " is " << column->width() << " wide";
        }
    }
}

// A period date typed that is no date stops 查找 in words before the list is touched: its rows and
// its commands stay as they were, and the mended date runs the query.
TEST_P(WorkshopWindows, ARefusedPeriodDateLeavesTheListAndItsCommandsAsTheyWere) {
    // A custom period whose from-date has month 13 must make 查找 refuse with a message. The rows,
    // the data set and the 新增 button must all stay as they were. Today's date typed as yyyyMMdd
    // then lets the same click run the query silently, and today's bill is still listed.
    makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100}}, QStringLiteral("现款结算"),
             QDateTime::currentDateTime());
    auto list = std::make_unique<TfrmSettleBill>();
    list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    list->Initialise();
    list->show();
    QApplication::processEvents();
    auto* period = list->findChild<TPeriodBox*>(QStringLiteral("cbxOrderDate"));
    auto* search = list->findChild<QPushButton*>(QStringLiteral("btnQuery2"));
    auto* add = list->findChild<QPushButton*>(QStringLiteral("btnNew"));
    // All three widgets are looked up by object name. One ASSERT stops the test if any is missing.
    ASSERT_TRUE(period && search && add);
    db::ClientDataSet& rows = *list->Bills->qryClientData;
    const int listed = rows.recordCount();
    ASSERT_GT(listed, 0);
    ASSERT_TRUE(add->isEnabled());

    period->SetPreset(QStringLiteral("自定义"));
    period->dtpFrom->setFocus();
    // The text is selected first, so the typed keys replace the whole date instead of being
    // inserted into it.
    period->dtpFrom->selectAll();
    QTest::keyClicks(period->dtpFrom, QStringLiteral("2026-13-45"));
    boxes.clear();
    QTest::mouseClick(search, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("不是有效的日期")))
        << boxes.back().text.toStdString();
    // The data set is still open with its old count, because the refusal came before the old rows
    // were touched.
    EXPECT_TRUE(rows.active());
    EXPECT_EQ(rows.recordCount(), listed);
    EXPECT_TRUE(add->isEnabled()) << "新增 stays offered";

    period->dtpFrom->setFocus();
    period->dtpFrom->selectAll();
    QTest::keyClicks(period->dtpFrom, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    boxes.clear();
    QTest::mouseClick(search, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rows.recordCount(), listed);
    EXPECT_TRUE(add->isEnabled());
}

// The card editor opens at one width, by 新增 as from a list whose bills it steps through with 上一条
// and 下一条; 消费情况 shows whole what any card holds, and the room it takes leaves a whole mobile
// number to 手机号码.
TEST_P(WorkshopWindows, CardEditorOpensAtOneWidthAndShowsWhatTheCardHoldsWhole) {
    // The card editor is opened twice. The first time it goes straight to 新增. The second time it
    // goes to 新增 after StepThrough has been given two listed bills. After V001 is loaded, both
    // windows must have the same width. In each, the card-info box must show its current text
    // whole, along with every text WidestCardInfos returns. The mobile, card-number and adviser
    // boxes must each fit their long sample.
    seedCards();
    const struct {
        const char* name;
        QVector<TListedSettleBill> listed;
    } cases[] = {{"新增", {}},
                 {"from the list", {{1, QStringLiteral("金额卡结算")}, {2, QStringLiteral("金额卡结算")}}}};
    QList<int> widths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmVipCardSettleBill_Edit> editor(new TfrmVipCardSettleBill_Edit);
        editor->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                                   QStringLiteral("{}"));
        auto* dm = new TdmlVipCardSettleBill_D(editor.get());
        editor->SetDataModule(dm);
        dm->OpenNone();
        editor->Initialise();
        // StepThrough is called in both cases, with an empty list for 新增, so both windows go
        // through the same calls before show.
        editor->StepThrough(c.listed);
        editor->show();
        editor->btnNewClick();
        dm->qryClientData->setValue(QStringLiteral("CardNumber"), QStringLiteral("V001"));
        QApplication::processEvents();
        // The widths of the two cases are compared after the loop. Only the first and the last are
        // kept in view.
        widths << editor->width();
        QLineEdit& info = *editor->edtCardInfo;
        EXPECT_TRUE(testsupport::ShowsWholeText(info, info.text())) << info.text().toStdString();
        for (const QString& widest : TdmlVipCardSettleBill_D::WidestCardInfos())
            EXPECT_TRUE(testsupport::ShowsWholeText(info, widest)) << widest.toStdString();
        EXPECT_TRUE(testsupport::ShowsWholeText(*editor->edtMobilePhone, QStringLiteral("13800138000")))
            << "手机号码 is " << editor->edtMobilePhone->width() << " wide";
        EXPECT_TRUE(testsupport::ShowsWholeText(*editor->edtCardNumber, QStringLiteral("6222021234567890")))
            << "消费卡号 is " << editor->edtCardNumber->width() << " wide";
        EXPECT_TRUE(testsupport::ShowsWholeText(*editor->edtPersonName, QStringLiteral("欧阳晓明")))
            << "销售顾问 is " << editor->edtPersonName->width() << " wide";
    }
    EXPECT_EQ(widths.first(), widths.last());
}

// The client-source box shows the source the bill holds: the client's own (an entry of the dictionary)
// on a first visit; for a client who already has bills "老客户" on a walk-in bill and "会员" on a card
// bill, which no entry has. The box adds no entry for it, and the bill saves what it showed.
struct ClientSourceCase {
    const char* name;
    bool card;
    const char* shown;
};

TEST_P(WorkshopWindows, ClientSourceBoxShowsTheSourceTheBillHolds) {
    seedCards();
    // Two entries of the client-source dictionary are added. The cases run in order and share the
    // database, so each case depends on the saves made by the cases before it.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
                       "(:C, 11, '客户来源', '路过', 1, 'N'), (:C, 12, '客户来源', '朋友介绍', 2, 'N')"),
        {{QStringLiteral("C"), kComp}});
    // The first bill saved makes the client a returning one for the bills after it.
    const ClientSourceCase cases[] = {{"first visit", false, "路过"},
                                      {"returning walk-in", false, "老客户"},
                                      {"returning card", true, "会员"}};
    for (const ClientSourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto [editor, dm] = newBillOfKind(c.card);
        dbctrls::DBComboBox* box = editor->cbxClientSource;
        // The entry count is taken before the customer is set. An entry added for the shown text
        // would then change the count.
        const int entries = box->count();
        db::ClientDataSet& head = *dm->qryClientData;
        if (c.card)
            head.setValue(QStringLiteral("CardNumber"), QStringLiteral("V001"));
        else
            head.setValue(QStringLiteral("VehicleNumber"), QStringLiteral("京A12345"));
        const QString shown = QString::fromUtf8(c.shown);
        // The source shown must also be the value held in the header's ClientSource field, not
        // just the box's display text.
        EXPECT_EQ(head.value(QStringLiteral("ClientSource")).toString(), shown);
        EXPECT_EQ(box->shownText(), shown);
        EXPECT_EQ(box->count(), entries) << "the dictionary's entries only";

        dm->qryClientDetail->append();
        dm->qryClientDetail->setValue(QStringLiteral("ServiceID"), QStringLiteral("S1"));
        dm->qryClientDetail->post();
        head.setValue(QStringLiteral("SellDeptID"), QStringLiteral("D01"));
        head.setValue(QStringLiteral("SettleDeptID"), QStringLiteral("D01"));
        // The save stores the source that was shown. The saved bill is what makes the client a
        // returning one in the next case.
        editor->btnSaveClick();
        const qint64 bill = head.value(QStringLiteral("BillID")).toLongLong();
        ASSERT_EQ(QStringLiteral("在制"), billState(bill));
        EXPECT_EQ(billColumn(bill, QStringLiteral("ClientSource")), shown);
        EXPECT_EQ(box->shownText(), shown) << "after the save";
        // Deleting the editor ends the case. The bill it saved stays in the database.
        delete editor;
    }
}

// The card editor's plate is typed as on the walk-in bill: the vehicle picker opens on what was typed
// and its choice fills the bill's vehicle.
TEST_P(WorkshopWindows, CardEditorPlateSeedsTheVehiclePicker) {
    seedCards();
    // The plate box must accept typing on a new card bill.
    auto [editor, dm] = newBill<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>();
    ASSERT_FALSE(editor->edtVehicleNumber->isReadOnly());
    editor->edtVehicleNumber->setFocus();
    // Key code 0 carrying a text inserts that text the way an input method does. Here both
    // characters arrive in one event.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("粤A"));
    QApplication::sendEvent(editor->edtVehicleNumber, &typed);
    ASSERT_EQ(editor->edtVehicleNumber->text(), QStringLiteral("粤A"));
    QStringList searched;
    QStringList offered;
    // The zero timer fires inside the modal loop that the picker button starts. It records the
    // search text and the plates offered, then double-clicks the first row, which closes the
    // picker and lets mouseClick return.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TdlgVehicleSelector*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, picker);
        searched << picker->edtSearch->text();
        for (int r = 0; r < picker->cdsEdit->recordCount(); ++r)
            offered << picker->cdsEdit
                           ->valueAt(r, picker->cdsEdit->fieldIndex(QStringLiteral("VehicleNumber")))
                           .toString();
        picker->cdsEdit->first();
        picker->grdEditDblClick();
    });
    QTest::mouseClick(editor->btnVehicleNumber, Qt::LeftButton);
    EXPECT_EQ(QStringList{QStringLiteral("粤A")}, searched);
    // The picker's order is not under test, so the plates are sorted first. Only the two plates
    // starting with 粤A may be offered.
    offered.sort();
    EXPECT_EQ((QStringList{QStringLiteral("粤A1234"), QStringLiteral("粤A12345")}), offered);
    const db::ClientDataSet& head = *dm->qryClientData;
    // The header's plate starts with 粤A1234, which fits either plate offered.
    EXPECT_TRUE(head.value(QStringLiteral("VehicleNumber")).toString().startsWith(QStringLiteral("粤A1234")));
    EXPECT_GT(head.value(QStringLiteral("VehicleID")).toLongLong(), 1);
    delete editor;
}

// The headers of the walk-in and card bills' editors: every box at its full height, the memo two
// lines high, the state stamp over none of them.
TEST_P(WorkshopWindows, SettleBillEditorsGiveEveryHeaderBoxItsHeightAndTheMemoTwoLines) {
    struct Case {
        const char* name;
        std::function<TfrmSettleBill_Edit*()> open;
    };
    // Each case opens an editor on a new bill of its kind. The lambdas capture this so they can
    // call the fixture's template helper.
    const Case cases[] = {
        {"walk-in", [this] { return newBill<TfrmSettleBill_Edit, TdmlSettleBill_D>().first; }},
        {"card", [this] { return newBill<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>().first; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique_ptr deletes the editor, and its module with it, when the case ends.
        std::unique_ptr<TfrmSettleBill_Edit> editor(c.open());
        // The stamp is put up before the check, and processEvents lets the layout settle.
        // SqueezedControls and ControlsUnder return control names, joined into one string so a
        // failure names them. Both strings must be empty.
        editor->ShowStamp(QStringLiteral("未审核"));
        QApplication::processEvents();
        auto* header = editor->findChild<QFrame*>(QStringLiteral("pnlContent"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(testsupport::SqueezedControls(*header).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_TRUE(editor->memMemo->isVisible());
        auto* stamp = editor->findChild<QLabel*>(QStringLiteral("imgStamp"));
        ASSERT_NE(stamp, nullptr);
        EXPECT_EQ(testsupport::ControlsUnder(*stamp).join(QStringLiteral(", ")).toStdString(), "");
    }
}

// A card number is looked up once it is typed, not at each keystroke: part of it seeds the card
// picker, Enter loads the card, and a number no card has is told once, when the box is left.
TEST_P(WorkshopWindows, CardEditorLooksUpATypedCardNumberWhenTheTypingIsDone) {
    seedCards();
    // The focus must really sit in the card box before typing starts, which processEvents and the
    // ASSERT confirm.
    auto [editor, dm] = newBill<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>();
    db::ClientDataSet& head = *dm->qryClientData;
    dbctrls::DBEdit* number = editor->edtCardNumber;
    ASSERT_FALSE(number->isReadOnly());
    number->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(number->hasFocus());
    // One key event is sent per character, as from a keyboard, so anything that reacts to a
    // keystroke sees every character.
    auto type = [&](const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(number, &press);
        }
    };
    boxes.clear();
    type(QStringLiteral("V"));
    // boxes.front() is only evaluated when the expectation fails, and it fails only when there is
    // a box, so an empty list is never read.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(number->text(), QStringLiteral("V"));

    // 选择 opens the picker on what was typed; closed without a choice, the typing stays to go on with.
    QStringList seeds;
    // AskCard stands in for the card picker. It records the text the picker was seeded with and
    // returns an empty string, the result of closing it without a choice.
    editor->AskCard = [&](const QString& searchText) {
        seeds << searchText;
        return QString();
    };
    QTest::mouseClick(editor->btnSelectVipCard, Qt::LeftButton);
    EXPECT_EQ(seeds, QStringList{QStringLiteral("V")});
    EXPECT_TRUE(boxes.empty());
    // The focus is back in the card box, so further typing goes on after the V.
    EXPECT_TRUE(number->hasFocus());
    type(QStringLiteral("001"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(head.value(QStringLiteral("VipCardID")).isNull());
    // Return ends the typing of V001. The card is loaded then: its ID 1, its vehicle and the
    // card-paid column.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(number, &enter);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(head.value(QStringLiteral("VipCardID")).toLongLong(), 1);
    EXPECT_EQ(head.value(QStringLiteral("VehicleNumber")).toString(), QStringLiteral("京A12345"));
    EXPECT_TRUE(editor->grdInv->columns()->find(QStringLiteral("iJEKPaidMoney"))->isVisible());

    // Another number, unknown: told once, when the clerk leaves the box.
    number->selectAll();
    type(QStringLiteral("X9"));
    EXPECT_TRUE(boxes.empty());
    // A tab moves the focus and ends the typing. Exactly one refusal must come up, and the card ID
    // must be cleared rather than left at card 1.
    editor->edtPersonName->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().text, QStringLiteral("该卡不存在，无法进行结算！"));
    EXPECT_TRUE(head.value(QStringLiteral("VipCardID")).isNull());
    delete editor;
}

// Each settle type once in every line grid, whatever the dictionary of further types repeats.
TEST_P(WorkshopWindows, LineGridsOfferEachSettleTypeOnce) {
    // Three types are added to the settle-type dictionary. Every grid's pick list must hold the
    // three types once each, in the order expected.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum) VALUES "
                       "(:C, 11, '结算类型', '自付', 1), (:C, 12, '结算类型', '赠送', 2), "
                       "(:C, 13, '结算类型', '保险', 3)"),
        {{QStringLiteral("C"), kComp}});
    const QStringList lines{QStringLiteral("自付"), QStringLiteral("赠送"), QStringLiteral("保险")};
    // The card editor's service grid offers 消费卡 in second place. Its goods and extra grids offer
    // the plain list.
    const QStringList cardServices{QStringLiteral("自付"), QStringLiteral("消费卡"), QStringLiteral("赠送"),
                                   QStringLiteral("保险")};
    auto offered = [](grid::DBGrid* grid) {
        return grid->columns()->find(QStringLiteral("SettleType"))->pickList();
    };
    auto* walkIn = new TfrmSettleBill_Edit;
    // Only a module is attached, with no Initialise and no data opened. That is enough for the
    // columns to carry their pick lists.
    walkIn->SetDataModule(new TdmlSettleBill_D(walkIn));
    for (grid::DBGrid* grid :
         {walkIn->findChild<grid::DBGrid*>(QStringLiteral("grdDetail")), walkIn->grdInv, walkIn->grdOther})
        EXPECT_EQ(offered(grid), lines);
    delete walkIn;
    auto* card = new TfrmVipCardSettleBill_Edit;
    card->SetDataModule(new TdmlVipCardSettleBill_D(card));
    EXPECT_EQ(offered(card->findChild<grid::DBGrid*>(QStringLiteral("grdDetail"))), cardServices);
    EXPECT_EQ(offered(card->grdInv), lines);
    EXPECT_EQ(offered(card->grdOther), lines);
    delete card;
}

// 增加项目 and 增加商品 open their picker on a new line; closed without a choice, no line is added
// (and the bill saves), a choice fills the line.
TEST_P(WorkshopWindows, ALinePickerClosedWithoutAChoiceAddsNoLine) {
    // For each case a zero timer finds the modal row picker once it opens. To cancel, it rejects
    // the picker. To choose, it double-clicks the first row and presses OK. A cancelled picker
    // must leave no line and no data set in edit. A chosen one must leave one line in edit with
    // its code filled.
    struct Case {
        const char* name;
        bool goods;
        bool choose;
    };
    for (const Case& c : {Case{"ServiceCancelled", false, false}, Case{"ServiceChosen", false, true},
                          Case{"GoodsCancelled", true, false}, Case{"GoodsChosen", true, true}}) {
        SCOPED_TRACE(c.name);
        auto [editor, dm] = newBill<TfrmSettleBill_Edit, TdmlSettleBill_D>();
        // The lines are looked up per case: goods lines for 增加商品, service lines for 增加项目.
        db::ClientDataSet& lines = c.goods ? *dm->cdsInv : *dm->qryClientDetail;
        bool asked = false;
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TdlgRowSelector*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, picker);
            asked = true;
            if (!c.choose) {
                picker->reject(); // X or Esc
                return;
            }
            picker->cdsEdit->first();
            picker->grdEditDblClick();
            picker->btnOKClick();
        });
        if (c.goods)
            editor->btnAddInvClick();
        else
            editor->btnNewRowClick();
        EXPECT_TRUE(asked);
        // A count of 0 after cancelling means the line opened for the picker was removed again,
        // not merely left blank.
        EXPECT_EQ(lines.recordCount(), c.choose ? 1 : 0);
        EXPECT_EQ(lines.isEditing(), c.choose);
        if (c.choose)
            EXPECT_FALSE(
                lines.value(QString::fromLatin1(c.goods ? "InvCode" : "ServiceID")).toString().isEmpty());
        delete editor;
    }
}

// The workbench lists bills of every kind and runs each row's postings with the editor of its kind.
TEST_P(WorkshopWindows, WorkbenchPostsWalkInAndCardRows) {
    seedCards();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // The card bill starts as a walk-in bill, and SQL makes it a stored-value one. Its service
    // line is paid wholly from the card, and the header gets the style, card 1 and JEKPaidMoney
    // 80. Paying it must lower the card from 500 to 420.
    const qint64 walkIn = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}},
                                   QStringLiteral("现款结算"), today);
    const qint64 card = makeBill({{TestLine::Service, QStringLiteral("S2"), 1, 80, 1, 10, 0}},
                                 QStringLiteral("现款结算"), today);
    // Only B is passed here, though the statement also names :C. run supplies the company key
    // itself, as in the other calls that pass only their own keys.
    run(QStringLiteral(
            "UPDATE SettleService SET iJEKPaidMoney = iPaidMoney WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), card}});
    run(QStringLiteral(
            "UPDATE SettleBill SET BillStyle = '金额卡结算', VipCardID = 1, JEKPaidMoney = 80 WHERE "
            "CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), card}});
    TfrmVipCardSettleBill list;
    list.SetRightsAndParams(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
        QStringLiteral("{}"));
    list.Initialise();
    list.show();
    db::ClientDataSet& rows = *list.Bills->qryClientData;
    // The card list shows both bills. Each is posted by the editor of its kind: CardEditor for the
    // card row, Editor for the walk-in row.
    ASSERT_EQ(2, rows.recordCount());

    // The card row: suspended, then paid from its action cell with the list's texts.
    ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), card));
    // On this list, command 6 suspends the bill. The row is located again before its cells are
    // read, and a suspended bill still offers 收款.
    list.RowCommand(6);
    EXPECT_EQ(QStringLiteral("挂起"), billState(card));
    ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), card));
    EXPECT_EQ(QStringLiteral("收款"), rows.value(QStringLiteral("ActionCell")).toString());
    list.CardEditor->AskPayment = [](const QString&, bool, double, double) { return Cash(0); };
    boxes.clear();
    // rows.row() gives the focused row's index, so the action cell clicked is the card bill's.
    list.ActionCellClicked(rows.row());
    EXPECT_EQ(QStringLiteral("该消费结算单，现款结算付款完成"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("收讫"), billState(card));
    EXPECT_DOUBLE_EQ(
        420, number(QStringLiteral("SELECT RemainTotalSum FROM VipCard WHERE CompID = :C AND CardID = 1")));

    // The walk-in row goes through the walk-in editor.
    ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), walkIn));
    // Command 2 runs the payment of the focused walk-in row through Editor's AskPayment. It writes
    // exactly one accounting item of bill type 装饰结算.
    list.Editor->AskPayment = [](const QString&, bool, double, double paid) { return Cash(paid); };
    list.RowCommand(2);
    EXPECT_EQ(QStringLiteral("该装饰结算单，现款结算付款完成"), boxes.back().text);
    EXPECT_EQ(1, count(QStringLiteral("AccountOrderItem"), QStringLiteral("BillType = '装饰结算'")));

    // A new bill starts with its kind; editing a paid bill is refused.
    std::vector<bool> opened;
    // RunNewEditor stands in for opening the new editor. It records whether the walk-in kind was
    // asked for and returns false, as if nothing was saved. AskBillKind answers 2, the card kind,
    // so false is recorded.
    list.RunNewEditor = [&](bool walk) {
        opened.push_back(walk);
        return false;
    };
    list.AskBillKind = [] { return 2; };
    list.btnNewClick();
    ASSERT_EQ(1u, opened.size());
    EXPECT_FALSE(opened[0]);
    // The focused row is still the paid walk-in bill, so the edit is refused.
    list.btnEditClick();
    EXPECT_EQ(QStringLiteral("该结算单不是在制状态，不允许编辑！"), boxes.back().text);

    // The kind dialog is tested on its own. OK without a choice is refused, and ticking one box
    // clears the other. With the card kind ticked, the dialog accepts and WalkInChosen is false.
    TdlgSellBillSelect kind;
    kind.btnOKClick();
    EXPECT_EQ(QStringLiteral("请选择一种消费类型"), boxes.back().text);
    kind.chkSKXF->click();
    EXPECT_FALSE(kind.chkHYKXF->isChecked());
    kind.chkHYKXF->click();
    EXPECT_FALSE(kind.chkSKXF->isChecked());
    kind.btnOKClick();
    EXPECT_EQ(QDialog::Accepted, kind.result());
    EXPECT_FALSE(kind.WalkInChosen());
}

// A card bill is saved and its editor closes while the server has ended the session: the list's
// read of its bills runs again on the session opened again, so the list shows them, the saved one
// focused, with its commands and no box.
TEST_P(WorkshopWindows, TheListReadAfterTheEditorClosesOnAnEndedSessionShowsTheSavedBill) {
    seedCards();
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}}, QStringLiteral("现款结算"),
             today);
    // Insert, edit and delete are granted, so the three commands can be checked afterwards.
    TfrmVipCardSettleBill list;
    list.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"),
                            QStringLiteral("{}"));
    list.Initialise();
    list.show();
    db::ClientDataSet& rows = *list.Bills->qryClientData;
    ASSERT_EQ(1, rows.recordCount());
    qint64 saved = 0;
    list.AskBillKind = [] { return 2; };
    // This lambda stands in for the editor. It saves a second bill of today, then ends the server
    // session, as the editor's close can leave it.
    list.RunNewEditor = [&](bool) {
        saved = makeBill({{TestLine::Service, QStringLiteral("S2"), 1, 80, 1, 10, 0}},
                         QStringLiteral("现款结算"), today);
        testsupport::EndSession(conn());
        return true;
    };
    // The reconnect count before the click. The list's reread after the editor must reconnect
    // exactly once.
    const quint64 reconnects = conn().reconnects();
    boxes.clear();
    list.findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
    // Any statement hook is cleared once the click returns, before the checks run queries of their
    // own.
    conn().setStatementHook({});
    EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();
    EXPECT_EQ(reconnects + 1, conn().reconnects());
    EXPECT_EQ(2, rows.recordCount());
    EXPECT_EQ(saved, rows.value(QStringLiteral("BillID")).toLongLong());
    for (const char* name : {"btnNew", "btnEdit", "btnDelete"})
        EXPECT_TRUE(list.findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
}

// The workbench's quick conditions, its opening on one bill and the delete of a bill in "在制".
TEST_P(WorkshopWindows, WorkbenchFiltersOpensOneBillAndDeletesOnlyBillsInWork) {
    seedCards();
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    // There are three bills. Today's walk-in bill has a service and an extra charge. Today's card
    // bill is moved onto card 1 by SQL. The third bill is made with makeBill's default date, and
    // the first list of today leaves it out.
    const qint64 walkIn = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                                    {TestLine::Other, QStringLiteral("停车费"), 1, 10, 1, 0, 0}},
                                   QStringLiteral("现款结算"), today);
    const qint64 card = makeBill({{TestLine::Service, QStringLiteral("S2"), 1, 80, 1, 10, 0}},
                                 QStringLiteral("现款结算"), today);
    run(QStringLiteral("UPDATE SettleBill SET BillStyle = '金额卡结算', VipCardID = 1 WHERE CompID = :C AND "
                       "BillID = :B"),
        {{QStringLiteral("B"), card}});
    const qint64 old = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}});
    // The walk-in bill's service is marked complete and requisitioned. This keeps it out of the
    // unfinished filter below.
    run(QStringLiteral("UPDATE SettleService SET IsComplete = 'Y', IsRequisitioned = 'Y' WHERE CompID = :C "
                       "AND BillID = :B"),
        {{QStringLiteral("B"), walkIn}});
    TfrmVipCardSettleBill list;
    list.SetRightsAndParams(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
        QStringLiteral("{}"));
    list.Initialise();
    db::ClientDataSet& rows = *list.Bills->qryClientData;
    // Every listed BillID is read and sorted, so the comparisons do not depend on the list's
    // order.
    const auto listed = [&] {
        QList<qint64> ids;
        for (int r = 0; r < rows.recordCount(); ++r)
            ids << rows.valueAt(r, rows.fieldIndex(QStringLiteral("BillID"))).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ((QList<qint64>{walkIn, card}), listed());

    struct Case {
        const char* kind;
        const char* search;
        bool unfinished, unrequisitioned;
        QList<qint64> want;
    };
    // 散客消费 finds the walk-in bill and 会员消费 the card bill. 项目卡消费 finds nothing, since neither bill
    // has that style. The search v001 in lowercase finds V001's bill, and a name both bills share
    // finds both. Ticking unfinished keeps only the card bill, and adding unrequisitioned still
    // keeps it.
    for (const Case& c :
         {Case{"散客消费", "", false, false, {walkIn}}, Case{"会员消费", "", false, false, {card}},
          Case{"项目卡消费", "", false, false, {}}, Case{"全部", "v001", false, false, {card}},
          Case{"全部", "王五", false, false, {walkIn, card}}, Case{"全部", "", true, false, {card}},
          Case{"全部", "", true, true, {card}}}) {
        SCOPED_TRACE(std::string(c.kind) + c.search);
        list.cbxSellBillType->setCurrentText(QString::fromUtf8(c.kind));
        list.edtCondition->SetSearchText(QString::fromUtf8(c.search));
        list.chkOnlyWWG->setChecked(c.unfinished);
        list.chkOnlyWLL->setChecked(c.unrequisitioned);
        // vtFlatButton1Click runs the query with the conditions set just above.
        list.vtFlatButton1Click();
        EXPECT_EQ(c.want, listed());
    }

    // Opened again on one bill: its number and day, the other conditions cleared.
    const QString number = billColumn(old, QStringLiteral("BillNumber"));
    // SetParams reopens the list on one bill by its number and day, as a report link does. The
    // other conditions are reset: the period becomes 自定义, the kind 全部, unfinished is unticked, and
    // the number is shown in its box.
    list.SetParams(QStringLiteral(R"({"BillNumber": "%1", "BillDate": "2024-01-05 00:00:00"})").arg(number));
    EXPECT_EQ(QList<qint64>{old}, listed());
    EXPECT_EQ(QStringLiteral("自定义"), list.cbxOrderDate->Preset());
    EXPECT_EQ(QStringLiteral("全部"), list.cbxSellBillType->currentText());
    EXPECT_FALSE(list.chkOnlyWWG->isChecked());
    EXPECT_EQ(number, list.edtBillNumber->text());

    // Delete: a paid bill is refused; a bill in "在制" goes with every line, also of pages not shown.
    list.edtBillNumber->clear();
    // The number is cleared and the period set back to 今天 before the query, so the old bill drops
    // out and today's bills return.
    list.cbxOrderDate->SetPreset(QStringLiteral("今天"));
    list.Query(0);
    // The card bill is marked paid behind the list's back, then the list queries again, so the row
    // carries its new state. Deleting it is refused with the not-in-work message, and the bill
    // stays.
    run(QStringLiteral("UPDATE SettleBill SET BillState = '收讫' WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), card}});
    list.Query(0);
    ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), card));
    boxes.clear();
    list.btnDeleteClick();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(QStringLiteral("该结算单不是在制状态，不允许编辑！"), boxes.back().text);
    EXPECT_EQ(
        1, count(QStringLiteral("SettleBill"), QStringLiteral("BillID = :B"), {{QStringLiteral("B"), card}}));

    // Paid on another desktop after it was listed: the delete is refused and nothing goes.
    ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), walkIn));
    // This time the state changes after the last query, so the list still holds the bill as 在制.
    // The delete finds the change when it writes, shows the concurrency message and throws
    // db::Abort. Neither the bill nor its service line is removed.
    run(QStringLiteral("UPDATE SettleBill SET BillState = '入帐' WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), walkIn}});
    boxes.clear();
    EXPECT_THROW(list.btnDeleteClick(), db::Abort);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(QStringLiteral("该单据已被其他用户修改，请刷新后重试！"), boxes.back().text);
    EXPECT_EQ(1, count(QStringLiteral("SettleBill"), QStringLiteral("BillID = :B"),
                       {{QStringLiteral("B"), walkIn}}));
    EXPECT_EQ(1, count(QStringLiteral("SettleService"), QStringLiteral("BillID = :B"),
                       {{QStringLiteral("B"), walkIn}}));

    // The bill is set back to 在制 and queried again. Now the delete removes the header and every
    // service, goods and extra line of the bill.
    run(QStringLiteral("UPDATE SettleBill SET BillState = '在制' WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), walkIn}});
    list.Query(0);
    ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), walkIn));
    list.btnDeleteClick();
    for (const char* table : {"SettleBill", "SettleService", "SettleInv", "SettleOther"})
        EXPECT_EQ(0, count(QString::fromLatin1(table), QStringLiteral("BillID = :B"),
                           {{QStringLiteral("B"), walkIn}}))
            << table;
}

namespace {

// 派工 or 领料 of the settle-bill editor's focused service line as the clerk gives it: the work order
// or requisition editor the button opens takes one line through its picker (work item W1 in shop
// D01; goods G1 from depot 1), is saved and closed. Returns the saved document's ID, 0 when none was.
qint64 documentForLine(TfrmSettleBill_Edit& bill, bool workOrder) {
    // The document's ID, written only when its save succeeded. It stays 0 otherwise.
    qint64 saved = 0;
    const auto save = [&](TfrmLineDocumentEdit& editor, TdmlBaseBDODataModule& dm, const char* key) {
        editor.findChild<QPushButton*>(QStringLiteral("btnNewRow"))->click();
        editor.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        if (editor.EditMode == TfrmBaseToolbar::emBrowse)
            saved = dm.qryClientData->value(QLatin1String(key)).toLongLong();
        editor.close();
    };
    // The zero timer fires inside the loop of the opened editor. It looks among the visible
    // top-level windows for a work-order or requisition editor and acts on the first one found.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* order = qobject_cast<TfrmWorkOrder_Edit*>(top)) {
                order->AskPicker = [](const QString&, bool) {
                    return QStringLiteral(
                        R"({"Records":[{"ServiceID":"W1","ServiceName":"贴膜","BonusPrice":"30"}]})");
                };
                // The work order's shop is D01, the shop of the bill's header.
                order->WorkOrder()->qryClientData->setValue(QStringLiteral("DeptID"), QStringLiteral("D01"));
                save(*order, *order->WorkOrder(), "OrderID");
                return;
            }
            if (auto* requisition = qobject_cast<TfrmStoreRequisition_Edit*>(top)) {
                requisition->AskPicker = [](const QString&) {
                    return QStringLiteral(
                        R"({"Records":[{"InvCode":"G1","InvName":"机油","InvUnit":"瓶","StockPrice":"20"}]})");
                };
                // The requisition draws on depot 1.
                requisition->Requisition()->qryClientData->setValue(QStringLiteral("DepotID"), 1);
                save(*requisition, *requisition->Requisition(), "StockOrderID");
                return;
            }
        }
    });
    (workOrder ? bill.btnDispatching : bill.btnLL)->click();
    return saved;
}

} // namespace

// A bill in work whose service line has a work order or a requisition, walk-in or card: 删除 of the
// bill in the workbench is refused in words, the bill with its lines kept and back in the list; 删除项目
// of that line in the editor likewise, the line kept through 保存, while the bill's other line goes.
// The clerk's path: 新增, two lines, 保存, 派工 or 领料 on the first, then the delete.
TEST_P(WorkshopWindows, ABillOrLineAWorkOrderOrRequisitionWasMadeFromIsNotDeleted) {
    struct Case {
        const char* name;
        bool card;
        bool workOrder; // 派工, else 领料
        bool line;      // 删除项目 of the line in the editor, else 删除 of the bill in the list
    };
    // Four cases delete the bill in the list, and two delete the line in the editor. Together they
    // cover both document kinds on both bill kinds.
    const Case cases[] = {
        {"walk-in bill, work order", false, true, false},
        {"walk-in bill, requisition", false, false, false},
        {"card bill, work order", true, true, false},
        {"card bill, requisition", true, false, false},
        {"walk-in bill's line, work order", false, true, true},
        {"card bill's line, requisition", true, false, true},
    };
    seedCards();
    run(QStringLiteral(
            "INSERT INTO WorkService (CompID, ServiceID, ServiceName, BonusPrice) VALUES (:C, 'W1', "
            "'贴膜', 30)"),
        {{QStringLiteral("C"), kComp}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [editor, dm] = newFilledBill(c.card);
        // The unique_ptr owns the editor, so an ASSERT that ends the test early still deletes the
        // editor and its module.
        std::unique_ptr<TfrmSettleBill_Edit> owned(editor);
        db::ClientDataSet& lines = *dm->qryClientDetail;
        // S2 is appended before S1. After the save, the first line read is S2, the other line, and
        // the next is S1, the line the document is made from.
        for (const char* service : {"S2", "S1"}) {
            lines.append();
            lines.setValue(QStringLiteral("ServiceID"), QString::fromLatin1(service));
            lines.post();
        }
        boxes.clear();
        editor->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        // The save must reach browse mode. If it does not, the last box is printed to show why.
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        const qint64 bill = editor->BillID();
        lines.first();
        const qint64 other = lines.value(QStringLiteral("BillItemID")).toLongLong();
        // After next() the cursor rests on the second line. That is the focused line
        // documentForLine makes its document from.
        lines.next();
        const qint64 line = lines.value(QStringLiteral("BillItemID")).toLongLong();
        // A 0 here means the work order or requisition was not saved, so the delete that follows
        // would test nothing.
        ASSERT_NE(documentForLine(*editor, c.workOrder), 0);
        // Both keys sit in one map. Each count query uses only the key it names.
        const QVariantMap key{{QStringLiteral("B"), bill}, {QStringLiteral("L"), line}};
        // What the clerk was told, the delete's question left out: the refusal alone.
        const auto told = [&] {
            QStringList texts;
            for (const MessageRequest& b : boxes)
                if (b.kind != MessageKind::Question)
                    texts << b.text;
            return texts;
        };
        // The bill stored with the line things were made from and as many lines as left.
        const auto kept = [&](int linesLeft) {
            EXPECT_EQ(count(QStringLiteral("SettleBill"), QStringLiteral("BillID = :B"), key), 1);
            EXPECT_EQ(count(QStringLiteral("SettleService"), QStringLiteral("BillItemID = :L"), key), 1);
            EXPECT_EQ(count(QStringLiteral("SettleService"), QStringLiteral("BillID = :B"), key), linesLeft);
        };

        boxes.clear();
        if (c.line) {
            // The bill is put into edit mode first. The protected line is then located, and 删除项目
            // on it is refused. The other line is deleted without a word, and after 保存 only the
            // protected line is stored.
            editor->findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
            ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit);
            ASSERT_TRUE(lines.locate(QStringLiteral("BillItemID"), line));
            editor->findChild<QPushButton*>(QStringLiteral("btnDeleteRow"))->click();
            EXPECT_EQ(told(),
                      QStringList{QStringLiteral("该项目已有派工单或领料单，请先删除它们，再删除该项目！")});
            EXPECT_TRUE(lines.locate(QStringLiteral("BillItemID"), line)) << "the line stays on the bill";
            ASSERT_TRUE(lines.locate(QStringLiteral("BillItemID"), other));
            boxes.clear();
            editor->findChild<QPushButton*>(QStringLiteral("btnDeleteRow"))->click();
            EXPECT_EQ(told(), QStringList{}) << "nothing was made from the other line";
            editor->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse);
            kept(1);
            continue;
        }
        // A fresh list reads the bill from the database. After the refused delete it must still
        // list the bill with the same row count, focus it and show its two lines.
        TfrmVipCardSettleBill list;
        list.SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            QStringLiteral("{}"));
        list.Initialise();
        db::ClientDataSet& rows = *list.Bills->qryClientData;
        ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), bill));
        const int listed = rows.recordCount();
        list.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
        EXPECT_EQ(told(),
                  QStringList{QStringLiteral("该结算单已有派工单或领料单，请先删除它们，再删除结算单！")});
        kept(2);
        EXPECT_EQ(rows.recordCount(), listed);
        EXPECT_EQ(rows.value(QStringLiteral("BillID")).toLongLong(), bill) << "the bill back in the list";
        EXPECT_EQ(list.Bills->qryClientDetail->recordCount(), 2) << "with its lines";
    }
}

namespace {

// A left click on a grid cell, as the mouse gives it.
void clickCell(grid::DBGrid* grid, int row, const QString& field) {
    // A press, then a release, is sent to the viewport of the view that draws the column, at the
    // centre of the cell's rectangle. The global position is mapped from that viewport point. The
    // release reports no button held, as a real one does.
    const int column = grid->columns()->indexOf(field);
    QTableView* view = grid->viewForColumn(column);
    const QPoint at = view->visualRect(grid->model()->index(row, column)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    }
}

QString cellText(grid::DBGrid* grid, int row, const char* field) {
    // The cell's display text, read through the grid's model at the column index of the field.
    return grid->model()->index(row, grid->columns()->indexOf(QLatin1String(field))).data().toString();
}

} // namespace

// The workbench's page of requisitioned materials follows the focused bill once it shows; a
// requisition number is a link that opens the requisition list on that requisition, other cells
// open nothing. The cashier's two cells are links too.
TEST_P(WorkshopWindows, WorkbenchShowsTheFocusedBillsRequisitionsAndOpensThem) {
    // There are two bills of today. The first has S1 at 100 and S2 at 200, the second S1 alone.
    // Requisitions are issued (入帐) against their service lines, plus one left unissued.
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    const qint64 first = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                                   {TestLine::Service, QStringLiteral("S2"), 1, 200, 1, 40, 0}},
                                  QStringLiteral("现款结算"), today);
    const qint64 second = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}},
                                   QStringLiteral("现款结算"), today);
    const auto lineOf = [&](qint64 billId, const char* service) {
        return serviceLineOf(billId, QString::fromLatin1(service));
    };
    const QString issued = QStringLiteral("入帐");
    // S2's requisition is made before S1's, yet the expected rows put S1's materials first.
    makeRequisition(first, lineOf(first, "S2"), {{"G2", 1}}, QStringLiteral("结算单"), issued);
    makeRequisition(first, lineOf(first, "S1"), {{"G1", 2}, {"G2", 1}}, QStringLiteral("结算单"), issued);
    const qint64 other =
        makeRequisition(second, lineOf(second, "S1"), {{"G1", 4}}, QStringLiteral("结算单"), issued);
    makeRequisition(second, lineOf(second, "S1"), {{"G3", 1}}); // still in work

    TfrmVipCardSettleBill list;
    list.SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y","CanExport":"Y"})"), QStringLiteral("{}"));
    list.Initialise();
    // The window is given a size before show, so the grid cells that are clicked later have their
    // geometry.
    list.resize(1200, 700);
    list.show();
    QApplication::processEvents();
    db::ClientDataSet& bills = *list.Bills->qryClientData;
    ASSERT_EQ(2, bills.recordCount());
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), first));

    auto* pages = list.findChild<QTabWidget*>(QStringLiteral("pgcDetail"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(QStringLiteral("领用材料明细"), pages->tabText(pages->indexOf(list.pagLLMX)));
    // The page is brought up before its rows are checked. It follows the focused bill only once it
    // shows.
    pages->setCurrentWidget(list.pagLLMX);
    QApplication::processEvents();
    grid::DBGrid* lines = list.grdLLMX;
    // The first bill has three issued material rows: G1 and G2 under S1, and G2 under S2.
    ASSERT_EQ(3, lines->model()->rowCount());
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << cellText(lines, r, "ServiceName") + QLatin1Char('/') + cellText(lines, r, "InvName");
    EXPECT_EQ((QStringList{"洗车/机油", "洗车/滤芯", "打蜡/滤芯"}), shown);
    // The footer under the date column counts the rows: 3. The footer under the amount column sums
    // the quantities: 2 + 1 + 1 = 4.
    EXPECT_EQ(QStringLiteral("3"),
              lines->footerText(0, lines->columns()->indexOf(QStringLiteral("StockOrderDate"))));
    EXPECT_EQ(QStringLiteral("4"),
              lines->footerText(0, lines->columns()->indexOf(QStringLiteral("CKAmount"))));

    // Another bill focused: its lines.
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), second));
    QApplication::processEvents();
    // The second bill shows one row. Its unissued requisition is left out.
    ASSERT_EQ(1, lines->model()->rowCount());
    // The number is a fixed prefix followed by the requisition ID, zero-padded to four digits. An
    // ID of 7 gives 0007.
    const QString number = QStringLiteral("LL-20240106-%1").arg(other, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(number, cellText(lines, 0, "StockOrderNumber"));
    // A cell counts as a link when the model reports true for LinkRole at that index.
    const auto isLink = [](grid::DBGrid* g, int row, const char* field) {
        return g->model()
            ->index(row, g->columns()->indexOf(QLatin1String(field)))
            .data(grid::DataSetModel::LinkRole)
            .toBool();
    };
    EXPECT_TRUE(isLink(lines, 0, "StockOrderNumber"));
    EXPECT_FALSE(isLink(lines, 0, "StockOrderDate"));
    // On the bill grid, the two cashier cells are links and the bill number is not.
    EXPECT_TRUE(isLink(list.Grid(), 0, "OpCell"));
    EXPECT_TRUE(isLink(list.Grid(), 0, "ActionCell"));
    EXPECT_FALSE(isLink(list.Grid(), 0, "BillNumber"));

    // The date opens nothing; the number opens the requisition list on it.
    clickCell(lines, 0, QStringLiteral("StockOrderDate"));
    EXPECT_TRUE(shell.opened.isEmpty());
    clickCell(lines, 0, QStringLiteral("StockOrderNumber"));
    ASSERT_EQ(1, shell.opened.size());
    EXPECT_EQ(70013, shell.opened[0].first);
    // The parameters come as JSON. They carry the requisition's number and its day at midnight.
    const QJsonObject params = QJsonDocument::fromJson(shell.opened[0].second.toUtf8()).object();
    EXPECT_EQ(number, params.value(QStringLiteral("StockOrderNumber")).toString());
    EXPECT_EQ(QStringLiteral("2024-01-06 00:00:00"),
              params.value(QStringLiteral("StockOrderDate")).toString());

    // Read again when the bills are.
    run(QStringLiteral("UPDATE StockOrder SET State = '在制' WHERE CompID = :C AND StockOrderID = :ID"),
        {{QStringLiteral("ID"), other}});
    list.Query(0);
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), second));
    EXPECT_EQ(0, lines->model()->rowCount());
}

// Before a row's goods go, the workbench confirms the stock of the focused bill: the dialog lists
// what the bill's depot lacks; where issuing beyond the stock is forbidden, or the user declines,
// nothing is written; a confirmed shortage is issued with the payment.
TEST_P(WorkshopWindows, WorkbenchConfirmsTheFocusedBillsStockBeforeItsGoodsGo) {
    seedCards();
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    // The walk-in bill wants 3 of G1 and 2 of G3. The card bill wants 7 of G2. Against the depot,
    // G1 is covered by its 10, G3 is 2 short of its 0, and G2 is 2 short of its 5.
    const qint64 walkIn = makeBill({{TestLine::Goods, QStringLiteral("G1"), 3, 50, 1, 20, 0},
                                    {TestLine::Goods, QStringLiteral("G3"), 2, 60, 1, 25, 0}},
                                   QStringLiteral("现款结算"), today);
    const qint64 card = makeBill({{TestLine::Goods, QStringLiteral("G2"), 7, 80, 1, 30, 0}},
                                 QStringLiteral("现款结算"), today);
    run(QStringLiteral("UPDATE SettleBill SET BillStyle = '金额卡结算', VipCardID = 1 WHERE CompID = :C AND "
                       "BillID = :B"),
        {{QStringLiteral("B"), card}});
    // SupperStockOut in the company's parameters sets whether goods may be issued beyond the
    // stock. The lambda writes Y or N.
    const auto allowOverStock = [&](bool allow) {
        run(QStringLiteral("UPDATE SystemParam SET SupperStockOut = :F WHERE CompID = :C"),
            {{QStringLiteral("F"), allow ? QStringLiteral("Y") : QStringLiteral("N")}});
    };
    TfrmVipCardSettleBill list;
    list.SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y","CanExport":"Y"})"), QStringLiteral("{}"));
    list.Initialise();
    db::ClientDataSet& bills = *list.Bills->qryClientData;

    // What one shortage dialog showed: whether it forbade going on, and its rows as
    // code/demand/stock/shortage.
    struct Shown {
        bool forbidden = false;
        QStringList lines;
    };
    std::vector<Shown> dialogs;
    bool confirm = false;
    // This lambda stands in for the shortage dialog and is shared by both editors. It reads the
    // dialog's rows from first to eof, records them, and answers with confirm.
    const auto ask = [&](TdlgSuperStock& dialog) {
        Shown s{dialog.Forbidden, {}};
        db::ClientDataSet& l = *dialog.cdsSuperStock;
        for (l.first(); !l.eof(); l.next())
            s.lines << QStringLiteral("%1/%2/%3/%4")
                           .arg(l.value(QStringLiteral("InvCode")).toString(),
                                l.value(QStringLiteral("DemandAmount")).toString(),
                                l.value(QStringLiteral("Amount")).toString(),
                                l.value(QStringLiteral("SuperAmount")).toString());
        dialogs.push_back(s);
        return confirm;
    };
    list.Editor->AskOverStock = ask;
    list.CardEditor->AskOverStock = ask;
    int payments = 0;
    list.Editor->AskPayment = [&](const QString&, bool, double, double paid) {
        ++payments;
        return Cash(paid);
    };

    // Forbidden: the dialog shows the shortage and offers no way on, even when answered.
    allowOverStock(false);
    // With issuing beyond stock forbidden, the dialog still comes up and lists only G3: 2 wanted,
    // 0 held, 2 short. Even a confirming answer stops the payment, so AskPayment is never called
    // and the snapshots before and after show no difference.
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), walkIn));
    confirm = true;
    testsupport::DatabaseSnapshot before(admin());
    list.ActionCellClicked(bills.row());
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_TRUE(dialogs[0].forbidden);
    EXPECT_EQ(QStringList{QStringLiteral("G3/2/0/2")}, dialogs[0].lines);
    EXPECT_EQ(0, payments);
    EXPECT_EQ(QStringList(), before.differences(testsupport::DatabaseSnapshot(admin())));

    // The card row is checked against its own goods.
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), card));
    // CheckStockShortage on the focused card row returns false. It shows the card row's own
    // shortage: G2, 7 wanted against 5.
    EXPECT_FALSE(list.CheckStockShortage());
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ(QStringList{QStringLiteral("G2/7/5/2")}, dialogs[1].lines);

    // Allowed but declined: nothing either.
    allowOverStock(true);
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), walkIn));
    confirm = false;
    testsupport::DatabaseSnapshot allowed(admin());
    // Command 2 runs the payment. Declined, the dialog comes up without forbidding, but nothing is
    // written and no payment is asked.
    list.RowCommand(2);
    ASSERT_EQ(3u, dialogs.size());
    EXPECT_FALSE(dialogs[2].forbidden);
    EXPECT_EQ(0, payments);
    EXPECT_EQ(QStringList(), allowed.differences(testsupport::DatabaseSnapshot(admin())));

    // Confirmed: the payment issues the goods beyond the stock.
    confirm = true;
    // Confirmed, the payment runs once and the bill becomes 收讫. The stock goes negative: G3 from 0
    // to -2, and G1 from 10 to 7.
    list.RowCommand(2);
    ASSERT_EQ(4u, dialogs.size());
    EXPECT_EQ(1, payments);
    EXPECT_EQ(QStringLiteral("收讫"), billState(walkIn));
    EXPECT_DOUBLE_EQ(-2, stockOnHand(QStringLiteral("G3")));
    EXPECT_DOUBLE_EQ(7, stockOnHand(QStringLiteral("G1")));
    // A bill whose depot holds its goods asks nothing.
    ASSERT_TRUE(bills.locate(QStringLiteral("BillID"), card));
    // Setting the card line's quantity to 5, exactly the stock, removes the shortage. The check
    // passes, and no new dialog is recorded.
    run(QStringLiteral("UPDATE SettleInv SET AMount = 5 WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), card}});
    EXPECT_TRUE(list.CheckStockShortage());
    EXPECT_EQ(4u, dialogs.size()); // no new dialog
}

// The receipts window: a double click ticks a row with its open amount, 还款 collects the ticked rows
// with the dialog's answer and lists again; a bill number opens its bill or card.
TEST_P(WorkshopWindows, ReceiptsTickCollectAndOpenTheDocument) {
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    const qint64 bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}},
                                 QStringLiteral("挂帐结算"), today);
    // Paying with OnAccount puts the bill on account for its 100. That is what makes it a row of
    // the receipts window.
    ASSERT_TRUE(PaySettleBill(conn(), user, bill, OnAccount(), false, today).Done);
    TfrmReceipts window;
    window.SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y","CanExport":"Y"})"), QStringLiteral("{}"));
    window.Initialise();
    db::ClientDataSet& rows = *window.Bills->qryClientData;
    ASSERT_EQ(1, rows.recordCount());
    boxes.clear();
    // 还款 with no row ticked is refused.
    window.btnHKClick();
    EXPECT_EQ(QStringLiteral("请选择需要还款的单据！"), boxes.back().text);

    // A double click ticks the row with its whole open amount, 100.00.
    window.grdEditDblClick();
    EXPECT_EQ(QStringLiteral("100.00"), window.edtPaidMoney->text());
    // A typed amount replaces it.
    rows.edit();
    // Typing 40 into BCSettleSum ticks the row (XZ becomes Y), and the total follows the typed
    // amount.
    rows.setValue(QStringLiteral("BCSettleSum"), 40.0);
    rows.post();
    EXPECT_EQ(QStringLiteral("Y"), rows.value(QStringLiteral("XZ")).toString());
    EXPECT_EQ(QStringLiteral("40.00"), window.edtPaidMoney->text());
    double asked = 0;
    // This lambda stands in for the payment dialog. It records the total it is given and pays it
    // in cash.
    window.AskPayment = [&](double total) {
        asked = total;
        return Cash(total);
    };
    // After collecting 40 the row is still listed, with SettleSum 40, and the total is back at
    // 0.00. A second tick and 还款 takes the remaining 60, and the bill becomes 收讫.
    window.btnHKClick();
    EXPECT_DOUBLE_EQ(40, asked);
    EXPECT_EQ(QStringLiteral("该消费结算单，现款结算付款完成"), boxes.back().text);
    ASSERT_EQ(1, rows.recordCount());
    EXPECT_DOUBLE_EQ(40, rows.value(QStringLiteral("SettleSum")).toDouble());
    EXPECT_EQ(QStringLiteral("0.00"), window.edtPaidMoney->text());
    window.grdEditDblClick();
    window.btnHKClick();
    EXPECT_EQ(QStringLiteral("收讫"), billState(bill));
    // A settled row is not ticked again.
    window.grdEditDblClick();
    EXPECT_EQ(QStringLiteral("N"), rows.value(QStringLiteral("XZ")).toString());

    shell.opened.clear();
    // The bill number cell asks the shell to open module 40002, 消费结算 in the registration table,
    // with the bill's date and number as JSON. The vehicle cell opens nothing further.
    window.grdEditCellClick(0, QStringLiteral("BillNumber"));
    ASSERT_EQ(1, shell.opened.size());
    EXPECT_EQ(40002, shell.opened[0].first);
    EXPECT_EQ(QStringLiteral(R"({"BillDate":"%1","BillNumber":"%2"})")
                  .arg(today.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       billColumn(bill, QStringLiteral("BillNumber"))),
              shell.opened[0].second);
    window.grdEditCellClick(0, QStringLiteral("VehicleNumber"));
    EXPECT_EQ(1, shell.opened.size());
}

// A command over the receipts' rows acts on what the cashier typed: an amount left in its open cell
// is what 还款 collects, and a text that is no amount stops 还款 and 查找 in words before anything is
// asked or written (also on a row of 0.00), the text left in its cell with the focus.
TEST_P(WorkshopWindows, ReceiptsCommandsTakeTheAmountLeftInTheOpenCell) {
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    const qint64 bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}},
                                 QStringLiteral("挂帐结算"), today);
    ASSERT_TRUE(PaySettleBill(conn(), user, bill, OnAccount(), false, today).Done);
    const QString refused = QStringLiteral("【本次收款金额】请输入数字");
    // Each case gives its name, the amount the row held before, the text typed, the command button
    // and the amount that must be collected: 0 when the command must refuse.
    const testsupport::CommandOverOpenCell cases[] = {
        {"还款 over a text on a ticked row", 50, "12,34", "btnHK", 0},
        {"还款 over a text on a row of 0", 0, "12,34", "btnHK", 0},
        {"查找 over a text", 50, "12,34", "btnQuery2", 0},
        {"还款 over an amount", 50, "30", "btnHK", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmReceipts window;
        window.SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
        window.Initialise();
        // The window is shown and activated, so the typed cell can open and hold the focus as it
        // would for a cashier.
        window.show();
        window.activateWindow();
        db::ClientDataSet& rows = *window.Bills->qryClientData;
        ASSERT_EQ(1, rows.recordCount());
        // A row of 0 is left unticked. The refusal then has to come from the typed text, not from
        // a row with nothing selected.
        if (c.before > 0) {
            rows.edit();
            rows.setValue(QStringLiteral("BCSettleSum"), c.before);
            rows.post();
        }
        double asked = 0;
        window.AskPayment = [&](double total) {
            asked = total;
            return Cash(total);
        };
        grid::DBGrid& grid = *window.Grid();
        // TypeIntoCell opens the BCSettleSum cell and types into it. The cell is left open when
        // the command is clicked.
        ASSERT_TRUE(
            testsupport::TypeIntoCell(grid, QStringLiteral("BCSettleSum"), QString::fromUtf8(c.typed)));
        boxes.clear();
        const testsupport::DatabaseSnapshot before(admin());
        QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(c.command)), Qt::LeftButton);
        // asked stays 0 when no payment was asked. Exact comparison suits the values here, 0 and
        // 30.
        EXPECT_EQ(c.actedOn, asked);
        // An amount that counts is collected and announced, and the case ends. The rest checks a
        // refusal.
        if (c.actedOn > 0) {
            EXPECT_EQ(QStringLiteral("该消费结算单，现款结算付款完成"), boxes.back().text);
            continue;
        }
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(refused, boxes.back().text);
        // The snapshot taken before the click must match the database after it, line by line.
        const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        QLineEdit* cell = testsupport::OpenCell(grid);
        ASSERT_TRUE(cell) << "the text stays in its cell";
        EXPECT_EQ(QString::fromUtf8(c.typed), cell->text());
        EXPECT_EQ(cell, QApplication::focusWidget()) << "the focus is back in the cell";
    }
}

TEST_P(WorkshopWindows, ReportWindowsRunOnOpeningAndTakeTheOverviewsParameters) {
    // The turnover report runs for today when it opens and leaves no scratch rows behind.
    TfrmCX_SettleBill turnover;
    turnover.SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y","CanExport":"Y"})"), QStringLiteral("{}"));
    turnover.Initialise();
    EXPECT_EQ(QStringLiteral("今天"), turnover.cbxOrderDate->Preset());
    EXPECT_TRUE(turnover.Report->qryClientData->active());
    turnover.cbxOrderDate->SetCustom(QDate(2000, 1, 1), QDate(2100, 1, 1));
    turnover.btnQuery2Click();
    EXPECT_TRUE(turnover.Report->qryClientData->active());
    EXPECT_EQ(0, count(QStringLiteral("V_BillMX")) + count(QStringLiteral("V_SettleBill")));

    // The business report takes the period and the shops of the customer overview.
    TfrmCX_Business business;
    // The business report takes its period and shop from the JSON parameters of the overview that
    // opens it. The shop D01 reaches both its selected shops and the filter of its first query.
    // With 今年, Monthly() is true.
    business.SetRightsAndParams(
        QStringLiteral("{}"),
        QStringLiteral(R"({"OrderDate":"今年","DeptID":"D01","DeptName":"总店","DeptHint":"总店"})"));
    business.Initialise();
    EXPECT_EQ(QStringLiteral("今年"), business.cbxOrderDate->Preset());
    EXPECT_EQ(QStringList{QStringLiteral("D01")}, business.SelectedDeptIDs);
    EXPECT_EQ(QStringList{QStringLiteral("D01")}, business.CurrentFilter(0).Shops);
    EXPECT_TRUE(business.Monthly());
    EXPECT_TRUE(business.Report->qryClientData->active());
}

// The settle bills' printouts: each template over a bill, read back from its PDF.
// A shop's scanner types a bar code's digits and Enter into the bar-code edit. Each scan puts the
// goods on a new goods line, posted (a line being edited takes the goods instead), and the panel shows
// its code, name, unit, price and stock; an unknown code changes nothing and stays selected for the
// next scan. The switch works only while the bill is being written.
TEST_P(WorkshopWindows, ScannerEntryPutsTheScannedGoodsOnTheBill) {
    // Two goods get bar codes. G1 is priced 50 with stock 10, and G2 is priced 80 with stock 5.
    run(QStringLiteral(
            "UPDATE Inventory SET InvBarCode = '6901234567892' WHERE CompID = :C AND InvCode = 'G1'"),
        {{QStringLiteral("C"), kComp}});
    run(QStringLiteral(
            "UPDATE Inventory SET InvBarCode = '6900000000017' WHERE CompID = :C AND InvCode = 'G2'"),
        {{QStringLiteral("C"), kComp}});
    auto* editor = new TfrmSettleBill_Edit;
    editor->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"),
                               QStringLiteral("{}"));
    auto* dm = new TdmlSettleBill_D(editor);
    editor->SetDataModule(dm);
    dm->OpenNone();
    editor->Initialise();
    editor->show();
    // While the editor only shows a bill, the scan switch is disabled.
    EXPECT_FALSE(editor->btnBarCode->isEnabled()) << "nothing to scan into while browsing";
    editor->btnNewClick();
    db::ClientDataSet& head = *dm->qryClientData;
    // The header gets depot 1 before scanning starts.
    head.setValue(QStringLiteral("DepotID"), 1);
    ASSERT_TRUE(editor->btnBarCode->isEnabled());
    QTest::mouseClick(editor->btnBarCode, Qt::LeftButton);
    ASSERT_TRUE(editor->pnlBarCode->isVisible());
    EXPECT_EQ(QStringLiteral("扫描枪录入"), editor->btnBarCode->text());

    // Each scan clears the box, types the digits and presses Return, as a scanner does.
    const auto scan = [&](const QString& digits) {
        editor->edtBarCode->clear();
        QTest::keyClicks(editor->edtBarCode, digits);
        QTest::keyClick(editor->edtBarCode, Qt::Key_Return);
    };
    db::ClientDataSet& goods = *dm->cdsInv;
    scan(QStringLiteral("6901234567892"));
    ASSERT_EQ(1, goods.recordCount());
    EXPECT_FALSE(goods.isEditing()) << "the scanned line is posted";
    EXPECT_EQ(QStringLiteral("G1"), goods.value(QStringLiteral("InvCode")).toString());
    EXPECT_EQ(QStringLiteral("机油"), goods.value(QStringLiteral("InvName")).toString());
    EXPECT_DOUBLE_EQ(50, goods.value(QStringLiteral("iPaidMoney")).toDouble());
    const QStringList shown{editor->lblInvCode->text(), editor->lblInvName->text(),
                            editor->lblInvUnit->text(), editor->lblInvPrice->text(),
                            editor->lblStockAmount->text()};
    // The panel shows G1's code, name, unit, the price with its currency sign and 元, and the stock
    // of 10.
    EXPECT_EQ((QStringList{"G1", "机油", "瓶", "￥50元", "10"}), shown);
    // After a scan the code stays selected, so the next scan replaces it.
    EXPECT_EQ(QStringLiteral("6901234567892"), editor->edtBarCode->selectedText());

    scan(QStringLiteral("6901234567892"));
    EXPECT_EQ(2, goods.recordCount()) << "each scan is a line of its own";
    // An unknown code adds no line and stays selected. The panel keeps showing the last goods
    // found.
    scan(QStringLiteral("1234"));
    EXPECT_EQ(2, goods.recordCount());
    EXPECT_EQ(QStringLiteral("1234"), editor->edtBarCode->selectedText());
    EXPECT_EQ(QStringLiteral("G1"), editor->lblInvCode->text()) << "the last goods found stays shown";

    // A line appended by hand is left being edited, so the next scan fills that line instead of
    // adding a new one.
    goods.append();
    scan(QStringLiteral("6900000000017"));
    EXPECT_EQ(3, goods.recordCount()) << "the line being edited took the goods";
    EXPECT_EQ(QStringLiteral("G2"), goods.value(QStringLiteral("InvCode")).toString());
    EXPECT_EQ(QStringLiteral("5"), editor->lblStockAmount->text());
    // The bill totals 50 + 50 + 80 = 180.
    EXPECT_DOUBLE_EQ(180, head.value(QStringLiteral("TotalMoney")).toDouble());

    QTest::mouseClick(editor->btnCloseCodeBar, Qt::LeftButton);
    EXPECT_FALSE(editor->pnlBarCode->isVisible());
    delete editor;
}

// The plate label of the settle-bill editor is the quick vehicle registration while the bill is being
// written: the registered vehicle and its new client go into the bill as the dialog gave them.
TEST_P(WorkshopWindows, PlateLabelRegistersANewVehicleIntoTheBill) {
    // The counters stand above the client and vehicle the fixture wrote.
    run(QStringLiteral("INSERT INTO NewID (CompID, IDName, IDValue) VALUES (:C, 'Client', 10), "
                       "(:C, 'Vehicle', 10)"),
        {{QStringLiteral("C"), kComp}});
    // The plate label is tested on a walk-in editor opened on no bill and shown.
    auto* editor = new TfrmSettleBill_Edit;
    editor->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    auto* dm = new TdmlSettleBill_D(editor);
    editor->SetDataModule(dm);
    dm->OpenNone();
    editor->Initialise();
    editor->show();
    bool asked = false;
    // This arms a zero timer. Once the registration dialog is modal, the timer fills in plate,
    // brand, style, client and mobile and confirms. It is armed only before the click that must
    // open the dialog.
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TdlgInsertVehicle*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            asked = true;
            dialog->edtPlate->setText(QStringLiteral("京B99999"));
            dialog->edtBrand->setText(QStringLiteral("丰田"));
            dialog->edtStyle->setText(QStringLiteral("卡罗拉"));
            dialog->edtClientName->setText(QStringLiteral("赵六"));
            dialog->edtMobile->setText(QStringLiteral("13900000000"));
            dialog->btnOKClick();
        });
    };
    // The label is clicked before 新增, while the editor shows no bill being written. processEvents
    // flushes the click, and nothing may be asked.
    QTest::mouseClick(editor->lblVehicleNumber, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(asked) << "no registration while the bill is only shown";

    editor->btnNewClick();
    // After 新增 the label's tooltip and pointing-hand cursor mark it as clickable.
    EXPECT_EQ(QStringLiteral("点击添加新车牌..."), editor->lblVehicleNumber->toolTip());
    EXPECT_EQ(Qt::PointingHandCursor, editor->lblVehicleNumber->cursor().shape());
    answer();
    QTest::mouseClick(editor->lblVehicleNumber, Qt::LeftButton);
    ASSERT_TRUE(asked);
    // The new vehicle and client are read back by plate and by name. Their IDs must be the ones
    // now in the bill's header.
    const qint64 vehicle = qint64(number(
        QStringLiteral("SELECT VehicleID FROM Vehicle WHERE CompID = :C AND VehicleNumber = '京B99999'")));
    const qint64 client = qint64(
        number(QStringLiteral("SELECT ClientID FROM Client WHERE CompID = :C AND ClientName = '赵六'")));
    ASSERT_GT(vehicle, 0) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
    ASSERT_GT(client, 0);
    const db::ClientDataSet& head = *dm->qryClientData;
    EXPECT_EQ(vehicle, head.value(QStringLiteral("VehicleID")).toLongLong());
    EXPECT_EQ(client, head.value(QStringLiteral("ClientID")).toLongLong());
    // All five texts of the bill's header must be exactly those entered in the dialog.
    const QStringList taken{head.value(QStringLiteral("VehicleNumber")).toString(),
                            head.value(QStringLiteral("VehicleBrand")).toString(),
                            head.value(QStringLiteral("VehicleStyle")).toString(),
                            head.value(QStringLiteral("ClientName")).toString(),
                            head.value(QStringLiteral("MobilePhone")).toString()};
    EXPECT_EQ((QStringList{"京B99999", "丰田", "卡罗拉", "赵六", "13900000000"}), taken);
    delete editor;
}

// This fixture adds a company row with name, telephone and address for the printouts. It opens
// editors whose printouts are kept as text instead of being shown.
class SettleBillPrinting : public WorkshopWindows {
public:
    void SetUp() override {
        WorkshopWindows::SetUp();
        // The company row is inserted through admin(), and the company key is bound explicitly.
        db::Query(admin(), QStringLiteral("INSERT INTO Company (CompID, CompName, Tel, Address) VALUES (:C, "
                                          "'星光汽车', '020-12345678', '天河路1号')"))
            .bind(QStringLiteral("C"), kComp)
            .exec();
    }
    // An editor of the kind over the bill, in browse mode, that keeps what it prints.
    template <class Editor, class Module> Editor* open(qint64 billId) {
        // The module opens the bill before Initialise, so the editor starts in browse mode. Title
        // and foot are set for the printouts. ShowReport keeps the printed text and the engine's
        // warnings. PopupMenu records the entries of the print menu instead of showing it.
        auto* editor = new Editor;
        editor->SetRightsAndParams(kAllRights, QStringLiteral("{}"));
        auto* dm = new Module(editor);
        editor->SetDataModule(dm);
        dm->OpenBill(billId);
        editor->Initialise();
        editor->PrintTitle = QStringLiteral("星光汽车");
        editor->PrintFoot = QStringLiteral("谢谢惠顾");
        editor->ShowReport = [this](report::ReportEngine& engine) {
            printed = testsupport::printedText(engine);
            warnings = engine.warnings();
        };
        editor->PopupMenu = [this](QMenu* menu, QPushButton*) {
            menuEntries.clear();
            for (QAction* a : menu->actions())
                menuEntries << a->text();
        };
        return editor;
    }
    // A card bill of the card: the walk-in bill's lines, paid from the card.
    qint64 cardBill(qint64 cardId, const QString& style, const std::vector<TestLine>& lines) {
        // The lines are made on a walk-in bill by makeBill. The style and card ID are then written
        // onto its header.
        const qint64 bill = makeBill(lines);
        run(QStringLiteral("UPDATE SettleBill SET BillStyle = :S, VipCardID = :V WHERE CompID = :C AND "
                           "BillID = :B"),
            {{QStringLiteral("S"), style}, {QStringLiteral("V"), cardId}, {QStringLiteral("B"), bill}});
        return bill;
    }
    void expectPrinted(const QStringList& texts) {
        // Each text must be found somewhere in the printed text, and the engine must have raised
        // no warning.
        for (const QString& t : texts)
            EXPECT_TRUE(printed.contains(t)) << t.toStdString() << "\n" << printed.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    // This is a static inline member, so SettleBillOpening can reuse the same rights without an
    // instance.
    static inline const QString kAllRights =
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
    QString printed;
    QStringList warnings;
    QStringList menuEntries;
};

TEST_P(SettleBillPrinting, WalkInBillPrintsItsReceiptAndItsA4Sheet) {
    // There are three lines: S1 at 100, S2 at 200 with discount 0.9, and two of G1 at 50. The bill
    // totals 100 + 180 + 100 = 380.
    const qint64 bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                                  {TestLine::Service, QStringLiteral("S2"), 1, 200, 0.9},
                                  {TestLine::Goods, QStringLiteral("G1"), 2, 50}});
    auto* editor = open<TfrmSettleBill_Edit, TdmlSettleBill_D>(bill);
    TdmlSettleBill_D& dm = *editor->SettleBill();
    const QString number = billColumn(bill, QStringLiteral("BillNumber"));

    // Two rows per line, services first.
    EXPECT_EQ(ReceiptLineRows(*dm.qryClientDetail, *dm.cdsInv, TReceiptStyle::WalkIn),
              (QStringList{"洗车", "    ￥100.00     ￥100.00", "打蜡", "    ￥200.00     ￥180.00", "机油",
                           "    ￥50.00 ×2.00 = ￥100.00"}));
    EXPECT_EQ(ReceiptLineRows(*dm.qryClientDetail, *dm.cdsInv, TReceiptStyle::Card),
              (QStringList{"        洗车", "    ￥100.00   1   ￥100.00", "        打蜡",
                           "    ￥200.00   1   ￥180.00", "机油", "    ￥50.00  2.00 = ￥100.00"}));

    editor->btnPrintClick(nullptr);
    // The walk-in editor's print menu offers the receipt and the A4 sheet.
    EXPECT_EQ(menuEntries, (QStringList{"按小票格式打印", "消费结算-A4三分页"}));
    editor->MenuItem1->trigger();
    expectPrinted({QStringLiteral("星光汽车"), number, QStringLiteral("2024-01-05"), QStringLiteral("洗车"),
                   QStringLiteral("￥180.00"), QStringLiteral("机油"), QStringLiteral("×2.00"),
                   QStringLiteral("合计"), QStringLiteral("380"), QStringLiteral("谢谢惠顾"),
                   QStringLiteral("020-12345678")});
    printed.clear();
    editor->A421->trigger();
    expectPrinted({QStringLiteral("星光汽车消费结算单"), number, QStringLiteral("王五"),
                   QStringLiteral("京A12345"), QStringLiteral("打蜡"), QStringLiteral("180.00"),
                   QStringLiteral("机油"), QStringLiteral("380.00"), QStringLiteral("天河路1号")});

    // A bill with extra charges only prints an empty block of lines.
    run(QStringLiteral("DELETE FROM SettleService WHERE CompID = :C"));
    // Only the extra charge is left. The module is reopened so the editor reads the bill as it now
    // stands. The receipt still prints the bill number but no service.
    run(QStringLiteral("DELETE FROM SettleInv WHERE CompID = :C"));
    dm.OpenBill(bill);
    printed.clear();
    editor->MenuItem1->trigger();
    EXPECT_FALSE(printed.contains(QStringLiteral("洗车")));
    EXPECT_TRUE(printed.contains(number));
    delete editor;
}

// The editor shares the list's data module, whose header data set holds every bill of the list:
// each printout is the bill on screen, its number, remark and totals above its own lines.
TEST_P(SettleBillPrinting, EachBillOfTheListPrintsItsOwnHeader) {
    const qint64 first = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100}});
    const qint64 second = makeBill(
        {{TestLine::Service, QStringLiteral("S2"), 1, 80}, {TestLine::Goods, QStringLiteral("G1"), 1, 90}});
    run(QStringLiteral("UPDATE SettleBill SET Memo = '下次保养提醒客户' WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), first}});
    auto* editor = open<TfrmSettleBill_Edit, TdmlSettleBill_D>(first);
    TdmlSettleBill_D& dm = *editor->SettleBill();
    // The module is reopened with BillSelect, so its header holds both bills. Each bill is focused
    // in turn and printed with both templates.
    dm.ReopenData(dm.BillSelect());
    ASSERT_EQ(dm.qryClientData->recordCount(), 2);
    const struct {
        qint64 shown, other;
        QStringList printed, notPrinted;
    } cases[] = {
        {second, first, {"打蜡", "机油", "170.00"}, {"下次保养提醒客户", "100.00"}},
        {first, second, {"洗车", "100.00", "下次保养提醒客户"}, {"打蜡", "170.00"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dm.qryClientData->locate(QStringLiteral("BillID"), c.shown));
        const QString shown = billColumn(c.shown, QStringLiteral("BillNumber"));
        const QString other = billColumn(c.other, QStringLiteral("BillNumber"));
        for (QAction* print : {editor->A421, editor->MenuItem1}) {
            SCOPED_TRACE(print->text().toStdString());
            printed.clear();
            print->trigger();
            EXPECT_TRUE(printed.contains(shown)) << printed.toStdString();
            EXPECT_FALSE(printed.contains(other)) << printed.toStdString();
            // Only the A4 sheet is checked for lines, remark and total. Both templates are checked
            // for the right bill number and the absence of the other bill's.
            if (print != editor->A421)
                continue;
            for (const QString& part : c.printed)
                EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
            for (const QString& part : c.notPrinted)
                EXPECT_FALSE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
        }
    }
    delete editor;
}

// A bill written and saved in the editor prints the company's telephone at once, as one read back
// from the list does.
TEST_P(SettleBillPrinting, ABillJustSavedPrintsTheCompanysTelephone) {
    // The editor is opened on ID 0, which no bill has. It then writes, saves and prints a new
    // bill.
    auto* editor = open<TfrmSettleBill_Edit, TdmlSettleBill_D>(0);
    TdmlSettleBill_D& dm = *editor->SettleBill();
    // The new bill takes this plate when 新增 runs.
    dm.NewVehicleNumber = QStringLiteral("京A12345");
    editor->btnNewClick();
    dm.qryClientDetail->append();
    dm.qryClientDetail->setValue(QStringLiteral("ServiceID"), QStringLiteral("S1"));
    dm.qryClientDetail->post();
    dm.qryClientData->setValue(QStringLiteral("SellDeptID"), QStringLiteral("D01"));
    dm.qryClientData->setValue(QStringLiteral("SettleDeptID"), QStringLiteral("D01"));
    editor->btnSaveClick();
    ASSERT_FALSE(dm.qryClientData->isEditing());
    editor->MenuItem1->trigger();
    expectPrinted({QStringLiteral("洗车"), QStringLiteral("客服电话"), QStringLiteral("020-12345678")});
    delete editor;
}

// Lines picked in the editor take the line rules: a discounted price is held to the cent, and so are
// the bill's totals, in the database and on the receipt (never "652.3000000000001").
TEST_P(SettleBillPrinting, PickedLinesSumToTheCentOnTheReceipt) {
    auto* editor = open<TfrmSettleBill_Edit, TdmlSettleBill_D>(0);
    TdmlSettleBill_D& dm = *editor->SettleBill();
    dm.NewVehicleNumber = QStringLiteral("京A12345");
    editor->btnNewClick();
    db::ClientDataSet& services = *dm.qryClientDetail;
    services.append();
    // FillServices turns the picked records into lines. S2 at 120 with a 10 percent commission
    // gives Bonus 12. S1 at 30 with a fixed commission gives Bonus 3.
    editor->FillServices(QStringLiteral(
        R"({"Records":[{"ServiceID":"S2","ServiceName":"打蜡","ServicePrice":"120","ServiceCost":"30","BonusType":"比例","BonusNumber":"10"},)"
        R"({"ServiceID":"S1","ServiceName":"普通洗车","ServicePrice":"30","ServiceCost":"5","BonusType":"金额","BonusNumber":"3"}]})"));
    services.post();
    ASSERT_EQ(services.recordCount(), 2);
    ASSERT_TRUE(services.locate(QStringLiteral("ServiceID"), QStringLiteral("S2")));
    const auto value = [](const db::ClientDataSet& ds, const char* field) {
        return ds.value(QString::fromLatin1(field)).toDouble();
    };
    EXPECT_EQ(value(services, "iMoney"), 120);
    EXPECT_EQ(value(services, "Bonus"), 12);
    services.edit();
    // A discount of 0.88 on S2 gives 120 × 0.88 = 105.6 as both amount and paid amount. The
    // commission is 10 percent of that, 10.56, checked to within 1e-9.
    services.setValue(QStringLiteral("Agio"), 0.88);
    services.post();
    EXPECT_EQ(value(services, "iMoney"), 105.6);
    EXPECT_EQ(value(services, "iPaidMoney"), 105.6);
    EXPECT_NEAR(value(services, "Bonus"), 10.56, 1e-9);
    ASSERT_TRUE(services.locate(QStringLiteral("ServiceID"), QStringLiteral("S1")));
    EXPECT_EQ(value(services, "iMoney"), 30);
    EXPECT_EQ(value(services, "Bonus"), 3);
    db::ClientDataSet& goods = *dm.cdsInv;
    goods.append();
    goods.setValue(QStringLiteral("InvCode"), QStringLiteral("G1"));
    goods.setValue(QStringLiteral("AMount"), 2);
    // Two of G1 at 258.35 make 516.70. The bill totals 105.6 + 30 + 516.7 = 652.3.
    goods.setValue(QStringLiteral("InvPrice"), 258.35);
    goods.post();
    dm.qryClientData->setValue(QStringLiteral("SellDeptID"), QStringLiteral("D01"));
    dm.qryClientData->setValue(QStringLiteral("SettleDeptID"), QStringLiteral("D01"));
    editor->btnSaveClick();
    ASSERT_FALSE(dm.qryClientData->isEditing()) << (boxes.empty() ? "" : boxes.back().text.toStdString());
    const qint64 bill = dm.qryClientData->value(QStringLiteral("BillID")).toLongLong();
    // The comparison is exact: the stored total must be the double nearest to 652.3.
    EXPECT_EQ(billColumn(bill, QStringLiteral("TotalMoney")).toDouble(), 652.3);
    editor->MenuItem1->trigger();
    expectPrinted({QStringLiteral("652.3"), QStringLiteral("￥105.60"), QStringLiteral("×2.00 = ￥516.70")});
    EXPECT_FALSE(printed.contains(QStringLiteral("652.30000"))) << printed.toStdString();
    delete editor;
}

TEST_P(SettleBillPrinting, CardBillsPrintTheReceiptOfTheirCardKindAndTheA4Sheet) {
    seedCards();
    // The stored-value bill holds S1 at 100 and G2 at 80, making 180. Its receipt shows the card's
    // balance of 500 and no item section.
    const qint64 valueBill = cardBill(
        1, QStringLiteral("金额卡结算"),
        {{TestLine::Service, QStringLiteral("S1"), 1, 100}, {TestLine::Goods, QStringLiteral("G2"), 1, 80}});
    auto* editor = open<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>(valueBill);
    editor->btnPrintClick(nullptr);
    // The card editor's menu offers the receipt and the card A4 sheet.
    EXPECT_EQ(menuEntries, (QStringList{"按小票格式打印", "消费卡结算-A4三分页"}));
    editor->mnuXPDY->trigger();
    // The stored-value card's receipt, with the card's balance as it is stored now.
    expectPrinted({QStringLiteral("星光汽车"), billColumn(valueBill, QStringLiteral("BillNumber")),
                   QStringLiteral("V001"), QStringLiteral("储值卡"), QStringLiteral("王五"),
                   QStringLiteral("        洗车").trimmed(), QStringLiteral("滤芯"), QStringLiteral("180"),
                   QStringLiteral("卡内余额"), QStringLiteral("500"), QStringLiteral("总店"),
                   QStringLiteral("020-12345678")});
    EXPECT_FALSE(printed.contains(QStringLiteral("卡内项目")));
    printed.clear();
    editor->mnuXFKJS->trigger();
    expectPrinted({QStringLiteral("星光汽车消费卡结算单"), QStringLiteral("V001"), QStringLiteral("洗车"),
                   QStringLiteral("滤芯"), QStringLiteral("180.00")});
    delete editor;

    // The item card's receipt lists the card's items with their used and remaining uses.
    const qint64 itemBill =
        cardBill(2, QStringLiteral("项目卡结算"),
                 {{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 0, 0, QStringLiteral("消费卡")}});
    // An item-card bill on card 2 prints the item section and no balance.
    editor = open<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>(itemBill);
    // Each of card 2's items prints as a name row followed by a row of two counts. The first item
    // shows 4.00 and 1.00, the second zeros.
    EXPECT_EQ(CardItemBalanceRows(editor->CardBill()->CardItemBalances()),
              (QStringList{"   洗车", "               4.00         1.00", "   打蜡",
                           "               0.00         0.00"}));
    editor->mnuXPDY->trigger();
    expectPrinted({QStringLiteral("V002"), billColumn(itemBill, QStringLiteral("BillNumber")),
                   QStringLiteral("卡内项目"), QStringLiteral("打蜡"), QStringLiteral("4.00"),
                   QStringLiteral("1.00"), QStringLiteral("谢谢惠顾")});
    EXPECT_FALSE(printed.contains(QStringLiteral("卡内余额")));
    delete editor;
}

// After 收款 the card bill's vehicle gets the consumption reminder, when it has a follower and the
// notice is enabled.
TEST_P(SettleBillPrinting, PaymentSendsTheConsumptionReminderToTheFollower) {
    seedCards();
    // A loopback server answers the token and template-send paths, and the settings scope points
    // the messaging code at its address.
    LoopbackHttpServer server;
    server.setReply("/cgi-bin/token", {200, R"({"access_token":"TOKEN-1","expires_in":7200})"});
    server.setReply("/cgi-bin/message/template/send", {200, R"({"errcode":0})"});
    WeChatSettingsScope settings(server.address());
    // This message setting enables the consumption notice under template ID T-XF. Each case
    // switches it on or off.
    db::Query(admin(), QStringLiteral("INSERT INTO WXMsgSet (ID, Type, MsgTitle, MsgFooter, Enabled) VALUES "
                                      "('T-XF', '消费提醒', '消费通知', '欢迎再来', 'Y')"))
        .exec();
    run(QStringLiteral("UPDATE Vehicle SET OpenID = 'oFan-1' WHERE CompID = :C AND VehicleID = 1"));
    const qint64 bill =
        cardBill(1, QStringLiteral("金额卡结算"), {{TestLine::Service, QStringLiteral("S1"), 1, 100}});
    auto* editor = open<TfrmVipCardSettleBill_Edit, TdmlVipCardSettleBill_D>(bill);
    // AskPayment pays whatever amount the editor says was received. AskReversal refunds
    // everything, so each case starts again from 在制.
    editor->AskPayment = [](const QString&, bool, double, double received) { return Cash(received); };
    editor->AskReversal = [](bool, bool, bool, bool* refund, bool* pre, bool* goods) {
        *refund = true;
        *pre = true;
        *goods = true;
        return true;
    };
    const QByteArray send = "/cgi-bin/message/template/send";
    struct Case {
        const char* name;
        const char* openId;
        const char* enabled;
        bool sent;
    } cases[] = {{"follower, enabled", "oFan-1", "Y", true},
                 {"notice disabled", "oFan-1", "N", false},
                 {"no follower", "", "Y", false}};
    // Each case sets the vehicle's follower ID and the notice's switch, then pays and refunds.
    // Only a follower with the notice on adds one send request.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("UPDATE Vehicle SET OpenID = :O WHERE CompID = :C AND VehicleID = 1"),
            {{QStringLiteral("O"), QString::fromUtf8(c.openId)}});
        db::Query(admin(), QStringLiteral("UPDATE WXMsgSet SET Enabled = :E WHERE ID = 'T-XF'"))
            .bind(QStringLiteral("E"), QString::fromUtf8(c.enabled))
            .exec();
        // Requests are counted per path, so the token request is not counted as a send.
        const int before = server.count(send);
        editor->btnPaymentClick();
        ASSERT_EQ(QStringLiteral("收讫"), billState(bill)) << boxes.back().text.toStdString();
        EXPECT_EQ(server.count(send), before + (c.sent ? 1 : 0));
        if (c.sent) {
            // The expected values are read back from the database: the paid sum and the points
            // granted for the bill.
            const QString paid = NumberText(
                number(QStringLiteral("SELECT PaidMoney FROM SettleBill WHERE CompID = :C AND BillID = :B"),
                       {{QStringLiteral("B"), bill}}));
            const QString points = NumberText(
                number(QStringLiteral(
                           "SELECT SUM(IntegralSum) FROM IntegralOrder WHERE CompID = :C AND CodeID = :B AND "
                           "OrderType = '消费赠送'"),
                       {{QStringLiteral("B"), bill}}));
            // The paid date is cut to its first ten characters and formatted again, giving the day
            // alone.
            const QString paidDate =
                QDateTime::fromString(billColumn(bill, QStringLiteral("PaidDate")).left(10),
                                      QStringLiteral("yyyy-MM-dd"))
                    .toString(QStringLiteral("yyyy-MM-dd"));
            const QString body = QString::fromUtf8(server.requests().back().body);
            EXPECT_TRUE(body.contains(QStringLiteral(R"("touser":"oFan-1","template_id":"T-XF")")))
                << body.toStdString();
            EXPECT_TRUE(body.contains(
                QStringLiteral(R"("url":"https://cards.example/web/mycard.html?openid=oFan-1")")));
            EXPECT_TRUE(body.contains(QStringLiteral(R"("topcolor":"#173177")")));
            for (const QString& value : {paid + QStringLiteral("元"), points, QStringLiteral("现款结算"),
                                         paidDate, QStringLiteral("总店")})
                EXPECT_TRUE(body.contains(QStringLiteral(R"({"value":"%1")").arg(value)))
                    << value.toStdString() << " in " << body.toStdString();
            // The points must be more than 0, so the points value checked in the body is a real
            // figure.
            EXPECT_NE(points, QStringLiteral("0"));
        }
        // The refund returns the bill to 在制, so the next case can pay the same bill again.
        editor->btnRPayMentClick();
        ASSERT_EQ(QStringLiteral("在制"), billState(bill));
    }
    delete editor;
}

// The counter workbench opens each bill in the editor of its kind, on its own data module, and
// that editor steps through the listed bills of its kind and posts the bill it shows.
class SettleBillOpening : public WorkshopWindows {
public:
    // Every test of this suite has the cards V001 and V002.
    void SetUp() override {
        WorkshopWindows::SetUp();
        seedCards();
    }
    // A bill of today of the style, in "在制": walk-in, or on card V001 (stored value, paid from it) or
    // V002 (items, its counted item).
    qint64 todaysBill(const QString& style) {
        // A card style is written over a walk-in bill. Share 1 puts the whole paid amount on card
        // 1 for a stored-value bill. Share 0 puts nothing on card 2 for an item-card bill, whose
        // line is a 消费卡 service priced 0.
        const QDateTime now = QDateTime::currentDateTime();
        if (style == QStringLiteral("装饰结算"))
            return makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}},
                            QStringLiteral("现款结算"), now);
        const bool value = style == QStringLiteral("金额卡结算");
        const qint64 bill = value ? makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}},
                                             QStringLiteral("现款结算"), now)
                                  : makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 0, 1, 10, 0,
                                               QStringLiteral("消费卡")}},
                                             QStringLiteral("现款结算"), now);
        const QVariantMap p{{QStringLiteral("B"), bill},
                            {QStringLiteral("S"), style},
                            {QStringLiteral("V"), value ? 1 : 2},
                            {QStringLiteral("Share"), value ? 1.0 : 0.0}};
        run(QStringLiteral(
                "UPDATE SettleService SET iJEKPaidMoney = iPaidMoney * :Share WHERE CompID = :C AND "
                "BillID = :B"),
            p);
        run(QStringLiteral("UPDATE SettleBill SET BillStyle = :S, VipCardID = :V, JEKPaidMoney = PaidMoney * "
                           ":Share WHERE CompID = :C AND BillID = :B"),
            p);
        return bill;
    }
    // The bill paid in full, the card part from its card.
    qint64 paidBill(const QString& style) {
        // A walk-in bill is paid 100 in cash. A card bill is paid Cash(0) because its card covers
        // the rest, posted as the editor posts it.
        const qint64 bill = todaysBill(style);
        const TPostingOutcome out =
            style == QStringLiteral("装饰结算")
                ? PaySettleBill(conn(), user, bill, Cash(100), false)
                : PayVipCardSettleBill(conn(), user, bill, Cash(0), false, TCardWindow::Editor);
        EXPECT_TRUE(out.Done) << out.Errors.join('\n').toStdString();
        return bill;
    }
    void openWorkbench(TfrmVipCardSettleBill& list, const QString& params = QStringLiteral("{}")) {
        // The suite's lists get every right, so every command is on.
        list.SetRightsAndParams(SettleBillPrinting::kAllRights, params);
        list.Initialise();
        list.show();
    }
    // Runs open and, while the settle-bill editor it opened is shown, inspect on it; then closes the
    // editor. False when no editor was shown.
    bool whileEditorShown(const std::function<void()>& open,
                          const std::function<void(TfrmSettleBill_Edit&)>& inspect) {
        // The zero timer fires inside the loop the opening command runs while the editor is open.
        // It finds the first visible settle-bill editor, calls inspect on it and closes it, so the
        // command returns. processEvents then lets the list react to the close. If no editor was
        // shown, the timer finds none and false comes back.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* editor = qobject_cast<TfrmSettleBill_Edit*>(top); editor && editor->isVisible()) {
                    shown = true;
                    inspect(*editor);
                    editor->close();
                    return;
                }
        });
        open();
        QApplication::processEvents();
        return shown;
    }
    // A double click on the row's bill number, as the mouse gives it.
    static void doubleClickRow(TfrmVipCardSettleBill& list, int row) {
        // A single click first focuses the row, then a double click at the same point opens it.
        // Both are sent to the viewport of the view that draws the bill-number column.
        auto* grid = list.findChild<grid::DBGrid*>(QStringLiteral("grdEdit"));
        const int column = grid->columns()->indexOf(QStringLiteral("BillNumber"));
        QTableView* view = grid->viewForColumn(column);
        const QPoint at = view->visualRect(grid->model()->index(row, column)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    static QString caption(TfrmSettleBill_Edit& editor) {
        // The caption names the kind of bill and, in brackets, the mode: 浏览 or 修改.
        return editor.findChild<QLabel*>(QStringLiteral("lblCaption"))->text();
    }
    static bool cardPaidColumnShown(TfrmSettleBill_Edit& editor) {
        // Returns false when the grid has no such column, as well as when it is hidden.
        const grid::DBGridColumn* c = editor.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"))
                                          ->columns()
                                          ->find(QStringLiteral("iJEKPaidMoney"));
        return c && c->isVisible();
    }
};

// Each way the workbench opens a bill (a double click on today's list, a double click on the list a
// link's {"BillNumber", "BillDate"} opened it on, 修改 of a bill still being written), for each style:
// the editor of the bill's kind on that bill, with the card's number, name, consumption and, for a
// stored-value card, the card-paid column.
TEST_P(SettleBillOpening, EachWayOfOpeningShowsTheBillInTheEditorOfItsStyle) {
    enum class Way { ListDoubleClick, LinkDoubleClick, Edit };
    struct Case {
        Way way;
        const char* style;
    };
    // Three ways by three styles. For an opening through a link, the bill's number and day are
    // passed through ReportLinkParams.
    const Case cases[] = {{Way::ListDoubleClick, "装饰结算"},
                          {Way::ListDoubleClick, "金额卡结算"},
                          {Way::ListDoubleClick, "项目卡结算"},
                          {Way::LinkDoubleClick, "装饰结算"},
                          {Way::LinkDoubleClick, "金额卡结算"},
                          {Way::LinkDoubleClick, "项目卡结算"},
                          {Way::Edit, "装饰结算"},
                          {Way::Edit, "金额卡结算"},
                          {Way::Edit, "项目卡结算"}};
    for (const Case& c : cases) {
        const QString style = QString::fromUtf8(c.style);
        SCOPED_TRACE(std::to_string(int(c.way)) + " " + c.style);
        // Another bill of today before it, so that the bill is not simply the only row.
        todaysBill(QStringLiteral("装饰结算"));
        // 修改 needs a bill still being written, so it gets an unpaid bill. The double-click ways
        // open paid bills.
        const qint64 bill = c.way == Way::Edit ? todaysBill(style) : paidBill(style);
        TfrmVipCardSettleBill list;
        openWorkbench(list,
                      c.way == Way::LinkDoubleClick
                          ? ReportLinkParams(QStringLiteral("BillNumber"),
                                             billColumn(bill, QStringLiteral("BillNumber")),
                                             QStringLiteral("BillDate"),
                                             scalar(QStringLiteral("SELECT BillDate FROM SettleBill WHERE "
                                                                   "CompID = :C AND BillID = :B"),
                                                    {{QStringLiteral("B"), bill}}))
                          : QStringLiteral("{}"));
        db::ClientDataSet& rows = *list.Bills->qryClientData;
        ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), bill));
        const bool card = style != QStringLiteral("装饰结算");
        const bool opened = whileEditorShown(
            [&] {
                if (c.way == Way::Edit)
                    list.btnEditClick();
                else
                    doubleClickRow(list, rows.row());
            },
            [&](TfrmSettleBill_Edit& editor) {
                // The editor must be of the card type exactly for the card styles. Walk-in checks
                // stop after the caption.
                auto* cardEditor = qobject_cast<TfrmVipCardSettleBill_Edit*>(&editor);
                EXPECT_EQ(card, cardEditor != nullptr);
                EXPECT_EQ(bill, editor.BillID());
                const QString mode = c.way == Way::Edit ? QStringLiteral("修改") : QStringLiteral("浏览");
                EXPECT_EQ(
                    (card ? QStringLiteral("消费卡结算(%1)") : QStringLiteral("装饰结算单(%1)")).arg(mode),
                    caption(editor));
                if (!cardEditor)
                    return;
                const bool value = style == QStringLiteral("金额卡结算");
                EXPECT_EQ(value ? QStringLiteral("V001") : QStringLiteral("V002"),
                          cardEditor->edtCardNumber->text());
                EXPECT_EQ(value ? QStringLiteral("储值卡") : QStringLiteral("洗车卡"),
                          cardEditor->edtCardName->text());
                EXPECT_TRUE(cardEditor->edtCardInfo->text().startsWith(value ? QStringLiteral("剩余金额:")
                                                                             : QStringLiteral("消费次数:")))
                    << cardEditor->edtCardInfo->text().toStdString();
                EXPECT_EQ(value, cardPaidColumnShown(editor));
                EXPECT_NE(nullptr, cardEditor->mnuXPDY);
            });
        EXPECT_TRUE(opened);
        // After the editor closes, the list still focuses the bill that was opened.
        EXPECT_EQ(bill, rows.value(QStringLiteral("BillID")).toLongLong());
        // The item card's counted item has its one use again for the next case.
        run(QStringLiteral(
            "UPDATE VipCardItem SET RemainConsumeCount = 1 WHERE CompID = :C AND CardItemID = 1"));
    }
}

// 上一条 and 下一条 of an editor opened from the workbench step through the listed bills of its kind,
// in the list's order, with their lines and card; at either end the step is off; the list then
// focuses the bill shown last. An editor opened on a new bill, without a list, shows no steps.
TEST_P(SettleBillOpening, PriorAndNextStepThroughTheListedBillsOfTheEditorsKind) {
    // Five bills are made in this order. The steps expect the list to show them in the same order.
    const qint64 value1 = todaysBill(QStringLiteral("金额卡结算"));
    const qint64 walkIn1 = todaysBill(QStringLiteral("装饰结算"));
    const qint64 item = todaysBill(QStringLiteral("项目卡结算"));
    const qint64 walkIn2 = todaysBill(QStringLiteral("装饰结算"));
    const qint64 value2 = todaysBill(QStringLiteral("金额卡结算"));
    TfrmVipCardSettleBill list;
    openWorkbench(list);
    db::ClientDataSet& rows = *list.Bills->qryClientData;
    ASSERT_EQ(5, rows.recordCount());

    struct Step {
        const char* button; // "" the bill opened
        qint64 shown;
        bool prior, next;
        const char* cardNumber;
    };
    // Locates the starting bill, opens it by double click, then runs the steps in its editor.
    // After each step it checks the bill shown, whether each step button is enabled, and the lines
    // and card of the bill.
    const auto walk = [&](qint64 start, const std::vector<Step>& steps) {
        ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), start));
        EXPECT_TRUE(whileEditorShown(
            [&] { doubleClickRow(list, rows.row()); },
            [&](TfrmSettleBill_Edit& editor) {
                auto* prior = editor.findChild<QPushButton*>(QStringLiteral("btnPrior"));
                auto* next = editor.findChild<QPushButton*>(QStringLiteral("btnNext"));
                EXPECT_TRUE(prior->isVisible());
                for (const Step& s : steps) {
                    SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.shown));
                    if (qstrcmp(s.button, "btnPrior") == 0)
                        prior->click();
                    else if (qstrcmp(s.button, "btnNext") == 0)
                        next->click();
                    EXPECT_EQ(s.shown, editor.BillID());
                    EXPECT_EQ(s.prior, prior->isEnabled());
                    EXPECT_EQ(s.next, next->isEnabled());
                    // The lines are the shown bill's.
                    const db::ClientDataSet& lines = *editor.SettleBill()->qryClientDetail;
                    // Each of these bills has one service line, and it must carry the shown bill's
                    // ID. The lines follow the step.
                    ASSERT_EQ(1, lines.recordCount());
                    EXPECT_EQ(s.shown, lines.value(QStringLiteral("BillID")).toLongLong());
                    if (auto* c = qobject_cast<TfrmVipCardSettleBill_Edit*>(&editor)) {
                        // A card editor must show the card of the bill it steps to. The card-paid
                        // column shows only on V001's bills.
                        EXPECT_EQ(QString::fromLatin1(s.cardNumber), c->edtCardNumber->text());
                        EXPECT_EQ(QString::fromLatin1(s.cardNumber) == QLatin1String("V001"),
                                  cardPaidColumnShown(editor));
                    }
                }
            }));
    };
    // The card editor passes over the walk-in bills between its own.
    walk(item, {{"", item, true, true, "V002"},
                {"btnPrior", value1, false, true, "V001"},
                {"btnNext", item, true, true, "V002"},
                {"btnNext", value2, true, false, "V001"}});
    // The list focuses value2, the bill the card editor showed last.
    EXPECT_EQ(value2, rows.value(QStringLiteral("BillID")).toLongLong());
    // The walk-in editor passes over the card bills: from walkIn1 it steps only to walkIn2.
    walk(walkIn1, {{"", walkIn1, false, true, ""}, {"btnNext", walkIn2, true, false, ""}});
    EXPECT_EQ(walkIn2, rows.value(QStringLiteral("BillID")).toLongLong());

    // A new bill has no list to step through.
    list.AskBillKind = [] { return 2; };
    EXPECT_TRUE(whileEditorShown(
        [&] { list.btnNewClick(); },
        [](TfrmSettleBill_Edit& editor) {
            EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("btnPrior"))->isVisible());
            EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("btnNext"))->isVisible());
        }));
}

// A paid bill opened by a double click, of each style: 收款 refuses a paid bill, 审核 and 反审 audit
// it, 退款 gives back what the bill took (the card's value or use) and 收款 takes it again, each
// through its button, in the editor of the bill's kind; the editor shows each new state and the
// list reads the bill again when the editor closes.
TEST_P(SettleBillOpening, BrowsingAPaidBillPostsItsButtons) {
    struct Case {
        const char* style;
        const char* paidRefusal;
        const char* kindWord; // in the completion texts
        const char* left;     // what the bill draws on, before and after (none for walk-in)
    };
    // Each case gives the refusal 收款 shows on a paid bill of its style and the word its completion
    // texts use. It also gives a query for what its card has left, and none for the walk-in bill.
    const Case cases[] = {
        {"装饰结算", "结算单不是【在制】或【挂起】状态，无法进行\"收款\"操作！", "装饰", nullptr},
        {"金额卡结算", "结算单已经\"付讫\"或\"入帐\"，无法进行\"收款\"操作！", "消费",
         "SELECT RemainTotalSum FROM VipCard WHERE CompID = :C AND CardID = 1"},
        {"项目卡结算", "结算单已经\"付讫\"或\"入帐\"，无法进行\"收款\"操作！", "消费",
         "SELECT RemainConsumeCount FROM VipCardItem WHERE CompID = :C AND CardItemID = 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const QString style = QString::fromUtf8(c.style);
        // Returns what the card has left, or 0 for a walk-in bill, whose checks then compare 0
        // with 0.
        const auto left = [&] { return c.left ? number(QString::fromUtf8(c.left)) : 0.0; };
        const double full = left();
        const qint64 bill = paidBill(style);
        const double afterPay = left();
        // For a card, paying must lower the balance or the uses, so the refund and the second
        // payment below have something to move.
        if (c.left)
            ASSERT_LT(afterPay, full);
        TfrmVipCardSettleBill list;
        openWorkbench(list);
        db::ClientDataSet& rows = *list.Bills->qryClientData;
        ASSERT_TRUE(rows.locate(QStringLiteral("BillID"), bill));
        const QString kind = QString::fromUtf8(c.kindWord);
        EXPECT_TRUE(whileEditorShown(
            [&] { doubleClickRow(list, rows.row()); },
            [&](TfrmSettleBill_Edit& e) {
                EXPECT_EQ(style != QStringLiteral("装饰结算"),
                          qobject_cast<TfrmVipCardSettleBill_Edit*>(&e) != nullptr);
                // All four posting buttons must be enabled on the paid bill the double click
                // opened.
                for (QPushButton* b : {e.btnPayment, e.btnCheckOut, e.btnRCheckOut, e.btnRPayMent})
                    EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
                boxes.clear();
                e.btnPayment->click();
                ASSERT_FALSE(boxes.empty());
                EXPECT_EQ(QString::fromUtf8(c.paidRefusal), boxes.back().text);

                // Audit sets IsCensor and puts up the 已审核 stamp. Un-audit clears IsCensor again.
                e.btnCheckOut->click();
                EXPECT_EQ(QStringLiteral("Y"), billColumn(bill, QStringLiteral("IsCensor")));
                EXPECT_EQ(QStringLiteral("已审核"), e.findChild<QLabel*>(QStringLiteral("lblStamp"))->text());
                e.btnRCheckOut->click();
                EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("IsCensor")));

                e.AskReversal = [](bool, bool, bool, bool* refund, bool* pre, bool* goods) {
                    *refund = true;
                    *pre = false;
                    *goods = true;
                    return true;
                };
                // The refund puts the bill, and the state label, back to 在制. The card is returned
                // to its full value or uses.
                e.btnRPayMent->click();
                EXPECT_EQ(QStringLiteral("该%1结算单，退款完成").arg(kind), boxes.back().text);
                EXPECT_EQ(QStringLiteral("在制"), billState(bill));
                EXPECT_EQ(QStringLiteral("在制"), e.lblBillState->text());
                EXPECT_DOUBLE_EQ(full, left());

                e.AskPayment = [](const QString&, bool, double, double received) { return Cash(received); };
                // Paying again takes the card back to its value after the first payment. The list
                // then reads the bill as 收讫.
                e.btnPayment->click();
                EXPECT_EQ(QStringLiteral("该%1结算单，现款结算付款完成").arg(kind), boxes.back().text);
                EXPECT_EQ(QStringLiteral("收讫"), e.lblBillState->text());
                EXPECT_DOUBLE_EQ(afterPay, left());
            }));
        EXPECT_EQ(QStringLiteral("收讫"), rows.value(QStringLiteral("BillState")).toString());
    }
}

// Each suite runs once per engine that testsupport::engines() lists. engineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, SettleBillPrinting, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// 取消 of a new settle bill, walk-in and card alike, by its button or by Esc: asked only when
// something was entered; back on the bill shown before 新增, or, for the editor opened for the new
// bill, closed; no posting, print or line command offered while no bill is shown.
enum class CancelBy { Button, Esc };
// What was entered before the cancel: nothing, a header field (the memo), or a goods line.
enum class CancelInput { Nothing, Header, Line };

// One row of the cancel table: how the editor was opened, how the cancel was given, what was
// entered, the answer given, and the three outcomes expected.
struct SettleCancelCase {
    const char* name;
    bool card;
    CancelBy by;
    CancelInput input;
    bool openedForNew; // else the editor showed a saved bill when 新增 was pressed
    bool answer;       // to the question, when asked
    // afterwards:
    bool asked;
    // True only when the question was answered no. The editor stays in new mode with the header
    // still being edited.
    bool stillNew;
    // True when the editor was opened for the new bill and the cancel went through.
    bool closed;
};

TEST_P(WorkshopWindows, CancelOfANewSettleBillAsksOnlyAboutInputAndGoesBackToTheBillShown) {
    // The table follows one rule. The question comes up exactly when something was entered. A no
    // keeps the new bill. Nothing entered, or a yes, returns to browse mode, and the editor closes
    // only when it was opened for the new bill.
    const SettleCancelCase cases[] = {
        // name, card, by, input, openedForNew, answer, asked, stillNew, closed
        {"walk-in, button, nothing, on a bill", false, CancelBy::Button, CancelInput::Nothing, false, true,
         false, false, false},
        {"walk-in, Esc, header, on a bill, yes", false, CancelBy::Esc, CancelInput::Header, false, true, true,
         false, false},
        {"walk-in, button, line, opened for it, no", false, CancelBy::Button, CancelInput::Line, true, false,
         true, true, false},
        {"walk-in, Esc, nothing, opened for it", false, CancelBy::Esc, CancelInput::Nothing, true, true,
         false, false, true},
        {"card, Esc, nothing, on a bill", true, CancelBy::Esc, CancelInput::Nothing, false, true, false,
         false, false},
        {"card, button, line, on a bill, yes", true, CancelBy::Button, CancelInput::Line, false, true, true,
         false, false},
        {"card, Esc, header, opened for it, no", true, CancelBy::Esc, CancelInput::Header, true, false, true,
         true, false},
        {"card, button, nothing, opened for it", true, CancelBy::Button, CancelInput::Nothing, true, true,
         false, false, true},
        {"card, button, header, opened for it, yes", true, CancelBy::Button, CancelInput::Header, true, true,
         true, false, true},
    };
    seedCards();
    const qint64 walkInBill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}});
    for (const SettleCancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmSettleBill_Edit> editor(c.card ? new TfrmVipCardSettleBill_Edit
                                                           : new TfrmSettleBill_Edit);
        editor->SetRightsAndParams(
            QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y"})"),
            QStringLiteral("{}"));
        // The module type follows the editor's kind, and the module takes the editor as its
        // parent.
        TdmlSettleBill_D* dm =
            c.card ? new TdmlVipCardSettleBill_D(editor.get()) : new TdmlSettleBill_D(editor.get());
        editor->SetDataModule(dm);
        db::ClientDataSet& head = *dm->qryClientData;
        // The commands that need a bill shown: posting, audit, print, preview, requisition and
        // dispatch.
        const auto commands = [&] {
            QList<QPushButton*> list;
            for (const char* name : {"btnPayment", "btnPayPart", "btnRPayMent", "btnCheckOut", "btnRCheckOut",
                                     "btnPrint", "btnPreview", "btnLL", "btnDispatching"})
                list.append(editor->findChild<QPushButton*>(QString::fromLatin1(name)));
            return list;
        };
        const auto commandsEnabled = [&](bool on) {
            for (QPushButton* b : commands()) {
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->isEnabled(), on) << b->objectName().toStdString();
            }
        };
        qint64 shown = 0;
        // A card case over a bill first makes and saves that bill in the same editor. A walk-in
        // case over a bill opens the seeded walk-in bill directly.
        if (c.openedForNew || c.card) {
            dm->OpenNone();
            editor->Initialise();
            editor->btnNewClick();
            editor->show();        // as the list, the workbench and the other windows open a new bill
            if (!c.openedForNew) { // the card bill the workbench opened for it, saved
                head.setValue(QStringLiteral("CardNumber"), QStringLiteral("V001"));
                dm->qryClientDetail->append();
                dm->qryClientDetail->setValue(QStringLiteral("ServiceID"), QStringLiteral("S1"));
                dm->qryClientDetail->post();
                head.setValue(QStringLiteral("SellDeptID"), QStringLiteral("D01"));
                head.setValue(QStringLiteral("SettleDeptID"), QStringLiteral("D01"));
                editor->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
                ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse);
                shown = head.value(QStringLiteral("BillID")).toLongLong();
            }
        } else {
            dm->OpenBill(walkInBill);
            editor->Initialise();
            editor->show();
            shown = walkInBill;
        }
        // Over a shown bill, the commands are enabled before 新增 and all are disabled once it is
        // pressed.
        if (!c.openedForNew) {
            commandsEnabled(true);
            editor->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
        }
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
        commandsEnabled(false);
        switch (c.input) {
        case CancelInput::Nothing:
            break;
        case CancelInput::Header:
            head.setValue(QStringLiteral("Memo"), QStringLiteral("顾客自带机油"));
            break;
        case CancelInput::Line:
            if (c.card) // a card bill takes lines once it has its card
                head.setValue(QStringLiteral("CardNumber"), QStringLiteral("V001"));
            dm->cdsInv->append();
            dm->cdsInv->setValue(QStringLiteral("InvCode"), QStringLiteral("G1"));
            dm->cdsInv->post();
            break;
        }
        boxes.clear();
        // The answerer records each request and gives the case's answer. It is restored right
        // after the cancel.
        const MessageAnswerer answerer = SetMessageAnswerer([&](const MessageRequest& r) {
            boxes.push_back(r);
            return c.answer;
        });
        if (c.by == CancelBy::Button)
            editor->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        else
            editor->findChild<QAction*>(QStringLiteral("miCancel"))->trigger();
        SetMessageAnswerer(answerer);
        if (c.asked) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, MessageKind::Question);
            EXPECT_EQ(boxes[0].text, QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？"));
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        }
        // The editor is visible afterwards unless the cancel closed it.
        EXPECT_EQ(editor->isVisible(), !c.closed);
        if (c.stillNew) {
            EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
            EXPECT_TRUE(head.isEditing());
            continue;
        }
        EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse);
        EXPECT_FALSE(head.isEditing());
        // Back on a shown bill: the same bill, with its one service line and no goods line, its
        // caption in browse mode, and its commands on. With no bill to go back to, the header is
        // empty and the commands stay off.
        if (shown) {
            ASSERT_EQ(head.recordCount(), 1);
            EXPECT_EQ(head.value(QStringLiteral("BillID")).toLongLong(), shown) << "the bill shown before";
            EXPECT_EQ(dm->qryClientDetail->recordCount(), 1) << "with its own lines";
            EXPECT_EQ(dm->cdsInv->recordCount(), 0);
            EXPECT_TRUE(editor->findChild<QLabel*>(QStringLiteral("lblCaption"))
                            ->text()
                            .endsWith(QStringLiteral("(浏览)")));
            commandsEnabled(true);
        } else {
            EXPECT_TRUE(head.isEmpty());
            commandsEnabled(false);
        }
    }
}

// A price or quantity typed into a line of a walk-in or card bill and left in its open cell when
// 保存 is clicked is stored with the amount it makes, and the bill's receivable with it.
TEST_P(WorkshopWindows, ALineValueLeftInItsOpenCellIsSavedWithItsAmountAndTheBillsTotal) {
    struct Case {
        const char* name;
        bool card;
        const char* grid;  // the editor's line grid
        const char* table; // where its lines are stored
        const char* code;  // the item of the line
        const char* field; // typed into
        const char* typed;
        double amount; // the line's 金额 afterwards
    };
    // A goods line has quantity 4, so a price of 12.5 gives 12.5 × 4 = 50. A quantity of 3 at G1's
    // price of 50 gives 150. A service priced 80 gives 80.
    const Case cases[] = {
        {"walk-in goods price", false, "grdInv", "SettleInv", "G1", "InvPrice", "12.5", 50},
        {"walk-in goods quantity", false, "grdInv", "SettleInv", "G1", "AMount", "3", 150},
        {"walk-in service price", false, "grdDetail", "SettleService", "S1", "Price", "80", 80},
        {"card goods price", true, "grdInv", "SettleInv", "G1", "InvPrice", "12.5", 50},
        {"card service price", true, "grdDetail", "SettleService", "S1", "Price", "80", 80},
    };
    seedCards();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [editor, dm] = newFilledBill(c.card);
        std::unique_ptr<TfrmSettleBill_Edit> owned(editor);
        db::ClientDataSet& head = *dm->qryClientData;
        const bool goods = QLatin1String(c.table) == QLatin1String("SettleInv");
        db::ClientDataSet& lines = goods ? *dm->cdsInv : *dm->qryClientDetail;
        lines.append();
        lines.setValue(goods ? QStringLiteral("InvCode") : QStringLiteral("ServiceID"),
                       QString::fromLatin1(c.code));
        // Only a goods line gets a quantity, so a typed price changes its amount.
        if (goods)
            lines.setValue(QStringLiteral("AMount"), 4);
        lines.post();
        // The line's ID, read after posting, finds the line in the database after the save.
        const qint64 item = lines.value(QStringLiteral("BillItemID")).toLongLong();
        auto* grid = editor->findChild<grid::DBGrid*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(
            testsupport::TypeIntoCell(*grid, QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
        boxes.clear();
        // 保存 is clicked with the typed cell still open. The save must still reach browse mode.
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        const qint64 bill = head.value(QStringLiteral("BillID")).toLongLong();
        const QVariantMap key{{QStringLiteral("C"), kComp}, {QStringLiteral("I"), item}};
        // The typed value, the line's amount and the bill's total are read back from the database.
        // The total is also read from the editor's header.
        EXPECT_EQ(number(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = :C AND BillItemID = :I")
                             .arg(QLatin1String(c.field), QLatin1String(c.table)),
                         key),
                  QString::fromLatin1(c.typed).toDouble());
        EXPECT_EQ(number(QStringLiteral("SELECT iMoney FROM %1 WHERE CompID = :C AND BillItemID = :I")
                             .arg(QLatin1String(c.table)),
                         key),
                  c.amount);
        EXPECT_EQ(billColumn(bill, QStringLiteral("TotalMoney")).toDouble(), c.amount);
        EXPECT_EQ(head.value(QStringLiteral("TotalMoney")).toDouble(), c.amount) << "as the bill shows it";
    }
}

// 销售顾问 typed key by key while a service line still holds a refused discount: the adviser is
// looked up once, when the typing is done, nothing is told of the line there, and the lines'
// controls stay on, so that the discount mended afterwards gives the line and the bill their amounts.
TEST_P(WorkshopWindows, AnAdviserTypedOverARefusedDiscountIsLookedUpOnceAndTheMendedLineCounts) {
    seedCards();
    // A second adviser, P02 in shop D01, is added for the adviser box to find.
    run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, 'P02', "
                       "'赵小六', 'D01')"),
        {{QStringLiteral("C"), kComp}});
    for (const bool card : {false, true}) {
        SCOPED_TRACE(card ? "card bill" : "walk-in bill");
        auto [editor, dm] = newFilledBill(card);
        std::unique_ptr<TfrmSettleBill_Edit> owned(editor);
        db::ClientDataSet& head = *dm->qryClientData;
        db::ClientDataSet& lines = *dm->qryClientDetail;
        // The discount goes onto S2, the line the cursor rests on after the second post.
        for (const char* service : {"S1", "S2"}) { // 100 and 200
            lines.append();
            lines.setValue(QStringLiteral("ServiceID"), QString::fromLatin1(service));
            lines.post();
        }
        lines.edit();
        lines.setValue(QStringLiteral("Agio"), 1.5);
        boxes.clear();
        // The post throws with one refusal. The line stays in edit holding 1.5, so the later
        // setValue changes the same line.
        EXPECT_ANY_THROW(lines.post());
        ASSERT_EQ(boxes.size(), 1u);
        const QString refusal = boxes.front().text;

        dbctrls::DBEdit* adviser = editor->edtPersonName;
        adviser->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(adviser->hasFocus());
        int lookups = 0;
        // The hook counts every statement that names PERSON_NAME: none may run while typing, and
        // one when the box is left.
        conn().setStatementHook([&](const QString& sql) {
            if (sql.contains(QLatin1String("PERSON_NAME"), Qt::CaseInsensitive))
                ++lookups;
        });
        boxes.clear();
        adviser->selectAll();
        for (const QChar ch : QStringLiteral("赵小六")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(adviser, &press);
        }
        EXPECT_EQ(lookups, 0) << "no look-up at a keystroke";
        EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        // A tab-reason focus change ends the typing, and the single lookup runs then.
        editor->memMemo->setFocus(Qt::TabFocusReason);
        // The hook is removed right after the focus moves, so the checks' own queries are not
        // counted.
        conn().setStatementHook({});
        EXPECT_EQ(lookups, 1);
        EXPECT_TRUE(boxes.empty()) << "the refusal is the line's: " << refusal.toStdString();
        EXPECT_EQ(head.value(QStringLiteral("PersonID")).toString(), QStringLiteral("P02"));
        // The lines' controls must not stay disabled after the failed post.
        EXPECT_FALSE(lines.controlsDisabled());

        // The discount mended to 0.9 gives S2 200 × 0.9 = 180. The bill then totals 100 + 180 =
        // 280, as shown and as saved.
        lines.setValue(QStringLiteral("Agio"), 0.9);
        lines.post();
        EXPECT_EQ(lines.value(QStringLiteral("iMoney")).toDouble(), 180);
        EXPECT_EQ(head.value(QStringLiteral("TotalMoney")).toDouble(), 280);
        boxes.clear();
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        const qint64 bill = head.value(QStringLiteral("BillID")).toLongLong();
        EXPECT_EQ(billColumn(bill, QStringLiteral("TotalMoney")).toDouble(), 280);
        EXPECT_EQ(
            number(QStringLiteral("SELECT iMoney FROM SettleService WHERE CompID = :C AND BillID = :B AND "
                                  "ServiceID = 'S2'"),
                   {{QStringLiteral("C"), kComp}, {QStringLiteral("B"), bill}}),
            180);
    }
}

// 销售顾问 changed by the clerk while a service or goods line holds a discount 保存 refused (1.5),
// the discount then mended and the bill saved: the service and goods lines are stored as the new
// adviser's, with their commission; the extra charge keeps the adviser it was written by. The same
// with the discount right at once.
TEST_P(WorkshopWindows, TheLinesOfASavedBillAreItsAdvisersWhateverALineWentThrough) {
    struct Case {
        const char* name;
        bool card;
        const char* grid;  // the line typed into
        const char* first; // the discount first typed
    };
    // A refused discount stops 保存 before the adviser changes. A right discount lets the save go
    // through after the change.
    const Case cases[] = {
        {"walk-in, refused service discount", false, "grdDetail", "1.5"},
        {"walk-in, refused goods discount", false, "grdInv", "1.5"},
        {"walk-in, discount right at once", false, "grdDetail", "0.9"},
        {"card, refused service discount", true, "grdDetail", "1.5"},
        {"card, refused goods discount", true, "grdInv", "1.5"},
        {"card, discount right at once", true, "grdInv", "0.9"},
    };
    seedCards();
    run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, 'P02', "
                       "'王师傅', 'D01')"),
        {{QStringLiteral("C"), kComp}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [editor, dm] = newFilledBill(c.card);
        std::unique_ptr<TfrmSettleBill_Edit> owned(editor);
        db::ClientDataSet& head = *dm->qryClientData;
        ASSERT_EQ(head.value(QStringLiteral("PersonID")).toString(), QStringLiteral("P01"));
        // Lines of all three kinds are added: service S1, goods G1 and a parking charge priced 10.
        const std::pair<db::ClientDataSet*, const char*> lines[] = {{dm->qryClientDetail, "ServiceID"},
                                                                    {dm->cdsInv, "InvCode"},
                                                                    {dm->qryClientOther, "OtherService"}};
        for (const auto& [ds, field] : lines) {
            ds->append();
            ds->setValue(QLatin1String(field), ds == dm->qryClientDetail ? QStringLiteral("S1")
                                               : ds == dm->cdsInv        ? QStringLiteral("G1")
                                                                         : QStringLiteral("停车费"));
            if (ds == dm->qryClientOther)
                ds->setValue(QStringLiteral("Price"), 10);
            ds->post();
        }
        auto* grid = editor->findChild<grid::DBGrid*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        auto* save = editor->findChild<QPushButton*>(QStringLiteral("btnSave"));
        // Whether the first discount is the refused one is told by its text.
        const bool refused = QLatin1String(c.first) == QLatin1String("1.5");

        // The discount is typed into the open cell of the chosen grid, on the line just posted
        // there.
        ASSERT_TRUE(testsupport::TypeIntoCell(*grid, QStringLiteral("Agio"), QString::fromLatin1(c.first)));
        if (refused) {
            boxes.clear();
            QTest::mouseClick(save, Qt::LeftButton);
            // With 1.5 the save stops in new mode and reports something.
            ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emNew) << "the save stopped at the discount";
            ASSERT_FALSE(boxes.empty());
        }
        dbctrls::DBEdit* adviser = editor->edtPersonName;
        adviser->setFocus();
        adviser->selectAll();
        for (const QChar ch : QStringLiteral("王师傅")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(adviser, &press);
        }
        editor->memMemo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The adviser is typed and the box left with a tab, so the header's PersonID is P02 before
        // the last save.
        ASSERT_EQ(head.value(QStringLiteral("PersonID")).toString(), QStringLiteral("P02"));
        if (refused)
            ASSERT_TRUE(testsupport::TypeIntoCell(*grid, QStringLiteral("Agio"), QStringLiteral("0.9")));
        boxes.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());

        const QVariantMap bill{{QStringLiteral("C"), kComp},
                               {QStringLiteral("B"), head.value(QStringLiteral("BillID"))}};
        EXPECT_EQ(
            text(QStringLiteral("SELECT PersonID FROM SettleBill WHERE CompID = :C AND BillID = :B"), bill),
            QStringLiteral("P02"));
        for (const char* table : {"SettleService", "SettleInv"})
            EXPECT_EQ(text(QStringLiteral("SELECT PersonID FROM %1 WHERE CompID = :C AND BillID = :B")
                               .arg(QLatin1String(table)),
                           bill),
                      QStringLiteral("P02"))
                << table;
        // The stored discount is read from the table of the grid that was typed into.
        EXPECT_EQ(number(QStringLiteral("SELECT Agio FROM %1 WHERE CompID = :C AND BillID = :B")
                             .arg(QLatin1String(grid == editor->grdInv ? "SettleInv" : "SettleService")),
                         bill),
                  0.9);
        EXPECT_EQ(
            text(QStringLiteral("SELECT PersonID FROM SettleOther WHERE CompID = :C AND BillID = :B"), bill),
            QStringLiteral("P01"))
            << "the extra charge keeps its own";
        // The commission of the service and goods lines, by the person it goes to: all the new
        // adviser's.
        const QString commission = QStringLiteral(R"(SELECT %1 FROM (
                SELECT PersonID, Bonus FROM SettleService WHERE CompID = :C AND BillID = :B
                UNION ALL SELECT PersonID, Bonus FROM SettleInv WHERE CompID = :C AND BillID = :B) l
            JOIN PERSON p ON p.CompID = :C AND p.PERSON_ID = l.PersonID
            WHERE p.PERSON_NAME = '王师傅')");
        // %1 becomes COUNT(*), which must be 2 lines, or SUM(l.Bonus), which must equal the
        // header's BonusSum, itself above 0.
        EXPECT_EQ(number(commission.arg(QStringLiteral("COUNT(*)")), bill), 2);
        const double bonus =
            number(QStringLiteral("SELECT BonusSum FROM SettleBill WHERE CompID = :C AND BillID = :B"), bill);
        EXPECT_GT(bonus, 0);
        EXPECT_DOUBLE_EQ(number(commission.arg(QStringLiteral("SUM(l.Bonus)")), bill), bonus);
    }
}

// Instantiates every WorkshopWindows test once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, WorkshopWindows, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The opening suite runs once per engine too.
INSTANTIATE_TEST_SUITE_P(Engines, SettleBillOpening, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
