/*
 * Tests vehicle registration and vehicle type entry against each database engine. The fixture
 * points the global assembly at a fresh test database as company 1, gives the fake shell a fixed
 * current time and a manager flag, and records every message box in shown; TearDown puts back what
 * SetUp replaced. Tests drive the dialogs as a clerk would, by typing keys, clicking buttons by
 * object name and clicking labels with mouse events, then read back the rows that OK wrote. Plain
 * tests cover the client number text and the dictionary parameters that label clicks pass to
 * module 30002.
 */
#include "AssemblyUtils.h"
#include "Connection.h"
#include "DbError.h"
#include "DictLinks.h"
#include "FakeClientShell.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "NumberBox.h"
#include "Query.h"
#include "TAssembly.h"
#include "TVehicleRegistration.h"
#include "TdlgInsertVehicle.h"
#include "TdlgVehideType_Edit.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using db::Engine;
using db::Query;

namespace {

// Company 1 logged in as a manager; the shell's clock is fixed and every box is recorded.
class InsertVehicleTest : public testing::TestWithParam<Engine> {
protected:
    // The assembly's connection and company are global, so they are saved here and put back in
    // TearDown for the next test.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        TAssembly* a = GetAssembly();
        savedConn = a->Connection;
        savedComp = a->CompID;
        a->Connection = &conn();
        a->CompID = 1;
        // CURDATETIME is the time the registration test later expects as the vehicle's CreateTime.
        shell.values.insert("CURDATETIME", "2024-02-29 10:11:12");
        shell.values.insert("USERISMANAGER", "Y");
        SetShellWindow(&shell);
        // Besides one enabled entry per sort, a disabled colour and company 2's colour are seeded
        // so the lists can be shown to leave them out.
        exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES "
             "(1, 1, '车辆颜色', '白', 'N'), (1, 2, '车辆颜色', '旧色', 'Y'), (1, 3, '客户来源', '路过', "
             "'N'), "
             "(1, 4, '车型品牌', '大众', 'N'), (1, 5, '车型级别', '紧凑型', 'N'), (2, 6, '车辆颜色', "
             "'别家色', 'N')");
        // Company 1's plate is disabled yet still refused as existing; company 2's plate must stay
        // free for company 1.
        exec("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, Disabled) VALUES "
             "(1, 100, '粤B99999', 'Y'), (2, 1, '粤B11111', 'N')");
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = savedConn;
        GetAssembly()->CompID = savedComp;
    }
    db::Connection& conn() { return tdb->conn(); }
    // Rows of several companies: written by the owner.
    void exec(const QString& sql) { Query(tdb->admin(), sql).exec(); }
    // Returns the first column of the first row as an int; a NULL value reads as 0.
    int count(const QString& sql) { return Query(conn(), sql).scalar().toInt(); }
    QString value(const QString& sql) { return Query(conn(), sql).scalar().toString(); }
    static void click(const QWidget& dlg, const char* name) { dlg.findChild<QPushButton*>(name)->click(); }
    // Sends one key press per character, with that character as the event's text, so the box's own
    // key handling, such as upper-casing and the length limit, applies as it would for a clerk.
    static void type(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &press);
        }
    }
    // A press and then a release inside the label, both sent synchronously, make up one left
    // click; the release carries no held buttons.
    static void clickLabel(QLabel* label) {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &press);
        QCoreApplication::sendEvent(label, &release);
    }
    static QStringList items(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    // Records each message box shown during the test; tests clear it before the click they check.
    MessageRecorder shown;
    db::Connection* savedConn = nullptr;
    int savedComp = 0;
};

TEST_P(InsertVehicleTest, RegistersVehicleAndNewClientWithTheNextClientNumber) {
    // With the counters at 4 and 20, the next client number is 5, shown as KH000005, and the next
    // ClientID is 21; no vehicle counter row is seeded and the vehicle gets ID 1.
    exec("INSERT INTO NewID (CompID, IDName, IDValue) VALUES (1, 'ClientNumber', 4), (1, 'Client', 20)");
    TdlgInsertVehicle dlg;
    // The lower-case plate prefix is shown upper-cased once the dialog opens.
    dlg.InitialPlate = "粤b";
    dlg.CreatorName = "管理员";
    dlg.show();
    EXPECT_EQ(dlg.edtPlate->text(), "粤B");
    EXPECT_EQ(items(dlg.cbxColor), (QStringList{"", "白"})) << "enabled entries of the company, empty first";
    EXPECT_EQ(items(dlg.cbxSource), (QStringList{"", "路过"}));
    EXPECT_TRUE(dlg.edtBrand->isReadOnly());

    // Moving the cursor to the end makes the typed characters follow the prefix.
    dlg.edtPlate->end(false);
    type(dlg.edtPlate, "a123x");
    EXPECT_EQ(dlg.edtPlate->text(), "粤BA123X") << "typed plates are upper-cased";
    // The leading and trailing spaces here check that OK stores trimmed text.
    dlg.edtPlate->setText(" 粤BA123X ");
    dlg.edtDriver->setText(" 小王 ");
    dlg.edtStyle->setText("朗逸");
    dlg.edtBrand->setText("大众");
    dlg.cbxColor->setCurrentIndex(1);
    dlg.edtClientName->setText(" 张三 ");
    dlg.edtMobile->setText(" 13800000001 ");
    dlg.cbxSource->setCurrentIndex(1);
    click(dlg, "btnOK");
    // Prints the first message's text when an unexpected box appeared.
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0].text.toStdString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ClientID, 21);
    EXPECT_EQ(dlg.VehicleID, 1);

    Query c(conn(),
            "SELECT ClientNumber, ClientName, SpellCode, ClientType, MobilePhone, MemberSign, Disabled, "
            "Creator, ClientSource FROM Client WHERE CompID = 1 AND ClientID = 21");
    c.exec();
    ASSERT_TRUE(c.next());
    QStringList client;
    for (int i = 0; i < 9; ++i)
        client << c.value(i).toString();
    // The client's spell code comes from the initials of the name, and its source is the text
    // chosen in the combo.
    EXPECT_EQ(client,
              (QStringList{"KH000005", "张三", "ZS", "C", "13800000001", "N", "N", "管理员", "路过"}));

    Query v(conn(),
            "SELECT VehicleNumber, SpellCode, ClientID, VehicleBrand, VehicleStyle, VehicleColor, Driver, "
            "Disabled, Creator, DriverContact FROM Vehicle WHERE CompID = 1 AND VehicleID = 1");
    v.exec();
    ASSERT_TRUE(v.next());
    QStringList vehicle;
    for (int i = 0; i < 10; ++i)
        vehicle << v.value(i).toString();
    // The vehicle's spell code follows the plate, ClientID links the new client, and the mobile
    // number is also stored as the driver's contact.
    EXPECT_EQ(vehicle, (QStringList{"粤BA123X", "YBA123X", "21", "大众", "朗逸", "白", "小王", "N", "管理员",
                                    "13800000001"}));
    // The dialect formats CreateTime as text, so the comparison holds on every engine.
    EXPECT_EQ(value("SELECT " + conn().dialect().dateTimeText("CreateTime") +
                    " FROM Vehicle WHERE CompID = 1 AND VehicleID = 1"),
              "2024-02-29 10:11:12")
        << "the server's time";
}

// Typed key by key, each text box of the registration stops at the length of the columns its text is
// written to, and OK writes whole what the boxes hold.
TEST_P(InsertVehicleTest, EachTextBoxTakesNoMoreThanItsColumnsAndOkWritesItWhole) {
    TdlgInsertVehicle dlg;
    dlg.show();
    struct Case {
        QLineEdit* box;
        QString typed;
        int length; // the shortest column the text is written to
        const char* stored;
    };
    // edtMobile appears twice because its text is written to two columns; each typed text is
    // longer than its limit, for example 45 digits against 30.
    const Case cases[] = {
        {dlg.edtPlate, QStringLiteral("粤B") + QString(40, QLatin1Char('7')), 20,
         "SELECT VehicleNumber FROM Vehicle WHERE CompID = 1 AND VehicleID = 1"},
        {dlg.edtDriver, QStringLiteral("送修人王").repeated(10), 20,
         "SELECT Driver FROM Vehicle WHERE CompID = 1 AND VehicleID = 1"},
        {dlg.edtStyle, QStringLiteral("朗逸").repeated(30), 30,
         "SELECT VehicleStyle FROM Vehicle WHERE CompID = 1 AND VehicleID = 1"},
        {dlg.edtClientName, QStringLiteral("张三丰").repeated(20), 40,
         "SELECT ClientName FROM Client WHERE CompID = 1"},
        {dlg.edtMobile, QString(45, QLatin1Char('1')), 30, "SELECT MobilePhone FROM Client WHERE CompID = 1"},
        {dlg.edtMobile, QString(45, QLatin1Char('1')), 30,
         "SELECT DriverContact FROM Vehicle WHERE CompID = 1 AND VehicleID = 1"},
    };
    for (const Case& c : cases) {
        // Each box is cleared first, so the limit counts only this case's keys.
        c.box->clear();
        type(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.typed.left(c.length)) << c.stored;
    }
    click(dlg, "btnOK");
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0].text.toStdString());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // OK must store each box's text whole, not cut to a shorter column.
    for (const Case& c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.stored)), c.typed.left(c.length)) << c.stored;
}

TEST_P(InsertVehicleTest, PlateOnlyCreatesNoClient) {
    TdlgInsertVehicle dlg;
    dlg.show();
    dlg.edtPlate->setText("粤B12345");
    // A name of spaces only counts as no client.
    dlg.edtClientName->setText("   ");
    click(dlg, "btnOK");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ClientID, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
    // The vehicle's ClientID reads as 0, whether stored as 0 or NULL.
    EXPECT_EQ(count("SELECT ClientID FROM Vehicle WHERE CompID = 1 AND VehicleNumber = '粤B12345'"), 0);
    // No client number is drawn, so no counter row for it appears.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NewID WHERE IDName = 'ClientNumber'"), 0);
}

TEST_P(InsertVehicleTest, EmptyAndExistingPlatesAreRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* plate;
        const char* message;
    };
    // A blank plate, an existing plate padded with spaces, and the same plate in lower case; the
    // latter two show that the plate is trimmed and upper-cased before the lookup.
    for (const Case& c : std::vector<Case>{{"   ", "车牌不允许为空！"},
                                           {" 粤B99999 ", "此车牌号已经存在，请重新输入！"},
                                           {"粤b99999", "此车牌号已经存在，请重新输入！"}}) {
        SCOPED_TRACE(c.plate);
        TdlgInsertVehicle dlg;
        dlg.show();
        dlg.edtPlate->setText(QString::fromUtf8(c.plate));
        dlg.edtClientName->setText("张三");
        // Cleared per case so exactly one box is counted for each click.
        shown.clear();
        click(dlg, "btnOK");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, MessageKind::Information);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(dlg.isVisible());
    }
    // None of the refused attempts wrote the client whose name was filled in.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);

    TVehicleRegistration other;
    other.CompID = 1;
    other.Plate = "粤B11111";
    // Check on the registration alone returns an empty list when nothing is wrong.
    EXPECT_TRUE(other.Check(conn()).isEmpty()) << "another company's plate is free here";
}

TEST_P(InsertVehicleTest, AFailedVehicleInsertRollsBackTheClient) {
    // The vehicle counter's next value is taken already: the vehicle insert fails after the client's.
    exec("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber) VALUES (1, 1, '粤B00001')");
    TdlgInsertVehicle dlg;
    dlg.show();
    dlg.edtPlate->setText("粤B00002");
    dlg.edtClientName->setText("张三");
    click(dlg, "btnOK");
    // The single box carries the database's reason after the fixed prefix, so its text is longer
    // than the prefix.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("新增车辆失败,原因：")) << shown[0].text.toStdString();
    EXPECT_GT(shown[0].text.size(), QString("新增车辆失败,原因：").size());
    // The dialog closes rejected and both IDs read 0.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.ClientID, 0);
    EXPECT_EQ(dlg.VehicleID, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Vehicle WHERE CompID = 1 AND VehicleNumber = '粤B00002'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NewID WHERE CompID = 1"), 0) << "the counters roll back too";

    // The same through the posting alone: a plate that the unique index refuses.
    TVehicleRegistration r;
    r.CompID = 1;
    r.Plate = "粤B99999";
    r.ClientName = "李四";
    const QStringList errors = r.Post(conn());
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_EQ(r.ClientID, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
}

TEST(ClientNumberTest, SixDigitsAndNeverCut) {
    // The number is padded to six digits after the prefix; a seventh digit is kept, not cut.
    EXPECT_EQ(TVehicleRegistration::ClientNumberText(1), "KH000001");
    EXPECT_EQ(TVehicleRegistration::ClientNumberText(27), "KH000027");
    EXPECT_EQ(TVehicleRegistration::ClientNumberText(1234567), "KH1234567");
}

TEST_P(InsertVehicleTest, DictionaryLinksAndListsRefillWhenOpened) {
    TdlgInsertVehicle dlg;
    dlg.show();
    // These entries are added after the dialog opened, so only a list that refills when opened can
    // show them.
    exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES (1, 7, '车辆颜色', '红', "
         "'N'), "
         "(1, 8, '客户来源', '网络', 'N')");
    dlg.cbxColor->setCurrentIndex(1);
    // F4 opens the colour combo's popup, which refills its list; the popup is closed again right
    // after.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.cbxColor, &f4);
    dlg.cbxColor->hidePopup();
    EXPECT_EQ(items(dlg.cbxColor), (QStringList{"", "白", "红"}));
    EXPECT_EQ(dlg.cbxColor->currentText(), "白") << "the choice survives the refill";
    EXPECT_EQ(items(dlg.cbxSource), (QStringList{"", "路过"})) << "filled at creation only";

    struct Case {
        QLabel* label;
        const char* params;
    };
    // Each dictionary label opens module 30002 with the JSON parameters of its sort.
    for (const Case& c : std::vector<Case>{
             {dlg.lblSource, "{\"ModuleCaption\":\"客户来源维护\", \"DictSort\":\"客户来源\", "
                             "\"DictContentCaption\":\"客户来源名称\", \"DictValueCaption\":\"类型值\"}"},
             {dlg.lblBrand, "{\"ModuleCaption\":\"车型品牌维护\", \"DictSort\":\"车型品牌\", "
                            "\"DictContentCaption\":\"车型品牌名称\", \"DictValueCaption\":\"类型值\"}"},
             {dlg.lblColor, "{\"ModuleCaption\":\"车辆颜色维护\", \"DictSort\":\"车辆颜色\", "
                            "\"DictContentCaption\":\"车辆颜色名称\", \"DictValueCaption\":\"类型值\"}"}}) {
        shell.opened.clear();
        clickLabel(c.label);
        ASSERT_EQ(shell.opened.size(), 1);
        EXPECT_EQ(shell.opened[0].first, 30002);
        // Compared as JSON documents, so key order and spacing in the text do not matter.
        EXPECT_EQ(QJsonDocument::fromJson(shell.opened[0].second.toUtf8()),
                  QJsonDocument::fromJson(c.params));
        // Underlined text marks a label that can be clicked.
        EXPECT_TRUE(c.label->font().underline());
    }
    EXPECT_EQ(dlg.lblColor->toolTip(), "单击标签，添加新颜色...");
    // DictFunctionParams builds the same shape for any sort, here one that no label opens.
    EXPECT_EQ(
        QJsonDocument::fromJson(DictFunctionParams("车型级别").toUtf8()),
        QJsonDocument::fromJson("{\"ModuleCaption\":\"车型级别维护\", \"DictSort\":\"车型级别\", "
                                "\"DictContentCaption\":\"车型级别名称\", \"DictValueCaption\":\"类型值\"}"));
}

TEST(DictParamsTest, ASortNameWithQuotesAndBackslashesStaysOneValue) {
    // The text is written by a JSON writer: any sort name comes back as it went in.
    const QString sort = QStringLiteral("车\"型\\级\n别");
    const QJsonDocument doc = QJsonDocument::fromJson(DictFunctionParams(sort).toUtf8());
    ASSERT_TRUE(doc.isObject()) << DictFunctionParams(sort).toStdString();
    EXPECT_EQ(doc[QStringLiteral("DictSort")].toString(), sort);
    EXPECT_EQ(doc[QStringLiteral("ModuleCaption")].toString(), sort + QStringLiteral("维护"));
    EXPECT_EQ(doc[QStringLiteral("DictContentCaption")].toString(), sort + QStringLiteral("名称"));
    EXPECT_EQ(doc[QStringLiteral("DictValueCaption")].toString(), QStringLiteral("类型值"));
    // Exactly the four keys, so no part of the name spilled into a key of its own.
    EXPECT_EQ(doc.object().size(), 4);
}

TEST_P(InsertVehicleTest, VehicleTypeDialogChecksThenInserts) {
    // An existing type of the brand, for the duplicate-name case.
    exec("INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle) VALUES (1, 50, '大众', "
         "'朗逸')");
    struct Case {
        const char* brand;
        const char* name;
        const char* message;
    };
    // Each case fails one check: empty brand, blank name, a name that matches the existing one
    // after trimming, and a name holding a comma; every one shows one box and leaves the dialog
    // open.
    for (const Case& c : std::vector<Case>{{"", "速腾", "车型品牌不允许为空！"},
                                           {"大众", "  ", "车型名称不允许为空！"},
                                           {"大众", " 朗逸 ", "车型名称已经存在，请重新输入！"},
                                           {"大众", "朗逸,2024", "过滤条件字段与字段值数目不同！"}}) {
        SCOPED_TRACE(c.message);
        TdlgVehideType_Edit dlg;
        dlg.show();
        dlg.cbxBrand->setCurrentIndex(dlg.cbxBrand->findText(QString::fromUtf8(c.brand)));
        dlg.edtName->setText(QString::fromUtf8(c.name));
        shown.clear();
        click(dlg, "btnOK");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(dlg.isVisible());
    }

    TdlgVehideType_Edit dlg;
    // Set before show, which then selects the preset brand in the list.
    dlg.PresetBrand = "大众";
    // Both check boxes start checked from construction, before show.
    EXPECT_TRUE(dlg.chkInProduce->isChecked());
    EXPECT_TRUE(dlg.chkInSell->isChecked());
    dlg.show();
    EXPECT_EQ(dlg.cbxBrand->currentText(), "大众");
    dlg.edtName->setText(" 速腾 ");
    dlg.edtClass->setText(" 一汽 ");
    dlg.cbxSort->setCurrentIndex(dlg.cbxSort->findText("紧凑型"));
    dlg.edtMinPrice->setValue(120000);
    dlg.edtMaxPrice->setValue(180000.5);
    dlg.chkInSell->setChecked(false);
    shown.clear();
    click(dlg, "btnOK");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    Query q(
        conn(),
        "SELECT VehicleTypeID, VehicleBrand, VehicleClass, VehicleStyle, SpellCode, VehicleSort, MinPrice, "
        "MaxPrice, InProduce, InSell, IsPublic FROM VehicleType WHERE CompID = 1 AND VehicleStyle = '速腾'");
    q.exec();
    ASSERT_TRUE(q.next());
    QStringList row;
    for (int i = 0; i < 11; ++i)
        row << q.value(i).toString();
    // The first type ID is 1, the spell code comes from the name's initials, trimmed texts are
    // stored, MaxPrice keeps its fraction, unchecked InSell is N and IsPublic is N.
    EXPECT_EQ(
        row, (QStringList{"1", "大众", "一汽", "速腾", "ST", "紧凑型", "120000", "180000.5", "Y", "N", "N"}));
}

// The brand is chosen from the dictionary's list: one another desktop renamed while the dialog was
// open is refused in words, nothing written, and the dialog stays open for another choice.
TEST_P(InsertVehicleTest, VehicleTypeDialogRefusesABrandRenamedWhileItWasOpen) {
    TdlgVehideType_Edit dlg;
    dlg.PresetBrand = "大众";
    dlg.show();
    dlg.edtName->setText("速腾");
    {
        // Another connection renames the brand and is closed at the end of this block, before OK
        // is clicked.
        auto other = tdb->openAnother();
        Query(*other, "UPDATE Dict SET DictContent = '一汽大众' WHERE CompID = 1 AND DictContent = '大众'")
            .exec();
    }
    shown.clear();
    click(dlg, "btnOK");
    ASSERT_EQ(shown.size(), 1u);
    // The refusal names the field in brackets before the database's missing-reference text.
    EXPECT_EQ(shown[0].text, QStringLiteral("【车型品牌】") + QString::fromUtf8(db::kReferenceMissingText));
    EXPECT_TRUE(dlg.isVisible());
    // Nothing was written for company 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VehicleType WHERE CompID = 1"), 0);
}

// Runs every TEST_P above once per engine that testsupport::engines lists, each run named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, InsertVehicleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
