// The system as a shop runs it, on both engines: companies made as create_company makes them, the
// manager logged in through the login dialog and the login server, and every function that every
// module of the build registers opened from the main window as the program opens it (a tab, or a
// modal window that is then closed) and closed again.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "CompanyCreator.h"
#include "ConfigIni.h"
#include "ControlFit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DbError.h"
#include "DictLinks.h"
#include "FileLocks.h"
#include "LoginController.h"
#include "LoginPeer.h"
#include "MessageBoxes.h"
#include "ModuleRegistry.h"
#include "Query.h"
#include "SkinLibrary.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TSysTab.h"
#include "TdlgLogin.h"
#include "TdmlBaseDataModule.h"
#include "TestDatabase.h"
#include "TfrmBaseToolbar.h"
#include "TfrmClientMain.h"
#include "TransactionBoxCheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

constexpr qint64 kCompID = 1000;

// Functions that open on a new record ask before they close unsaved; every other box is a fault.
QStringList ExpectedBoxes(int functionId) {
    if (functionId == 30002)
        return {QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？")};
    return {};
}

// What the windows that open a function hand it, for functions that only other windows open.
QString ParamsOf(int functionId) {
    switch (functionId) {
    case 30002: // a dictionary's entries, from a window's dictionary link
        return DictFunctionParams(QStringLiteral("车型品牌"));
    default:
        return {}; // as the home console opens it
    }
}

// Warnings and errors Qt or a window writes to the console while the test runs.
QStringList g_console;
QtMessageHandler g_previousHandler = nullptr;

void recordConsole(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The offscreen platform cannot size native windows; that says nothing of our windows.
    const bool platformNoise = text.contains(QLatin1String("propagateSizeHints")) ||
                               text.contains(QLatin1String("window masks")) ||
                               text.contains(QLatin1String("XDG_RUNTIME_DIR"));
    if (type != QtDebugMsg && type != QtInfoMsg && !platformNoise)
        g_console << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class WholeSystemTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir root(folder.path());
        for (const char* name : {"Assembly", "png", "report"})
            ASSERT_TRUE(QFile::link(QStringLiteral(VT_TEST_BIN_DIR) + QLatin1String(name),
                                    root.filePath(QLatin1String(name))));
        SetResourceInstance(
            skin::SkinLibrary::OpenBundle(skin::SkinLibrary::BundlePath(QStringLiteral(VT_TEST_BIN_DIR))));
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kCompID);
        previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes << r.text;
            return true;
        });
        g_console.clear();
        g_previousHandler = qInstallMessageHandler(recordConsole);
    }
    void TearDown() override {
        window.reset();
        qInstallMessageHandler(g_previousHandler);
        SetMessageAnswerer(previousAnswerer);
        database.reset();
    }

    // A demonstration company as create_company makes it; returns its manager's password.
    QString CreateCompany(qint64 compId, const QString& name) {
        CompanyCreator::Options o;
        o.compId = compId;
        o.companyName = name;
        o.password = CompanyCreator::generatePassword();
        o.rolePassword = CompanyCreator::generatePassword();
        o.demoData = true; // the windows open on rows, as a newcomer's first run does
        EXPECT_EQ(CompanyCreator(database->admin()).create(o), compId);
        db::ConnectionParams params = database->adminParams();
        if (params.engine == db::Engine::PostgreSQL) {
            params.user = CompanyCreator::defaultRoleName(params.database, params.schema, compId);
            params.password = o.rolePassword;
        }
        EXPECT_TRUE(server.AddCompany(QStringLiteral("%1=%2").arg(compId).arg(params.toString())));
        return o.password;
    }

    // The company's connection handed out by the login server, its manager logged in through the
    // login dialog.
    void Login(qint64 compId, const QString& password) {
        LoginPeer peer(server);
        const LoginClient client = peer.Client();
        ConfigIni config(folder.filePath(QStringLiteral("Config.ini")));
        window = std::make_unique<TfrmClientMain>();
        window->SetProgramFolder(folder.path() + QLatin1Char('/'));
        LoginController controller(client, window->SysConnection(), config);
        TdlgLogin dialog(controller, config);
        dialog.show();
        dialog.findChild<QLineEdit*>(QStringLiteral("edtCompID"))->setText(QString::number(compId));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtUserID"))->setText(QStringLiteral("ADMIN"));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.join(QLatin1Char('\n')).toStdString();
        window->show(); // windows that query when they show need a shown main window
        window->AfterLogin(controller.Session());
        Flush();
    }

    // Opens every registered function as the program does, hands each window that opened as a tab
    // to inspect, then closes it. A modal window is closed as soon as it shows. Returns the number
    // of functions opened.
    int ForEveryFunction(const std::function<void(const QString& what, int id, QWidget* form)>& inspect) {
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start();
        int loaded = 0, opened = 0;
        for (const ModuleRegistry::AssemblyEntry& a : window->Registry().Assemblies()) {
            if (!a.Descriptor)
                continue;
            ++loaded;
            for (const auto& m : a.Descriptor->Modules) {
                if (!m->FormClass || m->ID == TfrmClientMain::kHomeConsole)
                    continue;
                const QString what =
                    QStringLiteral("%1 %2 (%3)").arg(m->ID).arg(m->Caption, a.Descriptor->ID);
                OpenFunctionWithRight(m->ID, ParamsOf(m->ID));
                Flush();
                ++opened;
                if (QWidget* form = m->Form; form && form->isWindow()) {
                    form->close(); // a modal window that is no dialog
                    Flush();
                } else if (form) {
                    inspect(what, m->ID, form);
                    TSysTab* tabs = window->Tabs();
                    const int index = tabs->IndexOfForm(form);
                    EXPECT_GE(index, 0) << what.toStdString() << ": a window without its tab";
                    if (index >= 0) {
                        EXPECT_TRUE(tabs->CloseTab(index)) << what.toStdString() << ": refuses to close";
                    }
                    Flush();
                }
                inspect(what, m->ID, nullptr);
            }
        }
        EXPECT_GE(loaded, 7) << "the modules of the build did not load";
        EXPECT_EQ(window->Tabs()->Tabs().size(), 1u) << "only the home console stays";
        return opened;
    }

    // The codes, numbers and plates of the rows AddRows plants: the second company's carry its mark
    // "乙"; the shop's own are as long as a shop's numbering makes them.
    static QVariantMap MarkedCodes() {
        return CodeSet({"C0900",   "乙B00001", "乙B00002", "G900",   "S900",    "W900",    "P900",
                        "V0900",   "V0901",    "DH-乙",    "JF-乙",  "KHYY-乙", "KHHF-乙", "XF-乙",
                        "XF-乙卡", "XF-乙旧",  "FK-乙",    "FY-乙1", "OE-乙2",  "FY-乙3",  "FK-乙4",
                        "SK-乙",   "SG-乙",    "WT-乙",    "ST-乙"});
    }
    static QVariantMap ShopCodes() {
        return CodeSet(
            {"KH00000900",         "粤B12345",           "粤BD12345",          "SP00000900",
             "XM00000900",         "GS00000900",         "YG00000900",         "6222021234567890",
             "6222021234567891",   "JFDH-20261216-0001", "JFCZ-20261216-0001", "KHYY-20261216-0001",
             "KHHF-20261216-0001", "XF-20261216-0001",   "XF-20261216-0002",   "XF-20261106-0001",
             "FK-20261216-0001",   "FY-20261216-0001",   "OE-20261216-0001",   "FY-20261216-0002",
             "FK-20261216-0002",   "SK-20261216-0001",   "SG-20261216-0001",   "WT-20261216-0001",
             "ST-20261216-"});
    }
    static QVariantMap CodeSet(const QList<const char*>& codes) {
        static const char* const names[] = {
            "ClientNumber", "Plate1",      "Plate2",    "Goods",        "Service",
            "Work",         "Person",      "Card",      "ItemCard",     "Redemption",
            "PointsTopUp",  "Booking",     "Visit",     "Bill",         "CardBill",
            "OldBill",      "Receipt",     "Expense",   "OtherExpense", "OtherIncome",
            "Payment",      "CardReceipt", "WorkOrder", "Intake",       "StockPrefix"};
        EXPECT_EQ(size_t(codes.size()), std::size(names));
        QVariantMap set;
        for (qsizetype i = 0; i < codes.size() && i < qsizetype(std::size(names)); ++i)
            set.insert(QString::fromLatin1(names[i]), QString::fromUtf8(codes[i]));
        return set;
    }

    // Rows of a company, each carrying "乙" in a column its window shows: base data, a document of
    // today of every kind whose list opens on today's documents, and what the member and sales
    // reports look for (a birthday today, a card and a bill forty days old, posted lines with goods,
    // services and staff, a card sold, topped up and given points today), under the codes given.
    void AddRows(qint64 compId, const QVariantMap& codes) {
        db::Connection& conn = database->admin();
        const QDateTime now = conn.serverNow();
        QVariantMap values{{QStringLiteral("C"), compId},
                           {QStringLiteral("Now"), now},
                           {QStringLiteral("Then"), now.addDays(-40)},
                           {QStringLiteral("Born"), QDateTime(now.date().addYears(-30), QTime(0, 0))}};
        values.insert(codes);
        const char* const rows[] = {
            "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, MobilePhone, Birthday)"
            " VALUES (:C, 900, :ClientNumber, '乙公司客户', '13900000000', :Born)",
            "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID)"
            " VALUES (:C, 900, :Plate1, 900), (:C, 901, :Plate2, 900)",
            "INSERT INTO Inventory (CompID, InvCode, InvName, Invunit, SellPrice, Disabled)"
            " VALUES (:C, :Goods, '乙公司商品', '个', 10, 'N')",
            "INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType, ServicePrice, Disabled)"
            " VALUES (:C, :Service, '乙公司项目', '美容', 10, 'N')",
            "INSERT INTO WorkService (CompID, ServiceID, ServiceName, ServiceType, Disabled)"
            " VALUES (:C, :Work, '乙公司工时', '美容', 'N')",
            "INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled)"
            " VALUES (:C, 900, '客户来源', '乙公司来源', 'N')",
            "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM)"
            " VALUES (:C, :Person, '乙公司员工', '0001')",
            // A stored-value card sold today; an item card opened forty days ago, never used, whose
            // item has ended.
            "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardStyle, ClientID,"
            " VehicleID, VehicleNumber, CardDate, Activation, ActivationDate, EndDate, CardSum, TotalSum,"
            " RemainTotalSum, CardState, IsErase, Sector, Memo, CreateTime) VALUES"
            " (:C, 900, :Card, '乙公司卡', '金额卡', '现款结算', 900, 900, :Plate1, :Now, 'Y', :Now,"
            " :Now, 100, 100, 0, '收讫', 'N', '0001', '乙公司卡', :Now),"
            " (:C, 901, :ItemCard, '乙公司次卡', '项目卡', '现款结算', 900, 900, :Plate1, :Then, 'Y', :Then,"
            " NULL, 100, 100, 0, '收讫', 'N', '0001', '乙公司次卡', :Then)",
            "INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName, ConsumeType,"
            " ConsumeCount, HaveConsumeCount, RemainConsumeCount, BeginDate, EndDate, IsErase) VALUES"
            " (:C, 900, 901, :Service, '乙公司项目', '次数', 5, 0, 5, :Then, :Then, 'N')",
            "INSERT INTO FillCard (CompID, FillCardID, CardID, FillDate, FillType, FillSum, PaySum, DeptID,"
            " Memo, CreateTime) VALUES (:C, 900, 900, :Now, '现金', 10, 10, '0001', '乙公司充值', :Now)",
            "INSERT INTO IntegralOrder (CompID, OrderID, IntegralBH, CardID, ClientID, DeptID, IntegralSum,"
            " OrderDate, OrderType, OrderState, Memo, CreateTime) VALUES (:C, 900, :Redemption, 900, 900,"
            " '0001', -10, :Now, '积分兑换', '在制', '乙公司兑换', :Now),"
            " (:C, 901, :PointsTopUp, 900, 900, '0001', 10, :Now, '调整积分', '入帐', '乙公司积分', :Now)",
            "INSERT INTO Bespeaks (CompID, BespeaksID, BespeaksOrderID, DeptID, VehicleNumber, ClientName,"
            " BespeakSource, OrderState, BespeakDatetime, BeWorkDatetime, Memo, CreateTime) VALUES (:C, 900,"
            " :Booking, '0001', :Plate1, '乙公司客户', '电话', '预约', :Now, :Now, '乙公司预约', :Now)",
            "INSERT INTO ClientVisit (CompID, CVID, CVNumber, CVVehicleID, CVVehicleNumber, CVClientName,"
            " CVState, CVVisitContent, CreateTime) VALUES (:C, 900, :Visit, 900, :Plate1,"
            " '乙公司客户', '登记', '乙公司回访', :Now)",
            // A walk-in bill on account and a paid stored-value card bill with a service and a goods
            // line, both of today; a paid walk-in bill of another vehicle, forty days old.
            "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, SellDeptID, SettleDeptID,"
            " DepotID, VehicleID, ClientID, VipCardID, ClientSource, BillStyle, SettleStyle, TotalMoney,"
            " PaidMoney, PaidDate, BillState, AccountDate, Memo, CreateTime) VALUES"
            " (:C, 900, :Bill, :Now, '0001', '0001', 1, 900, 900, 0, '乙公司来源', '装饰结算', '挂帐结算',"
            " 10, 0, NULL, '入帐', :Now, '乙公司结算', :Now),"
            " (:C, 901, :CardBill, :Now, '0001', '0001', 1, 900, 900, 900, '乙公司来源', '金额卡结算',"
            " '现款结算', 20, 20, :Now, '收讫', :Now, '乙公司结算', :Now),"
            " (:C, 902, :OldBill, :Then, '0001', '0001', 1, 901, 900, 0, '乙公司来源', '装饰结算',"
            " '现款结算', 10, 10, :Then, '收讫', :Then, '乙公司结算', :Then)",
            "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID, Price, iMoney, iPaidMoney,"
            " PersonID, Bonus, Memo, CreateTime) VALUES (:C, 900, 901, :Service, 10, 10, 10, :Person, 1,"
            " '乙公司项目', :Now)",
            "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, DepotID, AMount, InvPrice, iMoney,"
            " iPaidMoney, PersonID, Bonus, IsComplete, Memo, CreateTime) VALUES (:C, 901, 901, :Goods, 1, 1,"
            " 10, 10, 10, :Person, 1, 'N', '乙公司商品', :Now)",
            "INSERT INTO AccountOrder (CompID, OrderID, OrderNumber, OrderDate, DeptID, OrderState,"
            " AccountType, PayType1, PayNumber1, PayNumberSum, ClientID, VehicleID, AccountDate, Summary,"
            " Memo, CreateTime) VALUES"
            " (:C, 900, :Receipt, :Now, '0001', '入帐', '应收收款', '现金', 10, 10, 900, 900, :Now,"
            " '乙公司收款', '乙公司收款', :Now),"
            " (:C, 901, :Expense, :Now, '0001', '在制', '费用支出', '现金', 10, 10, 900, 0, :Now,"
            " '乙公司费用', '乙公司费用', :Now),"
            " (:C, 902, :OtherExpense, :Now, '0001', '在制', '其它支出', '现金', 10, 10, 900, 0, :Now,"
            " '乙公司支出', '乙公司支出', :Now),"
            " (:C, 903, :OtherIncome, :Now, '0001', '在制', '其它收入', '现金', 10, 10, 900, 0, :Now,"
            " '乙公司收入', '乙公司收入', :Now),"
            " (:C, 904, :Payment, :Now, '0001', '入帐', '应付付款', '现金', 10, 10, 900, 0, :Now,"
            " '乙公司付款', '乙公司付款', :Now),"
            " (:C, 905, :CardReceipt, :Now, '0001', '入帐', '收款', '现金', 100, 100, 900, 900, :Now,"
            " '乙公司办卡', '乙公司办卡', :Now)",
            // What the card's sale took.
            "INSERT INTO AccountOrderItem (CompID, OrderItemID, OrderID, BillID, BillType, TotalSum, "
            "SettleSum,"
            " IsCompleted, Memo, CreateTime) VALUES (:C, 905, 905, 900, '发卡结算', 100, 100, 'Y', "
            "'乙公司办卡',"
            " :Now)",
            "INSERT INTO WorkOrder (CompID, OrderID, OrderNumber, WorkDate, VehicleID, ClientID,"
            " SettleBillID, BillNumber, SettleBillItemID, DeptID, IsCensor, CheckOutDate, Memo, CreateTime)"
            " VALUES (:C, 900, :WorkOrder, :Now, 900, 900, 901, :CardBill, 900, '0001', 'Y', :Now, "
            "'乙公司施工',"
            " :Now)",
            "INSERT INTO WorkOrderItem (CompID, OrderItemID, OrderID, PersonID, WorkServiceID, BonusPrice,"
            " WorkNumber, Bonus, Completion, Demo, CreateTime) VALUES (:C, 900, 900, :Person, :Work, 1, 1, 1,"
            " 100, '乙公司施工', :Now)",
            "INSERT INTO IntakeProxy (CompID, IntakePID, IntakePNumber, IntakePDate, IntakePVehicleID,"
            " IntakePDeptID, IntakePState, IntakePMemo, CreateTime) VALUES (:C, 900, :Intake, :Now, 900,"
            " '0001', '在制', '乙公司委托', :Now)"};
        for (const char* sql : rows)
            db::Query(conn, QString::fromUtf8(sql)).bindNamed(values).exec();
        // A draft stock document of each kind, and a posted purchase with its line.
        qint64 id = 900;
        const auto stockDocument = [&](const QString& type, const QString& state) {
            values.insert(QStringLiteral("ID"), id);
            values.insert(QStringLiteral("Number"),
                          codes.value(QStringLiteral("StockPrefix")).toString() + QString::number(id++));
            values.insert(QStringLiteral("Type"), type);
            values.insert(QStringLiteral("State"), state);
            db::Query(conn, QStringLiteral("INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber,"
                                           " StockOrderDate, DeptID, DepotID, StockOrderType, Style, State,"
                                           " ClientID, TotalSum, Summary, Memo, CreateTime) VALUES (:C, :ID,"
                                           " :Number, :Now, '0001', 1, :Type, '挂帐结算', :State, 900, 10,"
                                           " '乙公司单据', '乙公司单据', :Now)"))
                .bindNamed(values)
                .exec();
        };
        for (const char* type : {"期初库存", "其它入库", "其它出库", "调拨出库", "库存调价", "库存盘点",
                                 "内部领料", "采购入库", "采购退货", "销售出库", "消费结算", "积分兑换"})
            stockDocument(QString::fromUtf8(type), QStringLiteral("在制"));
        stockDocument(QStringLiteral("采购入库"), QStringLiteral("入帐"));
        db::Query(conn, QStringLiteral("INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID,"
                                       " InvCode, InvUnit, RKAmount, NoTaxPrice, TaxPrice, RKNoTaxTotalSum,"
                                       " RKTaxTotalSum, Memo, DocDate) VALUES (:C, 900, :ID, :Goods, '个', 1,"
                                       " 10, 10, 10, 10, '乙公司商品', :Now)"))
            .bindNamed(values)
            .exec();
    }

    // The window of a function that is open, else null.
    QWidget* FormOf(int id) const {
        for (const ModuleRegistry::AssemblyEntry& a : window->Registry().Assemblies())
            if (a.Descriptor)
                for (const auto& m : a.Descriptor->Modules)
                    if (m->ID == id)
                        return m->Form;
        return nullptr;
    }

    static void Flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    LoginServerConfig server;
    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<TfrmClientMain> window;
    QStringList boxes;
    MessageAnswerer previousAnswerer;
};

TEST_P(WholeSystemTest, EveryRegisteredFunctionOpensAndClosesQuietly) {
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, CreateCompany(kCompID, QStringLiteral("演示汽车服务"))));
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(g_console.isEmpty()) << g_console.join(QLatin1Char('\n')).toStdString();
    const int opened = ForEveryFunction([&](const QString& what, int id, QWidget* form) {
        if (form) {
            // What a grid's export writes is data under a caption: a column of commands (操作, 收款,
            // 停用) is marked as an action column, which the export leaves out.
            for (const QObject* child : form->findChildren<QObject*>()) {
                if (!child->inherits("grid::DBGrid"))
                    continue;
                const grid::DBGridColumns* columns = static_cast<const grid::DBGrid*>(child)->columns();
                for (int c = 0; c < columns->count(); ++c) {
                    const grid::DBGridColumn* column = columns->at(c);
                    if (column->isVisible() && !column->isAction() && !column->fieldName().isEmpty()) {
                        EXPECT_FALSE(column->titleCaption().trimmed().isEmpty())
                            << what.toStdString() << ": " << child->objectName().toStdString() << "."
                            << column->fieldName().toStdString() << " exports without a caption";
                    }
                }
            }
            return; // the rest is judged once it is closed
        }
        EXPECT_EQ(boxes, ExpectedBoxes(id))
            << what.toStdString() << ": " << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(g_console.isEmpty())
            << what.toStdString() << ": " << g_console.join(QLatin1Char('\n')).toStdString();
        boxes.clear();
        g_console.clear();
    });
    EXPECT_GT(opened, 40);
}

// Two companies on one database with the same codes, numbers, plates and documents (both made with
// the same demonstration data, the same day), and rows that only the second one has, documents of
// today among them: every window the first one's manager opens lists none of the second one's rows.
TEST_P(WholeSystemTest, NoWindowOfOneCompanyListsARowOfAnother) {
    constexpr qint64 kOther = 2000;
    CreateCompany(kOther, QStringLiteral("乙公司"));
    AddRows(kOther, MarkedCodes());
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, CreateCompany(kCompID, QStringLiteral("甲公司"))));

    int rowsSeen = 0;
    ForEveryFunction([&](const QString& what, int, QWidget* form) {
        if (!form)
            return;
        // The window's data sets (its data module is its child), then what its grids show.
        QList<const db::ClientDataSet*> sets;
        for (const QObject* child : form->findChildren<QObject*>())
            if (child->inherits("db::ClientDataSet"))
                sets << static_cast<const db::ClientDataSet*>(child);
        for (const db::ClientDataSet* ds : sets) {
            if (!ds->active())
                continue;
            const int compField = [&] {
                for (int f = 0; f < ds->fieldCount(); ++f)
                    if (ds->field(f)->fieldName().compare(QLatin1String("CompID"), Qt::CaseInsensitive) == 0)
                        return f;
                return -1;
            }();
            for (int r = 0; r < ds->recordCount(); ++r) {
                ++rowsSeen;
                const QVariant comp = compField >= 0 ? ds->valueAt(r, compField) : QVariant();
                EXPECT_TRUE(comp.isNull() || comp.toLongLong() == kCompID)
                    << what.toStdString() << ": " << ds->objectName().toStdString() << " row " << r
                    << " of company " << comp.toLongLong();
                for (int f = 0; f < ds->fieldCount(); ++f)
                    EXPECT_FALSE(ds->valueAt(r, f).toString().contains(QStringLiteral("乙")))
                        << what.toStdString() << ": " << ds->objectName().toStdString() << "."
                        << ds->field(f)->fieldName().toStdString();
            }
        }
        for (const QAbstractItemView* view : form->findChildren<QAbstractItemView*>()) {
            const QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QString text = model->index(r, c).data().toString();
                    EXPECT_FALSE(text.contains(QStringLiteral("乙")))
                        << what.toStdString() << ": " << view->objectName().toStdString() << " shows "
                        << text.toStdString();
                }
        }
    });
    EXPECT_GT(rowsSeen, 0) << "the windows opened on rows of the first company";
}

// A shop's codes, numbers and plates at their full length, in every list and report that a registered
// function opens on the small screen: none is shown cut, whatever column holds it (a booking's
// number in 客户预约, a card number as 销售台帐报表's 项目编码 of a card's sale, top-up and points).
TEST_P(WholeSystemTest, EveryListShowsTheCodesOfItsRowsWhole) {
    const QString password = CreateCompany(kCompID, QStringLiteral("演示汽车服务"));
    AddRows(kCompID, ShopCodes());
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, password));
    window->showMaximized();
    Flush();
    ASSERT_EQ(window->screen()->availableGeometry().size(), QSize(1366, 768));

    // What the windows must have shown, so that the check saw them.
    const struct {
        int function;
        const char* column;
        const char* text;
    } shownCodes[] = {{20019, "预约编号", "KHYY-20261216-0001"}, {40012, "项目编码", "6222021234567890"}};
    bool seen[std::size(shownCodes)] = {};
    QStringList cut;
    ForEveryFunction([&](const QString&, int id, QWidget* form) {
        if (!form)
            return;
        for (const QString& fault : testsupport::CutRowCodes(*form))
            cut << QString::number(id) + QLatin1Char(' ') + fault;
        for (size_t i = 0; i < std::size(shownCodes); ++i)
            if (shownCodes[i].function == id)
                for (const QTableView* view : form->findChildren<QTableView*>()) {
                    const QAbstractItemModel* model = view->model();
                    for (int c = 0; model && c < model->columnCount(); ++c)
                        for (int r = 0; r < model->rowCount(); ++r)
                            seen[i] = seen[i] || (model->headerData(c, Qt::Horizontal).toString() ==
                                                      QString::fromUtf8(shownCodes[i].column) &&
                                                  model->index(r, c).data().toString() ==
                                                      QLatin1String(shownCodes[i].text));
                }
    });
    for (size_t i = 0; i < std::size(shownCodes); ++i)
        EXPECT_TRUE(seen[i]) << shownCodes[i].function << " showed no " << shownCodes[i].text << " under "
                             << shownCodes[i].column;
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " codes cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

// The server ends the desktop's session while the manager works (a restarted server, a dropped
// network): the next report run, list search, row click or reminder count meets the lost connection.
// Each is a read: the connection is opened again once and runs it once more, so the window shows its
// rows and no box.
TEST_P(WholeSystemTest, AReadThatMeetsALostConnectionShowsItsRowsWithoutABox) {
    const QString password = CreateCompany(kCompID, QStringLiteral("演示汽车服务"));
    AddRows(kCompID, ShopCodes());
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, password));
    db::Connection& desktop = window->SysConnection();
    // Opens the function's window (before the session is cut off) or finds it open.
    const auto open = [&](int id) {
        OpenFunctionWithRight(id, QString());
        Flush();
        ASSERT_NE(FormOf(id), nullptr) << id;
    };
    const auto grid = [&](int id, const char* name) {
        QWidget* form = FormOf(id);
        return form ? form->findChild<grid::DBGrid*>(QLatin1String(name)) : nullptr;
    };
    const auto click = [&](int id, const char* button) {
        QWidget* form = FormOf(id);
        ASSERT_NE(form, nullptr) << id;
        auto* b = form->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << id << " " << button;
        b->click();
        Flush();
    };
    // Clicks the row of the function's list whose number is the one given, as the clerk does.
    const auto clickRow = [&](int id, const char* number) {
        grid::DBGrid* list = grid(id, "grdEdit");
        ASSERT_NE(list, nullptr) << id;
        const db::ClientDataSet* ds = list->dataSet();
        const int field = ds->fieldIndex(QStringLiteral("StockOrderNumber"));
        int row = 0;
        while (row < ds->recordCount() && ds->valueAt(row, field).toString() != QLatin1String(number))
            ++row;
        ASSERT_LT(row, ds->recordCount()) << number;
        QTableView* view = list->view();
        int column = 0;
        while (column < view->model()->columnCount() && view->isColumnHidden(column))
            ++column;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, column)).center());
        Flush();
    };
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        int function = 0;       // the window whose grid shows what the read brought, none for the timer
        const char* shows = ""; // that grid
        int rows = 0;           // the rows it shows, 0 for some
    } cases[] = {
        {"统计 of 库存状况", [&] { open(70007); }, [&] { click(70007, "btnQuery2"); }, 70007, "grdEdit"},
        {"查找 of 会员发卡", [&] { open(20002); }, [&] { click(20002, "btnSearch"); }, 20002, "grdEdit"},
        // The draft receipt has no lines; the posted one has one.
        {"a row of 采购入库 loading its lines",
         [&] {
             open(50003);
             clickRow(50003, "ST-20261216-907");
         },
         [&] { clickRow(50003, "ST-20261216-912"); }, 50003, "grdDetail", 1},
        {"the reminders' count", [] {}, [&] { window->RefreshInBackground(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        boxes.clear();
        const quint64 reconnects = desktop.reconnects();
        ASSERT_NO_FATAL_FAILURE(testsupport::EndSession(desktop));
        c.act();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(desktop.lost());
        EXPECT_EQ(desktop.reconnects(), reconnects + 1);
        if (c.function) {
            const grid::DBGrid* shown = grid(c.function, c.shows);
            ASSERT_NE(shown, nullptr);
            if (c.rows)
                EXPECT_EQ(shown->view()->model()->rowCount(), c.rows);
            else
                EXPECT_GT(shown->view()->model()->rowCount(), 0);
        }
        desktop.setStatementHook({});
        boxes.clear();
    }
    EXPECT_EQ(g_console.filter(QStringLiteral("Unable to free statement")), QStringList());
}

// 删除 on a record in use, clicked as the clerk clicks it: the refusal is read with the record back in
// its list as the current row while every other desktop may write (on the embedded file a second
// connection takes the write lock at once; on a server the desktop's session sits idle, in no
// transaction); after 确定 the record is still the current row, so a second 删除 asks about it again.
TEST_P(WholeSystemTest, ARefusedDeleteIsReadWithItsRecordCurrentAndTheDatabaseFree) {
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, CreateCompany(kCompID, QStringLiteral("演示汽车服务"))));
    db::Connection& desktop = window->SysConnection();
    const QVariant session = testsupport::SessionOf(desktop);
    const QString question = QStringLiteral("记录删除后不可恢复，您确定要删除当前记录？");
    const QString inUse = QStringLiteral("该记录已经在后续业务中使用，不允许删除！");
    const int shops = 10002; // 门店管理: 总店 is the shop of every demonstration document
    OpenFunctionWithRight(shops, QString());
    Flush();
    auto* form = qobject_cast<TfrmBaseToolbar*>(FormOf(shops));
    ASSERT_NE(form, nullptr);
    db::ClientDataSet* list = form->DataModule->dsData->dataSet();
    ASSERT_NE(list, nullptr);
    const QString key = QStringLiteral("DeptID");
    ASSERT_TRUE(list->locate(key, QStringLiteral("0001")));
    const int rows = list->recordCount();
    ASSERT_GE(rows, 2);
    auto* del = form->findChild<QPushButton*>(QStringLiteral("btnDelete"));
    ASSERT_NE(del, nullptr);
    for (const char* press : {"删除", "删除 again"}) {
        SCOPED_TRACE(press);
        QStringList shown;
        const MessageAnswerer recorder = SetMessageAnswerer([&](const MessageRequest& r) {
            shown << r.text;
            if (r.kind != MessageKind::Question) {
                EXPECT_EQ(list->value(key).toString(), QStringLiteral("0001")) << "another shop is current";
                EXPECT_EQ(list->recordCount(), rows);
                const QString holds = testsupport::DatabaseHeld(desktop.params(), session);
                EXPECT_TRUE(holds.isEmpty()) << holds.toStdString();
            }
            return true;
        });
        del->click();
        Flush();
        SetMessageAnswerer(recorder);
        EXPECT_EQ(shown, (QStringList{question, inUse}));
        EXPECT_EQ(list->value(key).toString(), QStringLiteral("0001"));
        EXPECT_EQ(list->recordCount(), rows);
    }
    EXPECT_EQ(db::Query(database->admin(), QStringLiteral("SELECT COUNT(*) FROM Dept WHERE CompID = :C"))
                  .bind(QStringLiteral("C"), kCompID)
                  .scalar()
                  .toInt(),
              rows);
}

// The windows that settle documents kept on account, as the clerk uses them: a document ticked with
// no amount to settle (结算收款: its 选中 box clicked, 本次收款金额 left at 0.00; 采购付款 and 销售收款: a
// bill with nothing open double-clicked) makes 还款, 付款 or 收款 refuse in words, alone or beside a
// document with an amount, before any dialog opens and with nothing written; once it is unticked, the
// same button opens the dialog for the other document.
TEST_P(WholeSystemTest, ASettlementOfNothingIsRefusedBeforeItsDialog) {
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, CreateCompany(kCompID, QStringLiteral("演示汽车服务"))));
    db::Connection& conn = database->admin();
    const QDateTime now = conn.serverNow();
    const QVariantMap values{{QStringLiteral("C"), kCompID}, {QStringLiteral("Now"), now}};
    // Of today, on account and posted: two walk-in bills of 100; purchase receipts and sales bills, one
    // of each with 100 open and one with nothing open.
    for (
        const char* sql :
        {"INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, DepotID,"
         " VehicleID, ClientID, VipCardID, BillStyle, SettleStyle, TotalMoney, PaidMoney, BillState,"
         " AccountDate, CreateTime) VALUES"
         " (:C, 801, 'XF-ZERO', :Now, '0001', '0001', 1, 0, 0, 0, '装饰结算', '挂帐结算', 100, 100, '入帐',"
         " :Now, :Now),"
         " (:C, 802, 'XF-OPEN', :Now, '0001', '0001', 1, 0, 0, 0, '装饰结算', '挂帐结算', 100, 100, '入帐',"
         " :Now, :Now)",
         "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, DepotID,"
         " StockOrderType, Style, State, ClientID, TotalSum, SettleSum, RemainSum, IsCensor, IsCancel,"
         " CreateTime) VALUES"
         " (:C, 801, 'CG-ZERO', :Now, '0001', 1, '采购入库', '挂帐结算', '入帐', 0, 0, 0, 0, 'N', 'N', :Now),"
         " (:C, 802, 'CG-OPEN', :Now, '0001', 1, '采购入库', '挂帐结算', '入帐', 0, 100, 0, 100, 'N', 'N',"
         " :Now),"
         " (:C, 803, 'XS-ZERO', :Now, '0001', 1, '销售出库', '挂帐结算', '入帐', 0, 0, 0, 0, 'N', 'N', :Now),"
         " (:C, 804, 'XS-OPEN', :Now, '0001', 1, '销售出库', '挂帐结算', '入帐', 0, 100, 0, 100, 'N', 'N',"
         " :Now)"})
        db::Query(conn, QString::fromUtf8(sql)).bindNamed(values).exec();

    // Every modal window that opens is noted and closed unanswered.
    QStringList dialogs;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << dialog->objectName();
            dialog->reject();
        }
    });
    closer.start();

    // The list's cell of the document's row under the column titled so, in the view that shows it.
    struct Cell {
        QTableView* view = nullptr;
        QModelIndex index;
    };
    const auto cellOf = [](QWidget* form, const QString& number, const QString& title) {
        QWidget* grid = form->findChild<QWidget*>(QStringLiteral("grdEdit"));
        if (!grid)
            return Cell();
        for (QTableView* view : grid->findChildren<QTableView*>()) {
            const QAbstractItemModel* model = view->model();
            if (!view->isVisible() || !model)
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                if (view->isColumnHidden(c) || model->headerData(c, Qt::Horizontal).toString() != title)
                    continue;
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int k = 0; k < model->columnCount(); ++k)
                        if (model->index(r, k).data().toString() == number)
                            return Cell{view, model->index(r, c)};
            }
        }
        return Cell();
    };
    const auto click = [&](QWidget* form, const QString& number, const QString& title, bool twice) {
        const Cell cell = cellOf(form, number, title);
        ASSERT_NE(cell.view, nullptr) << number.toStdString() << " " << title.toStdString();
        cell.view->scrollTo(cell.index);
        const QPoint at = cell.view->visualRect(cell.index).center();
        // A double click as the mouse gives it: a click, then the second press that makes it double.
        QTest::mouseClick(cell.view->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(cell.view->viewport(), Qt::LeftButton, {}, at);
        Flush();
    };

    const struct {
        const char* name;
        int function;
        const char* button;
        const char* zero;
        const char* open;
        // How the clerk ticks a row: 结算收款's 选中 box by a click, the others by a double click.
        const char* tickTitle;
        bool tickTwice;
        const char* refusal;
        const char* dialog; // the first dialog the button opens for a document with an amount
    } cases[] = {
        {"结算收款", 40003, "btnHK", "XF-ZERO", "XF-OPEN", "选中", false,
         "单据【XF-ZERO】的本次收款金额为0，请输入本次收款金额！", "dlgSettleBill_Payment"},
        {"采购付款", 50005, "btnHK", "CG-ZERO", "CG-OPEN", "状态", true,
         "单据【CG-ZERO】的本次付款金额为0，请输入本次付款金额！", "dlgDateTimeSelect"},
        {"销售收款", 60003, "btnHK", "XS-ZERO", "XS-OPEN", "状态", true,
         "单据【XS-ZERO】的欠款金额为0，不能收款！", "dlgPayment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFunctionWithRight(c.function, QString());
        Flush();
        QWidget* form = FormOf(c.function);
        ASSERT_NE(form, nullptr);
        if (auto* search = form->findChild<QPushButton*>(QStringLiteral("btnQuery2")))
            search->click(); // 销售收款 lists only when asked
        Flush();
        auto* button = form->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        const QString zero = QString::fromUtf8(c.zero), open = QString::fromUtf8(c.open);
        const QString tick = QString::fromUtf8(c.tickTitle);
        // A double click on a row ticks it with what it has open; 结算收款 ticks the other by it too.
        const auto tickOpen = [&] {
            click(form, open, QString::fromUtf8(c.function == 40003 ? "单据状态" : "状态"), true);
        };
        const testsupport::DatabaseSnapshot before(conn);
        boxes.clear();
        dialogs.clear();

        ASSERT_NO_FATAL_FAILURE(click(form, zero, tick, c.tickTwice));
        QTest::mouseClick(button, Qt::LeftButton);
        Flush();
        EXPECT_EQ(boxes.join(QLatin1Char('\n')).toStdString(), c.refusal) << "ticked alone";
        ASSERT_NO_FATAL_FAILURE(tickOpen());
        boxes.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        Flush();
        EXPECT_EQ(boxes.join(QLatin1Char('\n')).toStdString(), c.refusal)
            << "beside a document with an amount";
        EXPECT_EQ(dialogs.join(QLatin1Char(' ')).toStdString(), "") << "no dialog opens";
        EXPECT_EQ(
            before.differences(testsupport::DatabaseSnapshot(conn)).join(QLatin1Char('\n')).toStdString(),
            "");

        ASSERT_NO_FATAL_FAILURE(click(form, zero, tick, c.tickTwice)); // unticked
        boxes.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        Flush();
        EXPECT_EQ(boxes.join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(dialogs.join(QLatin1Char(' ')).toStdString(), c.dialog)
            << "the document with an amount is settled";
        EXPECT_EQ(
            before.differences(testsupport::DatabaseSnapshot(conn)).join(QLatin1Char('\n')).toStdString(), "")
            << "a closed dialog settles nothing";
        TSysTab* tabs = window->Tabs();
        EXPECT_TRUE(tabs->CloseTab(tabs->IndexOfForm(form)));
        Flush();
    }
}

// The module libraries share the program's platform: a module's file dialog (商品信息's Excel import)
// knows the embedded database the program opened, refuses it in words, and leaves the program's locks
// on it in place.
TEST_P(WholeSystemTest, AModulesFileDialogRefusesTheDatabaseTheProgramOpened) {
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "only the embedded database is a file of this computer";
    ASSERT_NO_FATAL_FAILURE(Login(kCompID, CreateCompany(kCompID, QStringLiteral("演示汽车服务"))));
    const QString file = database->adminParams().database;
    const QString shm = file + QStringLiteral("-shm");
    ASSERT_TRUE(testsupport::HoldsLock(shm));
    OpenFunctionWithRight(30009, QString());
    Flush();
    QWidget* form = FormOf(30009);
    ASSERT_NE(form, nullptr);
    auto* import = form->findChild<QPushButton*>(QStringLiteral("btnImport"));
    ASSERT_NE(import, nullptr);

    bool shown = false, stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        shown = true;
        // The clerk types the database's path as the file to import and presses 打开.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        static_cast<QDialog*>(dialog)->accept();
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    boxes.clear();
    import->click();
    Flush();

    EXPECT_TRUE(shown) << "the module's file dialog did not open";
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("【%1】是本程序正在使用的数据库文件，不能选择，请选择其它文件。")
                              .arg(QFileInfo(file).fileName())});
    EXPECT_TRUE(testsupport::HoldsLock(shm)) << "the program's locks on its database went";
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeSystemTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
