// The data modules of appointments and call-back visits: numbers per day, a new row's defaults,
// the appointment's refusals and plate look-up, its list filters, and the visit's telephone preset.
#include "AssemblyUtils.h"
#include "CustCareFixture.h"
#include "DbError.h"
#include "IClientShell.h"
#include "MessageBoxes.h"
#include "TAssembly.h"
#include "TdmlBespeaks_D.h"
#include "TdmlClientVisit_D.h"

#include <QMap>
#include <QObject>
#include <vector>

namespace {

// The shell's clock and login values, set by the test.
class ClockShell : public QObject, public IClientShell {
    Q_OBJECT
    Q_INTERFACES(IClientShell)
public:
    // Lookups key on the upper-cased name, so GetValue finds an entry whatever case the caller
    // uses; a name never set yields an empty QString.
    QMap<QString, QString> values;
    // Stores the time under CURDATETIME in kShellDateTimeFormat; the tests move this clock to
    // change the day that numbers and a new row's times follow.
    void SetNow(const QDateTime& now) {
        values.insert(QStringLiteral("CURDATETIME"), now.toString(QLatin1String(kShellDateTimeFormat)));
    }
    // The window and resource calls do nothing; only GetValue answers the modules.
    void OpenModule(int, const QString&) override {}
    void AddFormTab(QWidget*, double) override {}
    QWidget* GetMainForm() override { return nullptr; }
    void ActivateTab(QWidget*, double) override {}
    QByteArray GetResourceStream(const QString&, const QString&, const QString&) override { return {}; }
    QString GetValue(const QString& name, const QString&) override { return values.value(name.toUpper()); }
};

// Each test gets a logged-in user, the shell clock at 2024-02-29 10:00, and one appointment module
// and one visit module on the fixture's connection.
class AppointmentDataModuleTest : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        logIn();
        shell.SetNow(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
        SetShellWindow(&shell);
        // Shops 02 and 03 go in for both companies, so a DeptID of 02 can be looked up to its name
        // whichever company a query reaches.
        for (int comp : {kComp, kOther})
            run("INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, Disabled) VALUES (:C, '02', '分店', "
                "'Y', "
                "'N'), (:C, '03', '仓库部', 'N', 'N')",
                {{"C", comp}});
        // Only company 1 gets the two sources: the phone with DictValue 2 and WeChat with 1. The
        // list test orders rows by this value, so WeChat comes first.
        run("INSERT INTO Dict (CompID, DictID, SortName, DictContent, DictValue, Disabled) VALUES"
            " (1, 1, '预约来源', '电话', 2, 'N'), (1, 2, '预约来源', '微信', 1, 'N')");
        bespeaks = std::make_unique<TdmlBespeaks_D>();
        bespeaks->SetConnection(&conn());
        // The login shop: test 91 expects a booking for shop 01 to show DeptName 总店.
        bespeaks->LoginDeptID = QStringLiteral("01");
        bespeaks->LoginDeptName = QStringLiteral("总店");
        visits = std::make_unique<TdmlClientVisit_D>();
        visits->SetConnection(&conn());
    }
    // Tears down in the reverse order of SetUp: the modules are released before the shell window
    // is unhooked and the user logs out.
    void TearDown() override {
        bespeaks.reset();
        visits.reset();
        SetShellWindow(nullptr);
        logOut();
    }
    // The appointments' client dataset; the helpers and most tests read and write through it.
    db::ClientDataSet& ds() { return *bespeaks->qryClientData; }
    // Only the two dates are set; the rest of the filter keeps its defaults, and tests that only
    // append pass null dates.
    ReportFilter period(const QDate& from, const QDate& to) {
        ReportFilter f;
        f.From = from;
        f.To = to;
        return f;
    }
    // A booking of plate 粤A12345 from the phone, as the editor would fill it.
    void book(const QString& plate = QStringLiteral("粤A12345"),
              const QString& source = QStringLiteral("电话"), const QString& dept = QStringLiteral("01")) {
        ds().append();
        ds().setValue("VehicleNumber", plate);
        ds().setValue("BespeakSource", source);
        ds().setValue("DeptID", dept);
        ASSERT_TRUE(post(ds())) << bespeaks->TakeRefusal().text.toStdString();
    }
    // Walks the set from first to eof and collects one field as text, in the set's own order, so
    // tests can compare both membership and ordering.
    QStringList numbers(db::ClientDataSet& set, const char* field) {
        QStringList out;
        for (set.first(); !set.eof(); set.next())
            out << set.value(QLatin1String(field)).toString();
        return out;
    }

    // Declared before the modules, so as a member it is destroyed after them.
    ClockShell shell;
    std::unique_ptr<TdmlBespeaks_D> bespeaks;
    std::unique_ptr<TdmlClientVisit_D> visits;
};

// Numbers are prefix, shell date and a four-digit counter per day: the second booking on
// 2024-02-29 gets 0002. Visits keep their own counter under a different prefix.
TEST_P(AppointmentDataModuleTest, NumbersRunPerDayAndANewRowTakesItsDefaults) {
    bespeaks->Open(period({}, {}), true);
    visits->Open(period({}, {}), {});
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(10, 0));
    // The first booking of the day takes 0001, state 预约, and both its booking and planned work
    // times from the shell clock.
    book();
    EXPECT_EQ(ds().value("BespeaksOrderID").toString(), "KHYY-20240229-0001");
    EXPECT_EQ(ds().value("OrderState").toString(), "预约");
    EXPECT_EQ(ds().fieldByName("BespeakDatetime").asDateTime(), leapDay);
    EXPECT_EQ(ds().fieldByName("BeWorkDatetime").asDateTime(), leapDay);
    EXPECT_EQ(ds().value("DeptName").toString(), "总店");
    book();
    EXPECT_EQ(ds().value("BespeaksOrderID").toString(), "KHYY-20240229-0002");
    // The visit counter starts at 0001 even though two appointments already exist that day.
    visits->qryClientData->append();
    EXPECT_EQ(visits->qryClientData->value("CVNumber").toString(), "KHHF-20240229-0001");
    EXPECT_EQ(visits->qryClientData->value("CVType").toString(), "客户回访");
    EXPECT_EQ(visits->qryClientData->value("CVState").toString(), "登记");
    EXPECT_EQ(visits->qryClientData->value("CVIsVip").toString(), "N");
    // The visit's defaults alone are enough to post.
    ASSERT_TRUE(post(*visits->qryClientData)) << "a visit needs no vehicle or telephone";

    // Moving the clock to 2024-03-01 restarts both counters at 0001.
    shell.SetNow(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    book();
    EXPECT_EQ(ds().value("BespeaksOrderID").toString(), "KHYY-20240301-0001");
    visits->qryClientData->append();
    EXPECT_EQ(visits->qryClientData->value("CVNumber").toString(), "KHHF-20240301-0001");
    // The cancelled visit leaves three appointments, each with the logged-in user as Creator, and
    // none in company 2.
    visits->qryClientData->cancel();
    EXPECT_EQ(count("Bespeaks", "CompID = 1 AND Creator = '张三'"), 3);
    EXPECT_EQ(count("Bespeaks", "CompID = 2"), 0);
}

// Each case starts from a row that would save, with plate and source set and DeptID left at its
// default, then changes one field.
TEST_P(AppointmentDataModuleTest, ASaveIsRefusedWithoutPlateShopOrSourceAndWithTimesBeforeTheBooking) {
    bespeaks->Open(period({}, {}), true);
    const QDateTime booked(QDate(2024, 2, 29), QTime(10, 0));
    struct Case {
        const char* field;
        QVariant value;
        const char* message; // empty: accepted
    } const cases[] = {
        {"VehicleNumber", QStringLiteral("  "), "车牌号不允许为空！"},
        {"DeptID", QString(), "预约门店不允许为空！"},
        {"BespeakSource", QStringLiteral(" "), "预约来源不允许为空！"},
        {"BeWorkDatetime", booked.addSecs(-60), "预约时间不允许大于预约施工时间！"},
        {"InDeptDatetime", booked.addSecs(-60), "预约时间不允许大于到店时间！"},
        {"WorkDatetime", booked.addSecs(-1), "预约时间不允许大于施工时间！"},
        {"BeWorkDatetime", booked, ""},
        {"InDeptDatetime", booked, ""},
    };
    for (const Case& c : cases) {
        ds().append();
        ds().setValue("VehicleNumber", QStringLiteral("粤A12345"));
        ds().setValue("BespeakSource", QStringLiteral("电话"));
        ds().setValue(QLatin1String(c.field), c.value);
        answered.clear();
        const bool saved = post(ds());
        // An empty message marks a case that must save.
        EXPECT_EQ(saved, *c.message == 0) << c.field;
        if (!saved) {
            EXPECT_EQ(bespeaks->TakeRefusal().text, QString::fromUtf8(c.message));
            // A refused row stays in editing, so it has to be cancelled before the next case
            // appends.
            EXPECT_TRUE(ds().isEditing()) << "the refused row stays in editing";
            ds().cancel();
        }
    }
    // Only the two accepted cases reach the table.
    EXPECT_EQ(count("Bespeaks"), 2);
}

// Typing a plate fills the vehicle and client from the fixture's vehicle 100 and client 10. An
// unknown plate resets the IDs to 0 and the texts to empty instead of keeping the old values.
TEST_P(AppointmentDataModuleTest, APlateFillsItsVehicleAndClientAndAnUnknownPlateClearsThem) {
    // Gives the vehicle a style, so the copy into the row can be checked.
    run("UPDATE Vehicle SET VehicleStyle = '卡罗拉' WHERE CompID = 1 AND VehicleID = 100");
    bespeaks->Open(period({}, {}), true);
    ds().append();
    ds().setValue("VehicleNumber", QStringLiteral("粤A12345"));
    EXPECT_EQ(ds().value("VehicleID").toLongLong(), 100);
    EXPECT_EQ(ds().value("ClientID").toLongLong(), 10);
    EXPECT_EQ(ds().value("VehicleStyle").toString(), "卡罗拉");
    EXPECT_EQ(ds().value("ClientName").toString(), "王五");
    EXPECT_EQ(ds().value("MobilePhone").toString(), "13800000010");
    ds().setValue("VehicleNumber", QStringLiteral("粤Z99999"));
    EXPECT_EQ(ds().value("VehicleID").toLongLong(), 0);
    EXPECT_EQ(ds().value("ClientID").toLongLong(), 0);
    EXPECT_TRUE(ds().value("VehicleStyle").toString().isEmpty());
    EXPECT_TRUE(ds().value("ClientName").toString().isEmpty());
    EXPECT_TRUE(ds().value("MobilePhone").toString().isEmpty());
    // Changing the shop looks its name up from the Dept rows seeded in SetUp.
    ds().setValue("DeptID", QStringLiteral("02"));
    EXPECT_EQ(ds().value("DeptName").toString(), "分店");
    ds().cancel();
}

// Four company-1 bookings on one day, plus a company-2 row with the same number and plate that
// must never appear.
TEST_P(AppointmentDataModuleTest, TheListKeepsToPeriodShopsStateAndSearchInSourcePriorityOrder) {
    bespeaks->Open(period({}, {}), true);
    book(QStringLiteral("粤A12345"), QStringLiteral("电话"));                       // 0001
    book(QStringLiteral("粤B67890"), QStringLiteral("微信"));                       // 0002, higher priority
    book(QStringLiteral("粤C00001"), QStringLiteral("电话"), QStringLiteral("02")); // 0003, other shop
    book(QStringLiteral("粤A12345"), QStringLiteral("电话"));                       // 0004, a no-show
    run("UPDATE Bespeaks SET OrderState = '爽约' WHERE BespeaksOrderID = 'KHYY-20240229-0004'");
    // Another company's appointment on the same day and plate never shows.
    run("INSERT INTO Bespeaks (CompID, BespeaksID, BespeaksOrderID, DeptID, VehicleNumber, BespeakSource,"
        " OrderState, BeWorkDatetime) VALUES (2, 1, 'KHYY-20240229-0001', '01', '粤A12345', '电话', '预约', "
        ":W)",
        {{"W", QDateTime(QDate(2024, 2, 29), QTime(10, 0))}});
    const QDate day(2024, 2, 29);
    // Without the no-show flag, 0004 is hidden. WeChat (DictValue 1) sorts ahead of phone (2), and
    // the phone rows follow in number order: 0002, 0001, 0003.
    bespeaks->Open(period(day, day), false);
    EXPECT_EQ(numbers(ds(), "BespeaksOrderID"),
              QStringList({"KHYY-20240229-0002", "KHYY-20240229-0001", "KHYY-20240229-0003"}));
    bespeaks->Open(period(day, day), true);
    EXPECT_EQ(ds().recordCount(), 4) << "with 显示爽约记录 the no-show is listed";
    // The next day's period holds nothing, since every row is planned for the 29th.
    bespeaks->Open(period(day.addDays(1), day.addDays(1)), true);
    EXPECT_EQ(ds().recordCount(), 0);
    // A user who may see shop 01 only; the shops picked in the bar narrow further.
    bespeaks->VisibleDeptIDs = {QStringLiteral("01")};
    bespeaks->Open(period(day, day), false);
    // Shop 02's 0003 drops out of the visible shops.
    EXPECT_EQ(numbers(ds(), "BespeaksOrderID"), QStringList({"KHYY-20240229-0002", "KHYY-20240229-0001"}));
    ReportFilter f = period(day, day);
    // Lower-case b678 still matches plate 粤B67890.
    f.Search = QStringLiteral("b678");
    bespeaks->Open(f, false);
    EXPECT_EQ(numbers(ds(), "BespeaksOrderID"), QStringList({"KHYY-20240229-0002"}));
    f.Search = QStringLiteral("13800000010"); // the client's phone, copied from the plate
    bespeaks->Open(f, true);
    // The phone matches both rows of plate 粤A12345, including the no-show, because the flag is on.
    // The company-2 row with that plate stays out.
    EXPECT_EQ(numbers(ds(), "BespeaksOrderID"), QStringList({"KHYY-20240229-0001", "KHYY-20240229-0004"}));
    EXPECT_EQ(ds().value("DictValue").toDouble(), 2);
}

// CanEdit and CanDelete refuse unless the state is 预约. Saving re-checks the stored state, so an
// edit opened while booked is refused once another desktop closes the row.
TEST_P(AppointmentDataModuleTest, OnlyABookedAppointmentIsEditedOrDeleted) {
    bespeaks->Open(period({}, {}), true);
    book();
    run("UPDATE Bespeaks SET OrderState = '已施工'"); // another desktop opened its settle bill
    answered.clear();
    EXPECT_FALSE(bespeaks->CanEdit());
    EXPECT_EQ(bespeaks->TakeRefusal().text, "不是预约状态，不允许编辑！");
    EXPECT_FALSE(bespeaks->CanDelete());
    EXPECT_EQ(bespeaks->TakeRefusal().text, "不是预约状态，不允许删除！");
    run("UPDATE Bespeaks SET OrderState = '预约'");
    EXPECT_TRUE(bespeaks->CanEdit());
    ds().edit();
    ds().setValue("Memo", QStringLiteral("改约"));
    run("UPDATE Bespeaks SET OrderState = '爽约'"); // closed while the edit was open
    EXPECT_FALSE(post(ds()));
    EXPECT_EQ(bespeaks->TakeRefusal().text, "不是预约状态，不允许编辑！");
    ds().cancel();
    // The refused save writes nothing, so the stored state stays the one the other desktop set.
    EXPECT_EQ(scalar("SELECT OrderState FROM Bespeaks").toString(), "爽约");
}

// On append, a preset telephone fills the vehicle, client and phone from company 1's data. The
// preset is then emptied, so only one new visit uses it.
TEST_P(AppointmentDataModuleTest, AVisitsPresetPhoneFillsItFromTheCompanysVehicleOnce) {
    // No company filter here, so vehicle 100 gets the style in every company.
    run("UPDATE Vehicle SET VehicleStyle = '卡罗拉' WHERE VehicleID = 100");
    // Gives company 2's client a number that no company-1 client has.
    run("UPDATE Client SET MobilePhone = '13900000000' WHERE CompID = 2 AND ClientID = 11");
    visits->Open(period({}, {}), {});
    db::ClientDataSet& v = *visits->qryClientData;
    visits->PresetPhone = QStringLiteral("13800000010");
    v.append();
    EXPECT_EQ(v.value("CVVehicleNumber").toString(), "粤A12345");
    EXPECT_EQ(v.value("CVVehicleID").toLongLong(), 100);
    EXPECT_EQ(v.value("CVVehicleStyle").toString(), "卡罗拉");
    EXPECT_EQ(v.value("CVClientName").toString(), "王五");
    EXPECT_EQ(v.value("CVPhone").toString(), "13800000010");
    EXPECT_TRUE(visits->PresetPhone.isEmpty()) << "the preset is used once";
    ASSERT_TRUE(post(v));
    // With the preset spent, the next new visit starts with an empty phone.
    v.append();
    EXPECT_TRUE(v.value("CVPhone").toString().isEmpty());
    v.cancel();
    // A number only another company's client has: the telephone alone.
    visits->PresetPhone = QStringLiteral("13900000000");
    // A number that only another company's client has fills the phone alone; no vehicle or client
    // is copied.
    v.append();
    EXPECT_EQ(v.value("CVPhone").toString(), "13900000000");
    EXPECT_TRUE(v.value("CVVehicleNumber").toString().isEmpty());
    EXPECT_TRUE(v.value("CVClientName").toString().isEmpty());
    v.cancel();
    ReportFilter f = period(QDate(2024, 2, 29), QDate(2024, 2, 29));
    f.Search = QStringLiteral("王五");
    // The name search over the 29th finds the one visit posted above. Passing 满意 as the second
    // argument leaves none.
    visits->Open(f, {});
    EXPECT_EQ(v.recordCount(), 1);
    visits->Open(f, QStringLiteral("满意"));
    EXPECT_EQ(v.recordCount(), 0);
}

// Runs every test once per engine listed by testsupport::engines(), named by
// testsupport::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AppointmentDataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace

#include "AppointmentDataModuleTest.moc"
