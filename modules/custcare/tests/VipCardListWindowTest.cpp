// The card list 20002 offscreen: its row menu's command drives each card operation once.
#include "AssemblyUtils.h"
#include "CashPayment.h"
#include "ClientDataSet.h"
#include "ControlFit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "LoopbackHttpServer.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "PdfText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ReferredRows.h"
#include "ReportEngine.h"
#include "TAssembly.h"
#include "TCardDetailPanel.h"
#include "TReportDetailGrid.h"
#include "TSearchEdit.h"
#include "TdlgDeptSelector.h"
#include "TdlgUpdIntegral.h"
#include "TdlgVipCardTypeSelect.h"
#include "TdlgVipCard_Activation.h"
#include "TdlgVipCard_FillCard.h"
#include "TdlgVipCard_OptionMenu.h"
#include "TdlgVipCard_SelectClient.h"
#include "TdlgVipCard_VehicleList.h"
#include "TdmlVipCard_D.h"
#include "TestDatabase.h"
#include "TfrmVipCard.h"
#include "TfrmVipCard_Edit.h"
#include "WeChatSettingsScope.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The list with its dialogs answered by the test.
class TestVipCardList : public TfrmVipCard {
public:
    using TfrmVipCard::TfrmVipCard;
    // The default answer rejects every dialog. Each test installs its own answer before the
    // operation whose dialog it must fill.
    std::function<int(QDialog*)> answer = [](QDialog*) { return int(QDialog::Rejected); };

protected:
    // The dialog is not run modally. It goes to answer, and the int that answer returns is taken
    // as the dialog's result, so each test fills and closes dialogs in the same call stack.
    int ExecDialog(QDialog* dialog) override { return answer(dialog); }
};

// Company 1 and user U1, a manager whose shop is 01. The seed is two clients, each with a vehicle,
// and card C1 on client 10's vehicle 100. C1 is a cash-settled card, not yet opened, with no
// points.
class VipCardListWindowTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("01"));
        SetShellWindow(&shell);
        // Every message is recorded and answered true. Confirmations such as 挂失停用 and the print
        // prompt therefore go ahead. The previous answerer is kept so TearDown can restore it.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r.text);
            return true;
        });
        // The seed rows go in through the admin connection, outside the code under test.
        for (const char* sql :
             {"INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType) VALUES (1, 10, "
              "'KH1', "
              "'王五', 'C'), (1, 11, 'KH2', '赵六', 'C')",
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1, 100, '粤A12345', "
              "10), "
              "(1, 101, '粤B67890', 11)",
              "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardStyle, ClientID, "
              "VehicleID, "
              "VehicleNumber, CardDate, Activation, CardState, IsStop, IsErase, IsMulti, TotalIntegral, "
              "RemainIntegral) VALUES (1, 1, 'C1', '洗车卡', '金额卡', '现款结算', 10, 100, '粤A12345', "
              "'2024-03-01 00:00:00', 'N', '收讫', 'N', 'N', 'N', 0, 0)"})
            db::Query(database->admin(), QString::fromUtf8(sql)).exec();
        // The user's shop and the user, whom the postings write.
        testsupport::ensureShop(database->admin(), 1, QStringLiteral("01"), 1, QStringLiteral("总店"));
        testsupport::ensurePerson(database->admin(), 1, QStringLiteral("U1"), QStringLiteral("张三"),
                                  QStringLiteral("01"));
    }
    // The window is destroyed first. processEvents then runs any deferred deletions while the
    // answerer, shell and connection are still in place, and only after that are they restored.
    void TearDown() override {
        list.reset();
        QApplication::processEvents();
        SetMessageAnswerer(previous);
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    // Reads one column of card 1 straight from the database, bypassing the window's data set, so
    // assertions see what was stored. The column name is spliced into the SQL text.
    QVariant card(const char* column) {
        return db::Query(database->admin(),
                         QStringLiteral("SELECT %1 FROM VipCard WHERE CardID = 1").arg(QLatin1String(column)))
            .scalar();
    }
    // Chooses the entry of the row menu dropped from the current row.
    void choose(int code) {
        // The menu belongs to the list's current row. A null menu fails the test and returns
        // before Choose.
        TdlgVipCard_OptionMenu* menu = list->ShowRowMenu();
        ASSERT_NE(menu, nullptr);
        menu->Choose(code);
        // Lets the work that the chosen command queued finish before the caller asserts.
        QApplication::processEvents();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    FakeClientShell shell;
    MessageAnswerer previous;
    std::vector<QString> boxes;
    std::unique_ptr<TestVipCardList> list;
    // What the last print showed, read back from its PDF.
    QString printed;
    // Installed as a dialog's ShowReport. It keeps the printed PDF's text in printed and fails the
    // test if the report engine raised any warning.
    std::function<void(report::ReportEngine&)> keepPrint = [this](report::ReportEngine& engine) {
        printed = testsupport::printedText(engine);
        EXPECT_TRUE(engine.warnings().isEmpty()) << engine.warnings().join('\n').toStdString();
    };
};

// Below the cards, the current card's items, the card bills it paid (newest first) and its top-ups;
// "查看" shows a bill or a top-up in its panel, and a second click on the same row hides it.
TEST_P(VipCardListWindowTest, DetailPagesShowTheCardsItemsBillsAndTopUps) {
    // Item S1 has 8 of 10 uses left. Card 1 paid JS-1 (130: a 100 service line and a 30 goods
    // line) and JS-2. JS-3 is a 装饰结算 bill that the test expects to be left out. One top-up credits
    // 500 for 450 and adds 5 uses of S1.
    for (const char* sql :
         {"INSERT INTO Service (CompID, ServiceID, ServiceName) VALUES (1, 'S1', '洗车')",
          "INSERT INTO Inventory (CompID, InvCode, InvName, InvStd) VALUES (1, 'G1', '机油', '4L')",
          "INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName, ConsumeType, "
          "InitCount, ConsumeCount, HaveConsumeCount, RemainConsumeCount, IsErase) VALUES (1, 1, 1, 'S1', "
          "'洗车', '次数', 0, 10, 2, 8, 'N')",
          "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VipCardID, VehicleID, BillStyle, "
          "BillState, TotalMoney, PaidMoney, IsCensor) VALUES (1, 5, 'JS-1', '2024-03-02 10:00:00', 1, 100, "
          "'金额卡结算', '收讫', 130, 130, 'N'), (1, 6, 'JS-2', '2024-03-03 10:00:00', 1, 100, '金额卡结算', "
          "'在制', 50, 50, 'N'), (1, 7, 'JS-3', '2024-03-04 10:00:00', 1, 100, '装饰结算', '收讫', 9, 9, "
          "'N')",
          "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, iMoney, iPaidMoney, SettleType) "
          "VALUES (1, 51, 5, 'S1', 100, 100, '自付')",
          "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, iMoney, iPaidMoney, SettleType) "
          "VALUES (1, 52, 5, 'G1', 30, 30, '自付')",
          "INSERT INTO FillCard (CompID, FillCardID, CardID, FillDate, FillSum, PaySum) VALUES (1, 8, 1, "
          "'2024-03-05 09:00:00', 500, 450)",
          "INSERT INTO FillCardItem (CompID, FillItemID, FillID, ServiceID, ConsumeType, FillCount) VALUES "
          "(1, 81, 8, 'S1', '次数', 5)"})
        db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    list = std::make_unique<TestVipCardList>(&shell);
    // CardNumber and CardDate narrow the list to card C1.
    list->SetRightsAndParams(QStringLiteral("{}"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->resize(1200, 700);
    list->show();
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1);
    // Reads a detail grid's field row by row through moveTo, one row per index.
    const auto rows = [](TReportDetailGrid* lines, const char* field) {
        QStringList values;
        for (int r = 0; r < lines->Data->recordCount(); ++r) {
            lines->Data->moveTo(r);
            values << lines->Data->value(QLatin1String(field)).toString();
        }
        return values;
    };
    QStringList pages;
    for (int i = 0; i < list->pgcDetail->count(); ++i)
        pages << list->pgcDetail->tabText(i);
    EXPECT_EQ(pages, (QStringList{"会员卡项目明细", "历史消费记录", "充值记录"}));
    EXPECT_EQ(rows(list->grdDetail, "RemainConsumeCount"), QStringList{"8"});

    list->pgcDetail->setCurrentWidget(list->grdSpend);
    // JS-2 is dated a day after JS-1, so it comes first.
    EXPECT_EQ(rows(list->grdSpend, "BillNumber"), (QStringList{"JS-2", "JS-1"}))
        << "the card's own bills, newest first";
    // Row 1 is JS-1. Its 130 shows as ￥130.00元, and its 金额卡结算 style checks the value-card choice.
    list->grdSpendCellClick(1);
    ASSERT_TRUE(list->pnlBillRecode->isVisible());
    EXPECT_EQ(list->pnlBillRecode->Fact("lblBillNumber")->text(), "JS-1");
    EXPECT_EQ(list->pnlBillRecode->Fact("lblTotalMoney")->text(), "￥130.00元");
    EXPECT_TRUE(list->pnlBillRecode->rbValueCard->isChecked());
    auto* services = list->pnlBillRecode->findChild<TReportDetailGrid*>("grdBillService");
    auto* goods = list->pnlBillRecode->findChild<TReportDetailGrid*>("grdBillInv");
    EXPECT_EQ(rows(services, "ServiceName"), QStringList{"洗车"});
    EXPECT_EQ(rows(goods, "InvStd"), QStringList{"4L"});
    // Row 0, JS-2, replaces the open bill; clicking row 0 again then hides the panel.
    list->grdSpendCellClick(0);
    EXPECT_EQ(list->pnlBillRecode->Fact("lblBillNumber")->text(), "JS-2") << "another bill switches it";
    list->grdSpendCellClick(0);
    EXPECT_FALSE(list->pnlBillRecode->isVisible()) << "the same bill again hides it";

    // The bill panel is reopened first so that switching the page can be seen to hide it.
    list->grdSpendCellClick(1);
    list->pgcDetail->setCurrentWidget(list->grdFillCard);
    EXPECT_FALSE(list->pnlBillRecode->isVisible()) << "leaving its page hides the panel";
    EXPECT_EQ(rows(list->grdFillCard, "FillSum"), QStringList{"500"});
    list->grdFillCardCellClick(0);
    ASSERT_TRUE(list->pnlFillRecode->isVisible());
    // The top-up panel shows card C1 and the 450 actually received, not the 500 credited.
    EXPECT_EQ(list->pnlFillRecode->Fact("lblCardNumber")->text(), "C1");
    EXPECT_EQ(list->pnlFillRecode->Fact("lblPaySum")->text(), "￥450.00元");
    EXPECT_EQ(rows(list->pnlFillRecode->findChild<TReportDetailGrid*>("grdFillItem"), "FillCount"),
              QStringList{"5"});
}

// 历史消费记录 shows a whole bill number.
TEST_P(VipCardListWindowTest, TheBillsPageShowsWholeBillNumbers) {
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
    list->Initialise();
    list->resize(1200, 700);
    list->show();
    list->pgcDetail->setCurrentWidget(list->grdSpend);
    QApplication::processEvents();
    const grid::DBGridColumn* number = list->grdSpend->columns()->find(QStringLiteral("BillNumber"));
    ASSERT_NE(number, nullptr);
    // The number is the full length a bill number can take, and the column must show it without
    // cutting any of it.
    EXPECT_TRUE(testsupport::ShowsWholeText(*list->grdSpend->viewForColumn(number->index()), number->index(),
                                            QStringLiteral("JS-20261216-0001")))
        << "结算单号 is " << number->width() << " wide";
}

TEST_P(VipCardListWindowTest, TheRowMenuDrawsItsEntriesInDarkBlueAndHoversAsTheBillMenuDoes) {
    // The hover colour must be one of these four backgrounds.
    const QStringList backs = {"#ef8200", "#0595d6", "#a1d24d", "#e1ebff"};
    TdlgVipCard_OptionMenu menu;
    QLabel* entry = menu.Entry(4);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->styleSheet().contains("color: #283764")) << entry->styleSheet().toStdString();
    EXPECT_TRUE(backs.contains(menu.HoverColor().name())) << menu.HoverColor().name().toStdString();
    // Enter sets the hover background on the entry; Leave must bring back the dark blue text
    // colour.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(entry, &enter);
    EXPECT_TRUE(entry->styleSheet().contains("background: " + menu.HoverColor().name()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(entry, &leave);
    EXPECT_TRUE(entry->styleSheet().contains("color: #283764"));
}

// Esc closes the row menu: the list window's own Esc (取消) does not take the key from its pop-up.
TEST_P(VipCardListWindowTest, EscClosesTheRowMenuAndNothingElse) {
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanEdit":"Y"})"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    auto* grid = list->findChild<grid::DBGrid*>(QStringLiteral("grdEdit"));
    ASSERT_NE(grid, nullptr);
    // The grid view holds the focus, as it would during normal use, before the menu pops up.
    grid->view()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid->view());
    int cancels = 0;
    auto* cancel = list->findChild<QAction*>(QStringLiteral("miCancel"));
    ASSERT_NE(cancel, nullptr);
    // Counts miCancel triggers; the window's own Esc runs through this action.
    QObject::connect(cancel, &QAction::triggered, list.get(), [&] { ++cancels; });
    bool chosen = false;
    QPointer<TdlgVipCard_OptionMenu> menu = list->ShowRowMenu();
    ASSERT_FALSE(menu.isNull());
    QObject::connect(menu.data(), &TdlgVipCard_OptionMenu::CommandChosen, [&] { chosen = true; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.data()));
    // Esc is sent to the active pop-up if there is one, and otherwise to the menu itself.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : menu.data(),
                    Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(menu.isNull() || !menu->isVisible()) << "Esc closes the menu";
    EXPECT_EQ(cancels, 0) << "the window's Esc did not take the key";
    EXPECT_FALSE(chosen);
}

// Each column is found by its tag because these columns have no field. If two columns share a tag,
// the last one found is used.
TEST_P(VipCardListWindowTest, EachRowShowsItsTwoActionLinks) {
    // The two action columns have no field: every card row shows their texts as links, whatever
    // the card's own values are.
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanEdit":"Y"})"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->show();
    auto* grid = list->findChild<grid::DBGrid*>(QStringLiteral("grdEdit"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1);
    for (const auto& [tag, text] :
         {std::pair{TfrmVipCard::kMenuColumnTag, "操作"}, std::pair{TfrmVipCard::kTopUpColumnTag, "充值"}}) {
        int column = -1;
        for (int c = 0; c < grid->columns()->count(); ++c)
            if (grid->columns()->at(c)->tag() == tag)
                column = c;
        ASSERT_GE(column, 0) << text;
        const QModelIndex cell = grid->model()->index(0, column);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(text));
        // LinkRole marks the cell as a link rather than plain text.
        EXPECT_TRUE(cell.data(grid::DataSetModel::LinkRole).toBool()) << text;
    }
}

TEST_P(VipCardListWindowTest, TheRowMenuDrivesEachOperation) {
    // Service S1 must exist for the top-up's line.
    db::Query(database->admin(),
              "INSERT INTO Service (CompID, ServiceID, ServiceName) VALUES (1, 'S1', '洗车')")
        .exec(); // the sales item a top-up adds
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->show();
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1) << "opened on the card of the parameters";
    // The list writes no card rows of its own: its grid stays read-only, and new goes through the
    // card editor (here the card-type choice is given up, so nothing is added).
    EXPECT_TRUE(list->findChild<grid::DBGrid*>()->isReadOnly());
    // The default answer rejects the card-type choice, so neither the list nor the database gains
    // a card.
    list->btnNewClick();
    EXPECT_EQ(list->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(db::Query(database->admin(), QStringLiteral("SELECT COUNT(*) FROM VipCard")).scalar().toInt(),
              1);

    // 2 开卡 on a chosen date.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_Activation*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SetActivationDate(QDate(2024, 3, 5));
        return int(QDialog::Accepted);
    };
    choose(2);
    EXPECT_EQ(card("Activation").toString(), "Y");
    EXPECT_EQ(boxes.back(), "会员卡【C1-王五】已开卡!");

    // 3 充值 through its dialog: 500 credited for 450 received, paid in cash, a new sales item added.
    list->answer = [this](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_FillCard*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->edtCardNumber->text(), "C1");
        dlg->edtFillSum->setValue(500);
        dlg->edtPaySum->setValue(450);
        // The item picker closed without a choice (X, Esc) adds no line.
        dlg->AskServices = [] { return QString(); };
        dlg->btnNewRowClick();
        EXPECT_EQ(dlg->TopUp.Lines.size(), 0);
        dlg->AskServices = [] {
            return QStringLiteral(R"({"Records":[{"ServiceID":"S1","ServiceName":"洗车"}]})");
        };
        dlg->btnNewRowClick();
        EXPECT_EQ(dlg->TopUp.Lines.size(), 1);
        // The payment is asked for the credited 500. The returned cash covers only the 450 typed
        // as paid.
        dlg->AskPayment = [](double due, double paid) {
            EXPECT_EQ(due, 500);
            return CashPayment(paid);
        };
        // After the posting the receipt is offered (and printed: the test answers yes).
        dlg->PrintSettings.PrintFoot = QStringLiteral("谢谢惠顾");
        dlg->ShowReport = keepPrint;
        dlg->btnSaveClick();
        return dlg->result();
    };
    printed.clear();
    choose(3);
    EXPECT_EQ(boxes.back(), "会员卡【C1-王五】充值成功!");
    // The print question is among the messages. The answerer said yes, so the receipt was printed
    // and its text is checked below.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), QStringLiteral("是否打印本次充值记录")), boxes.end());
    for (const char* text :
         {"会员充值", "C1", "洗车卡", "王五", "粤A12345", "500.00", "450.00", "洗车", "+1次", "谢谢惠顾"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
    // TotalSum takes the 500 credited and CardSum the 450 received.
    EXPECT_EQ(card("TotalSum").toDouble(), 500);
    EXPECT_EQ(card("CardSum").toDouble(), 450);
    EXPECT_EQ(
        db::Query(database->admin(), QStringLiteral("SELECT COUNT(*) FROM VipCardItem WHERE CardID = 1 AND"
                                                    " ServiceID = 'S1'"))
            .scalar()
            .toInt(),
        1);

    // 4 挂失停用, then 5 runs the same toggle.
    choose(4);
    EXPECT_EQ(card("IsStop").toString(), "Y");
    // The confirmation is second-to-last because the result message follows it. Code 5 then sets
    // IsStop back to N.
    EXPECT_EQ(boxes[boxes.size() - 2], "是否确定“挂失停用”?");
    choose(5);
    EXPECT_EQ(card("IsStop").toString(), "N");
    EXPECT_EQ(boxes.back(), "该卡取消挂失成功！");

    // 7 会员卡转让 to another vehicle and client.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_SelectClient*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SetVehicle(101, QStringLiteral("粤B67890"), {}, {}, 11, QStringLiteral("赵六"), {});
        dlg->btnOKClick();
        return dlg->result();
    };
    choose(7);
    EXPECT_EQ(card("VehicleID").toLongLong(), 101);
    EXPECT_EQ(card("Memo").toString(), "会员卡转让给【粤B67890-赵六】！");

    // 8 调整积分.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgUpdIntegral*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->edtIntegral->setValue(20);
        dlg->edtMemo->setPlainText(QStringLiteral("活动"));
        dlg->btnOKClick();
        return dlg->result();
    };
    // Adding 20 points to a card at 0 leaves it at 20.
    choose(8);
    EXPECT_EQ(card("RemainIntegral").toDouble(), 20);
    // A refused adjustment keeps the dialog open with what was typed; mended, it is posted.
    list->answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<TdlgUpdIntegral*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->edtIntegral->setValue(-30);
        dlg->edtMemo->setPlainText(QStringLiteral("退货扣回"));
        dlg->btnOKClick();
        EXPECT_EQ(boxes.back(), "会员卡剩余积分不足，不允许扣减！");
        EXPECT_NE(dlg->result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg->edtMemo->toPlainText(), "退货扣回");
        EXPECT_EQ(card("RemainIntegral").toDouble(), 20);
        dlg->edtIntegral->setValue(-5);
        dlg->btnOKClick();
        return dlg->result();
    };
    choose(8);
    EXPECT_EQ(card("RemainIntegral").toDouble(), 15);

    // 9 共享车辆.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_VehicleList*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->chkIsMulti->setChecked(true);
        dlg->AddPlates({QStringLiteral("粤A12345")});
        dlg->btnOKClick();
        return dlg->result();
    };
    choose(9);
    EXPECT_EQ(card("IsMulti").toString(), "Y");
    EXPECT_EQ(card("VehicleList").toString(), "粤A12345");
    EXPECT_EQ(boxes.back(), "允许与其他车辆共享使用嘛？");

    // 10 限制门店.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgDeptSelector*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SelectedDeptIDs = QStringLiteral("01,02");
        return int(QDialog::Accepted);
    };
    choose(10);
    EXPECT_EQ(card("LimitDept").toString(), "01,02");

    // 6 作废, final.
    choose(6);
    EXPECT_EQ(card("IsErase").toString(), "Y");
    EXPECT_EQ(boxes.back(), "该卡作废成功！");
    choose(6);
    EXPECT_EQ(boxes.back(), "该卡已经挂失停用，不需要重复作废！");
}

// 发卡充值 from the card editor on a card of 300 paid in cash, 450 taken at the counter: the editor
// shows the money as collected (实收金额 750, 已结 750), nothing still owed (未结 0).
TEST_P(VipCardListWindowTest, ATopUpFromTheEditorShowsWhatItTookAsCollected) {
    // Card 1 is made open with 300 collected and nothing owed before the editor is reached.
    db::Query(database->admin(),
              QStringLiteral("UPDATE VipCard SET Activation = 'Y', TotalSum = 300, CardSum = 300,"
                             " RemainTotalSum = 300, BalanceSum = 300, RemainBlanceSum = 0 WHERE CardID = 1"))
        .exec();
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->show();
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1);
    QStringList shown;
    // The answer branches on the dialog type. The editor is opened by the double click, and the
    // top-up started from its btnOperation3 arrives here as a TdlgVipCard_FillCard.
    list->answer = [&shown](QDialog* d) {
        if (auto* dlg = qobject_cast<TdlgVipCard_FillCard*>(d)) {
            dlg->edtFillSum->setValue(450);
            dlg->edtPaySum->setValue(450);
            dlg->AskPayment = [](double, double paid) { return CashPayment(paid); };
            dlg->ShowReport = [](report::ReportEngine&) {};
            dlg->btnSaveClick();
            return dlg->result();
        }
        auto* editor = qobject_cast<TfrmVipCard_Edit*>(d);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        auto* topUp = editor->findChild<QPushButton*>(QStringLiteral("btnOperation3"));
        EXPECT_TRUE(topUp && topUp->isEnabled());
        if (topUp)
            topUp->click();
        // Read after the top-up returns, when the editor has taken the new amounts.
        shown = {editor->edtCardSum->text(), editor->lblBalanceSum->text(),
                 editor->lblRemainBlanceSum->text()};
        return int(QDialog::Accepted);
    };
    grid::DBGrid* cards = list->Grid();
    const QModelIndex number = cards->view()->model()->index(0, cards->columns()->indexOf("CardNumber"));
    // Emitting doubleClicked on the number cell opens the editor just as a user's double click
    // would.
    emit cards->view()->doubleClicked(number);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "会员卡【C1-王五】充值成功!");
    // 300 already collected plus 450 taken gives 750 collected, and 750 - 750 = 0 still owed.
    EXPECT_EQ(shown, (QStringList{"750.00", "750.00", "0.00"}));
    EXPECT_EQ(card("BalanceSum").toDouble(), 750);
    EXPECT_EQ(card("RemainBlanceSum").toDouble(), 0);
}

// 会员发卡 on a new card of a type sold for 3000: 办卡金额, 实收金额 and the card's other amounts are
// money as every list shows it (未结, all of it yet to pay, too), also after the clerk typed them.
TEST_P(VipCardListWindowTest, TheEditorShowsItsAmountsAsMoney) {
    // Card type T1 sells for 3000. With no entry parameters the list starts empty.
    db::Query(
        database->admin(),
        QStringLiteral("INSERT INTO Card (CompID, CardID, CardName, CardType, CardSum, CardAgio, IsEdit,"
                       " SCIntegral, Disabled) VALUES (1, 'T1', '储值卡', '金额卡', 3000, 1, 'Y', 'N', 'N')"))
        .exec();
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), {});
    list->Initialise();
    list->show();
    QStringList shown, typed;
    list->answer = [&](QDialog* d) {
        if (auto* types = qobject_cast<TdlgVipCardTypeSelect*>(d)) {
            EXPECT_TRUE(types->SelectType(QStringLiteral("T1")));
            types->btnOKClick();
            return types->result();
        }
        auto* editor = qobject_cast<TfrmVipCard_Edit*>(d);
        if (!editor)
            return int(QDialog::Rejected);
        shown = {editor->edtTotalSum->text(), editor->edtCardSum->text(), editor->lblRemainBlanceSum->text()};
        // Typing needs a shown, active editor, unlike the reads above.
        editor->show();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        editor->edtCardSum->setFocus();
        editor->edtCardSum->selectAll();
        // 2888.5 is typed and the focus moved on. The test expects it to be shown again as money,
        // 2,888.50.
        QTest::keyClicks(editor->edtCardSum, QStringLiteral("2888.5"));
        editor->edtBonus->setFocus();
        QApplication::processEvents();
        typed = {editor->edtCardSum->text()};
        // Rejected, so nothing is stored.
        return int(QDialog::Rejected);
    };
    list->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
    EXPECT_EQ(shown, (QStringList{"3,000.00", "3,000.00", "3,000.00"}));
    EXPECT_EQ(typed, (QStringList{"2,888.50"}));
}

TEST_P(VipCardListWindowTest, TheEditorIssuesPaysRefundsAndDeletesACard) {
    db::Query(
        database->admin(),
        QStringLiteral("INSERT INTO Card (CompID, CardID, CardName, CardType, CardSum, CardAgio, IsEdit,"
                       " SCIntegral, Disabled) VALUES (1, 'T1', '储值卡', '金额卡', 500, 1, 'Y', 'N', 'N')"))
        .exec();
    NextID(database->conn(), 1, QStringLiteral("VipCard")); // card 1 is the fixture's
    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y"})"), {});
    list->Initialise();
    list->show();
    // With all four rights granted, new, edit and delete are enabled.
    for (const char* name : {"btnNew", "btnEdit", "btnDelete"})
        EXPECT_TRUE(list->findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;

    // 新增: the card type, then the editor: number and plate typed, saved, paid in cash, refunded.
    std::vector<QString> states;
    // Type T1 is chosen, then the editor runs the whole issue: new, save, cash payment, print and
    // refund. Each step's state stamp is pushed into states.
    list->answer = [&states, this](QDialog* d) {
        if (auto* types = qobject_cast<TdlgVipCardTypeSelect*>(d)) {
            EXPECT_TRUE(types->SelectType(QStringLiteral("T1")));
            types->btnOKClick();
            return types->result();
        }
        auto* editor = qobject_cast<TfrmVipCard_Edit*>(d);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_EQ(editor->EditMode, 1);
        EXPECT_EQ(editor->edtCardName->text(), "储值卡");
        editor->edtCardNumber->setText(QStringLiteral("C2"));
        editor->edtVehicleNumber->setText(QStringLiteral("粤B67890"));
        // The plate's editingFinished makes the editor look up the client who owns vehicle 101.
        emit editor->edtVehicleNumber->editingFinished();
        EXPECT_EQ(editor->edtClientName->text(), "赵六");
        // 新增项目: the item picker closed without a choice adds no line; a choice adds its line.
        const int items = editor->Items.size();
        editor->AskServices = [] { return QString(); };
        editor->btnNewRowClick();
        EXPECT_EQ(editor->Items.size(), items);
        editor->AskServices = [] {
            return QStringLiteral(R"({"Records":[{"ServiceID":"S1","ServiceName":"洗车"}]})");
        };
        editor->btnNewRowClick();
        EXPECT_EQ(editor->Items.size(), items + 1);
        EXPECT_EQ(editor->Items.isEmpty() ? QString() : editor->Items.back().ServiceID, "S1");
        editor->btnDeleteRowClick();
        EXPECT_EQ(editor->Items.size(), items);
        editor->btnSaveClick();
        EXPECT_EQ(editor->EditMode, 0) << (boxes.empty() ? std::string() : boxes.back().toStdString());
        states.push_back(editor->lblStamp->text());
        // The style is the card's settlement style, and the amount due is the card type's price,
        // 500.
        editor->AskPayment = [](const QString& style, double due, double paid) {
            EXPECT_EQ(style, "现款结算");
            EXPECT_EQ(due, 500);
            return CashPayment(paid);
        };
        editor->btnPaymentClick();
        EXPECT_EQ(boxes.back(), "付款已完成！");
        states.push_back(editor->lblStamp->text());
        // Both print entries of the paid card, from the menu under 打印.
        QStringList entries;
        // PopupMenu is replaced so the test only lists the menu's entries and no real pop-up
        // opens.
        editor->PopupMenu = [&entries](QMenu* menu, QPushButton*) {
            for (QAction* a : menu->actions())
                entries << a->text();
        };
        EXPECT_TRUE(editor->btnPrint->isEnabled());
        editor->btnPrint->click();
        EXPECT_EQ(entries, (QStringList{"会员发卡-A4三分页", "会员发卡(小票)"}));
        editor->PrintSettings.PrintTitle = QStringLiteral("星光汽车");
        editor->PrintSettings.PrintFoot = QStringLiteral("欢迎光临");
        editor->ShowReport = keepPrint;
        for (const QString& entry : entries) {
            printed.clear();
            // Each entry is printed through keepPrint. The print title appears as part of the
            // document heading.
            editor->MenuItem1Click(entry);
            for (const char* text :
                 {"星光汽车会员卡结算单", "C2", "储值卡", "赵六", "粤B67890", "500.00", "欢迎光临"})
                EXPECT_TRUE(printed.contains(QString::fromUtf8(text)))
                    << entry.toStdString() << ": " << text << "\n"
                    << printed.toStdString();
        }
        editor->btnRPaymentClick();
        EXPECT_EQ(boxes.back(), "该会员发卡，退款完成");
        states.push_back(editor->lblStamp->text());
        return int(QDialog::Accepted);
    };
    list->btnNewClick();
    // Save gives 在制, payment gives 收讫, and the refund returns the card to 在制.
    EXPECT_EQ(states, (std::vector<QString>{"在制", "收讫", "在制"}));
    auto scalar = [this](const char* sql) {
        return db::Query(database->admin(), QString::fromUtf8(sql)).scalar();
    };
    EXPECT_EQ(scalar("SELECT CardState FROM VipCard WHERE CardNumber = 'C2'").toString(), "在制");
    // Two vouchers, one for the payment and one for the refund, whose amounts sum to 0. The new
    // card also marks client 11 as a member.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AccountOrder").toInt(), 2);
    EXPECT_EQ(scalar("SELECT SUM(PayNumberSum) FROM AccountOrder").toDouble(), 0);
    EXPECT_EQ(scalar("SELECT MemberSign FROM Client WHERE ClientID = 11").toString(), "Y");

    // The list went to the new card; 查看会员卡详情 shows it read-only; 删除 is refused in words, the
    // vouchers of its payment and refund keeping it.
    ASSERT_EQ(list->dml->qryClientData->value(QStringLiteral("CardNumber")).toString(), "C2");
    list->answer = [](QDialog* d) {
        auto* editor = qobject_cast<TfrmVipCard_Edit*>(d);
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_TRUE(editor->ViewOnly);
            EXPECT_FALSE(editor->btnEdit->isEnabled());
            EXPECT_FALSE(editor->btnPayment->isEnabled());
            EXPECT_EQ(editor->edtCardNumber->text(), "C2");
        }
        return int(QDialog::Rejected);
    };
    // Code 1 opens the editor read-only, with editing and payment disabled.
    choose(1);
    list->btnDeleteClick();
    // The vouchers still refer to the card, so deletion is refused in words and the card's row
    // remains.
    EXPECT_EQ(boxes.back(), "该记录已经在后续业务中使用，不允许删除！");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VipCard WHERE CardNumber = 'C2'").toInt(), 1);
}

// The notices of a card's events reach the follower of its vehicle: 办卡提醒 after a cash payment (none
// for a card kept on account), 开卡提醒 after opening, 充值提醒 after a top-up.
TEST_P(VipCardListWindowTest, CardEventsNotifyTheFollowerOfTheVehicle) {
    // The loopback server answers the token request and every template send with success. The
    // settings scope points the message service at this server.
    LoopbackHttpServer server;
    server.setReply("/cgi-bin/token", {200, R"({"access_token":"TOKEN-1","expires_in":7200})"});
    server.setReply("/cgi-bin/message/template/send", {200, R"({"errcode":0})"});
    WeChatSettingsScope settings(server.address());
    // Three enabled templates, one per event. Vehicle 100 gets the follower id. Card 1 is reset to
    // unpaid and unopened, and the company gets a settings row.
    for (const char* sql :
         {"INSERT INTO WXMsgSet (ID, Type, MsgTitle, MsgFooter, Enabled) VALUES ('T-BK', '办卡提醒', '办卡', "
          "'谢谢', 'Y'), ('T-KK', '开卡提醒', '开卡', '谢谢', 'Y'), ('T-CZ', '充值提醒', '充值', '谢谢', "
          "'Y')",
          "UPDATE Vehicle SET OpenID = 'oWang' WHERE VehicleID = 100",
          "UPDATE VipCard SET CardState = '在制', Activation = 'N' WHERE CardID = 1",
          "INSERT INTO SystemParam (CompID, ActivatedNewCar) VALUES (1, 'N')"})
        db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    const QByteArray send = "/cgi-bin/message/template/send";
    // The body of the last request the server received.
    auto lastBody = [&server] { return QString::fromUtf8(server.requests().back().body); };

    list = std::make_unique<TestVipCardList>(&shell);
    list->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanPrint":"Y"})"),
                             QStringLiteral(R"({"CardNumber":"C1","CardDate":"2024-03-01T00:00:00"})"));
    list->Initialise();
    list->show();
    ASSERT_EQ(list->dml->qryClientData->recordCount(), 1);

    // 收款 of the card: on account nothing is sent, in cash the issue notice.
    for (const char* style : {"挂帐结算", "现款结算"}) {
        SCOPED_TRACE(style);
        // Sets the state and style of every card; card 1 is the only one.
        db::Query(database->admin(), QStringLiteral("UPDATE VipCard SET CardState = '在制', CardStyle = :S"))
            .bind(QStringLiteral("S"), QString::fromUtf8(style))
            .exec();
        list->answer = [](QDialog* d) {
            auto* editor = qobject_cast<TfrmVipCard_Edit*>(d);
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return int(QDialog::Rejected);
            // An editor that opens in an edit mode is cancelled out of it first, so the payment is
            // taken on the stored card.
            if (editor->EditMode != 0)
                editor->btnCancelClick();
            editor->AskPayment = [](const QString& s, double, double paid) {
                if (s != QStringLiteral("挂帐结算"))
                    return CashPayment(paid);
                // On account, the payment is only confirmed and no cash is given.
                TPaymentInfo onAccount;
                onAccount.Confirmed = true;
                return onAccount;
            };
            editor->btnPaymentClick();
            return int(QDialog::Accepted);
        };
        const int before = server.count(send);
        list->btnEditClick();
        const bool cash = QString::fromUtf8(style) == QStringLiteral("现款结算");
        // A cash payment adds exactly one send; a payment on account adds none.
        EXPECT_EQ(server.count(send), before + (cash ? 1 : 0)) << boxes.back().toStdString();
    }
    // The last send is the cash case's issue notice, with the plate, the card number and the card
    // page address for the follower.
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("template_id":"T-BK")"))) << lastBody().toStdString();
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("keyword1": {"value":"粤A12345")")));
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("keyword2": {"value":"C1")")));
    EXPECT_TRUE(
        lastBody().contains(QStringLiteral(R"("url":"https://cards.example/web/mycard.html?openid=oWang")")));

    // 开卡.
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_Activation*>(d);
        EXPECT_NE(dlg, nullptr);
        dlg->SetActivationDate(QDate(2024, 3, 5));
        return int(QDialog::Accepted);
    };
    int before = server.count(send);
    choose(2);
    // Opening the card sends exactly one notice, built on the 开卡 template.
    ASSERT_EQ(server.count(send), before + 1) << boxes.back().toStdString();
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("template_id":"T-KK")")));
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("keyword2": {"value":"金额卡")")));
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("keyword3": {"value":"已开卡")")));

    // 充值 of 300 (not printed).
    list->answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TdlgVipCard_FillCard*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->edtFillSum->setValue(300);
        dlg->edtPaySum->setValue(300);
        dlg->AskPayment = [](double, double paid) { return CashPayment(paid); };
        dlg->ShowReport = [](report::ReportEngine&) {};
        dlg->btnSaveClick();
        return dlg->result();
    };
    before = server.count(send);
    choose(3);
    ASSERT_EQ(server.count(send), before + 1) << boxes.back().toStdString();
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("template_id":"T-CZ")")));
    // The amount is sent as 300元, and the time must have the form of a date followed by a time of
    // day.
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("keynote2": {"value":"300元")")))
        << lastBody().toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"("keynote1": \{"value":"\d{4}-\d\d-\d\d \d{1,2}:\d\d:\d\d")"))
            .match(lastBody())
            .hasMatch())
        << lastBody().toStdString();
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("充值成功")));
}

// The card editor and the top-up dialog on their own, shown and active, as the clerk types into
// their item lines.
class CardLinesTest : public VipCardListWindowTest {
protected:
    // Adds service S1, priced 30, and item-card type T1, sold for 300 with 10 uses of S1. user is
    // a manager at shop 01 for the dialogs built directly, without the list.
    void SetUp() override {
        VipCardListWindowTest::SetUp();
        for (const char* sql :
             {"INSERT INTO Service (CompID, ServiceID, ServiceName, ServicePrice, Disabled) VALUES"
              " (1, 'S1', '洗车', 30, 'N')",
              "INSERT INTO Card (CompID, CardID, CardName, CardType, CardSum, CardAgio, IsEdit, SCIntegral,"
              " Disabled) VALUES (1, 'T1', '洗车卡', '项目卡', 300, 1, 'Y', 'N', 'N')",
              "INSERT INTO CardItem (CompID, CardItemID, CardID, ServiceID, ConsumeType, ConsumeCount,"
              " ConsumeTime, Disabled) VALUES (1, '1', 'T1', 'S1', '次数', 10, 0, 'N')"})
            db::Query(database->admin(), QString::fromUtf8(sql)).exec();
        // Reserves the next VipCard id for a new card in the company.
        NextID(database->conn(), 1, QStringLiteral("VipCard")); // card 1 is the fixture's
        user.CompID = 1;
        user.UserID = QStringLiteral("U1");
        user.UserName = QStringLiteral("张三");
        user.DeptID = QStringLiteral("01");
        user.Rights.IsManager = true;
    }
    // Typed keys reach only the active window. The ASSERT ends this helper, and callers check the
    // result through ASSERT_NO_FATAL_FAILURE where they need to stop.
    static void showActive(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A real mouse click, so focus changes and the open cell's editor react as they would for a
    // user.
    static void click(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    QVariant scalar(const QString& sql) { return db::Query(database->admin(), sql).scalar(); }
    // Card 1 opened as an item card of 300 with item 50: S1, 8 of 10 uses left.
    void openItemCard() {
        // Item 50 starts with ConsumeCount 10 and 2 used, so 8 uses remain.
        for (const char* sql :
             {"UPDATE VipCard SET Activation = 'Y', CardType = '项目卡', TotalSum = 300, CardSum = 300,"
              " RemainTotalSum = 300, BalanceSum = 300, RemainBlanceSum = 0 WHERE CardID = 1",
              "INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName, ConsumeType, "
              "InitCount, ConsumeCount, HaveConsumeCount, RemainConsumeCount, IsErase) VALUES (1, 50, 1, "
              "'S1', '洗车', '次数', 10, 10, 2, 8, 'N')"})
            db::Query(database->admin(), QString::fromUtf8(sql)).exec();
    }

    // A top-up of card 1 by user, its lines editable: one line, for the card's item.
    void prepareTopUp(TdlgVipCard_FillCard& dlg) {
        // Prepare(1) loads card 1 with the T1 definition. The card has one item, so exactly one
        // line is expected.
        dlg.User = user;
        dlg.CanEdit = QStringLiteral("Y");
        dlg.DefineCardID = QStringLiteral("T1");
        dlg.Prepare(1);
        ASSERT_EQ(dlg.TopUp.Lines.size(), 1);
    }

    TCardUser user;
};

// 会员发卡: the uses of an item typed into its cell and left open at 保存 are stored as the clerk wrote
// them with the item's remaining uses, on a new card and on 修改; a text that is no number stops the
// save in words, stays in the open cell and changes nothing stored.
TEST_P(CardLinesTest, TheCardEditorSavesTheUsesLeftInAnOpenCell) {
    TfrmVipCard_Edit editor;
    editor.User = user;
    showActive(editor);
    // The new card has one item, S1, taken from type T1.
    ASSERT_TRUE(editor.NewCard(QStringLiteral("T1")));
    ASSERT_EQ(editor.Items.size(), 1);
    editor.edtCardNumber->setText(QStringLiteral("C2"));
    editor.edtVehicleNumber->setText(QStringLiteral("粤B67890"));
    emit editor.edtVehicleNumber->editingFinished();
    const auto stored = [this](const char* column) {
        return scalar(QStringLiteral("SELECT i.%1 FROM VipCardItem i JOIN VipCard v ON v.CompID = i.CompID"
                                     " AND v.CardID = i.CardID WHERE v.CardNumber = 'C2'")
                          .arg(QLatin1String(column)))
            .toDouble();
    };
    const struct {
        const char* name;
        const char* typed;
        const char* refusal; // empty: saved
        double uses;         // stored afterwards
    } cases[] = {
        {"new card", "12", "", 12},
        {"修改", "15", "", 15},
        {"修改 to thousands", "1,200", "", 1200},
        {"no number", "12,34", "【允许消费次数】请输入数字", 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new card is already in edit mode; after a save, btnEdit must be pressed to edit again.
        if (editor.EditMode == 0)
            click(editor.btnEdit);
        ASSERT_NE(editor.EditMode, 0);
        ASSERT_TRUE(testsupport::TypeIntoCell(*editor.grdDetail, QStringLiteral("ConsumeCount"),
                                              QString::fromUtf8(c.typed)));
        boxes.clear();
        click(editor.btnSave);
        const QString refusal = QString::fromUtf8(c.refusal);
        if (refusal.isEmpty()) {
            ASSERT_EQ(editor.EditMode, 0) << (boxes.empty() ? "" : boxes.back().toStdString());
            EXPECT_EQ(editor.cdsItems->value(QStringLiteral("ConsumeCount")).toDouble(), c.uses)
                << "as the editor shows it";
        } else {
            EXPECT_NE(editor.EditMode, 0) << "the save stopped";
            EXPECT_TRUE(!boxes.empty() && boxes.back().contains(refusal))
                << (boxes.empty() ? "" : boxes.back().toStdString());
            EXPECT_TRUE(editor.grdDetail->isEditorOpen()) << "the text stays in its cell to be mended";
        }
        EXPECT_EQ(stored("ConsumeCount"), c.uses);
        // Nothing has been consumed, so the remaining uses equal the stored uses.
        EXPECT_EQ(stored("RemainConsumeCount"), c.uses);
    }
}

// 会员充值: the uses typed into a line's cell and left open at 保存 are posted as the clerk wrote them,
// the card's item taking them on; a text that is no number stops the save in words, stays in the
// open cell and posts nothing.
TEST_P(CardLinesTest, TheTopUpPostsTheUsesLeftInAnOpenCell) {
    openItemCard();
    const struct {
        const char* name;
        const char* typed;
        const char* refusal;    // empty: posted
        double posted;          // the line's uses
        double uses, remaining; // of the card's item afterwards
    } cases[] = {
        {"uses", "5", "", 5, 15, 13},
        {"thousands", "1,000", "", 1000, 1015, 1013},
        {"no number", "12,34", "【充值次数】请输入数字", 0, 1015, 1013},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, each preparing a new top-up of the same card.
        TdlgVipCard_FillCard dlg;
        ASSERT_NO_FATAL_FAILURE(prepareTopUp(dlg));
        dlg.edtFillSum->setValue(100);
        dlg.edtPaySum->setValue(100);
        dlg.AskPayment = [](double, double paid) { return CashPayment(paid); };
        dlg.ShowReport = [](report::ReportEngine&) {};
        showActive(dlg);
        // The number of top-ups before saving, so the refused case can show that none was added.
        const int topUps = scalar(QStringLiteral("SELECT COUNT(*) FROM FillCard")).toInt();
        ASSERT_TRUE(testsupport::TypeIntoCell(*dlg.grdDetail, QStringLiteral("FillCount"),
                                              QString::fromUtf8(c.typed)));
        boxes.clear();
        click(dlg.btnSave);
        const QString refusal = QString::fromUtf8(c.refusal);
        if (refusal.isEmpty()) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << (boxes.empty() ? "" : boxes.back().toStdString());
            EXPECT_EQ(scalar(QStringLiteral("SELECT FillCount FROM FillCardItem WHERE FillID = %1")
                                 .arg(dlg.TopUp.FillCardID))
                          .toDouble(),
                      c.posted);
        } else {
            EXPECT_NE(dlg.result(), QDialog::Accepted) << "the save stopped";
            EXPECT_TRUE(!boxes.empty() && boxes.back().contains(refusal))
                << (boxes.empty() ? "" : boxes.back().toStdString());
            EXPECT_TRUE(dlg.grdDetail->isEditorOpen()) << "the text stays in its cell to be mended";
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FillCard")).toInt(), topUps)
                << "nothing posted";
        }
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT ConsumeCount FROM VipCardItem WHERE CardItemID = 50")).toDouble(),
            c.uses);
        EXPECT_EQ(scalar(QStringLiteral("SELECT RemainConsumeCount FROM VipCardItem WHERE CardItemID = 50"))
                      .toDouble(),
                  c.remaining);
    }
}

// 会员充值: after 保存 is refused over a text in a cell, the focus is back in that cell, so that what the
// clerk types next mends the text; Esc then drops the cell's text and keeps the dialog open with the
// line as it was.
TEST_P(CardLinesTest, ARefusedTopUpGivesTheFocusBackToTheCell) {
    openItemCard();
    TdlgVipCard_FillCard dlg;
    ASSERT_NO_FATAL_FAILURE(prepareTopUp(dlg));
    // The line's value before typing, which Esc must bring back.
    const QVariant uses = dlg.cdsLines->value(QStringLiteral("FillCount"));
    bool asked = false;
    dlg.AskPayment = [&](double, double paid) {
        asked = true;
        return CashPayment(paid);
    };
    showActive(dlg);
    ASSERT_TRUE(
        testsupport::TypeIntoCell(*dlg.grdDetail, QStringLiteral("FillCount"), QStringLiteral("12,34")));
    boxes.clear();
    click(dlg.btnSave);
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("【充值次数】请输入数字")))
        << boxes.back().toStdString();
    // The refusal comes before payment, so the payment is never asked for.
    EXPECT_FALSE(asked);
    QLineEdit* cell = testsupport::OpenCell(*dlg.grdDetail);
    ASSERT_TRUE(cell);
    ASSERT_EQ(QApplication::focusWidget(), cell) << "the focus is back in the cell";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    // The typed 9 lands after the kept text, so the cell reads 12,349.
    EXPECT_EQ(cell->text(), QStringLiteral("12,349"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible()) << "Esc drops the cell's text, not the dialog";
    EXPECT_FALSE(dlg.grdDetail->isEditorOpen());
    EXPECT_EQ(dlg.cdsLines->value(QStringLiteral("FillCount")), uses);
}

// One instance per engine, for each of the two fixtures.
INSTANTIATE_TEST_SUITE_P(Engines, CardLinesTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, VipCardListWindowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
