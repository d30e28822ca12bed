/*
 * Gives each test a fresh database for one engine, seeded for company kComp with shops, a person,
 * clients, vehicles, services, goods, a dictionary and a print title, plus a neighbouring
 * company's shop, person, vehicle and order, and signs the assembly in as P01. Statements written
 * through run go over conn(), the company's connection, while scalar and count read through
 * admin(); bindValues supplies :C for both. Message boxes are recorded in boxes rather than shown.
 * TearDown checks that the neighbour's order kept its mileage, so a test that writes across
 * companies fails. insertOrder writes an order straight into the table, and fillOrder builds one
 * through the data module as the window would.
 */
#include "IntakeFixture.h"

#include "Query.h"
#include "ReferredRows.h"
#include "TAssembly.h"

#include <QJsonObject>

namespace {

// The values the statement names; :C is company kComp unless the values name another.
void bindValues(db::Query& q, QVariantMap values) {
    // The map is taken by value, so adding :C never changes the caller's values; a caller's own C
    // wins.
    values.insert(QStringLiteral("C"), values.value(QStringLiteral("C"), IntakeFixture::kComp));
    q.bindNamed(values);
}

} // namespace

void IntakeFixture::SetUp() {
    // The engine is the suite's parameter; the database is scoped to kComp.
    database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
    database->applySchema();
    // Every box is recorded and answered with true; the previous answerer is kept so TearDown can
    // put it back.
    previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
        boxes.push_back(r);
        return true;
    });
    // Written through conn(), so each seeded row belongs to company kComp.
    run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, IsLast, Disabled) VALUES "
                       "(:C, 'D01', '总店', 'Y', 'Y', 'N'), (:C, 'D02', '分店', 'Y', 'Y', 'N')"));
    run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES "
                       "(:C, 'P01', '李四', 'D01')"));
    run(QStringLiteral("INSERT INTO Client (CompID, ClientID, ClientName, ClientSource, MobilePhone) VALUES "
                       "(:C, 1, '王五', '路过', '13800000000'), (:C, 2, '赵六', '朋友介绍', '13900000000')"));
    run(QStringLiteral(
        "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, VehicleBrand, VehicleStyle, "
        "DownNumber) VALUES (:C, 1, '京A12345', 1, '大众', '帕萨特', 'LSVAA4180E2000001'), "
        "(:C, 2, '京B67890', 2, '丰田', '凯美瑞', 'LTVBB5190F3000002')"));
    run(QStringLiteral(
        "INSERT INTO Service (CompID, ServiceID, ServiceName, ServicePrice, ServiceCost, Disabled) VALUES "
        "(:C, 'S1', '更换机油', 100, 10, 'N'), (:C, 'S2', '四轮定位', 200, 40, 'N')"));
    run(QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, SellPrice, StockPrice, "
                       "Disabled) VALUES (:C, 'G1', '机油', '瓶', 50, 20, 'N'), (:C, 'G2', '滤芯', '个', "
                       "80, 30, 'N')"));
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
                       "(:C, 1, '客户来源', '路过', 1, 'N'), (:C, 2, '客户来源', '朋友介绍', 2, 'N')"));
    run(QStringLiteral("INSERT INTO SystemParam (CompID, PrintTitle) VALUES (:C, '星光汽车')"));
    // The neighbour's order of vehicle 1 numbers above every order of company 7; the neighbour has the
    // shop, adviser and vehicle it names.
    testsupport::ensureRow(admin(), QStringLiteral("Dept"), {QStringLiteral("DeptID")},
                           {{QStringLiteral("CompID"), kNeighbour},
                            {QStringLiteral("DeptID"), QStringLiteral("D01")},
                            {QStringLiteral("DeptName"), QStringLiteral("邻店")},
                            {QStringLiteral("IsShop"), QStringLiteral("Y")}});
    testsupport::ensurePerson(admin(), kNeighbour, QStringLiteral("P01"), QStringLiteral("邻家"));
    testsupport::ensureRow(admin(), QStringLiteral("Vehicle"), {QStringLiteral("VehicleID")},
                           {{QStringLiteral("CompID"), kNeighbour},
                            {QStringLiteral("VehicleID"), 1},
                            {QStringLiteral("VehicleNumber"), QStringLiteral("京A12345")}});
    // Its mileage of 99999 is what TearDown expects to find unchanged after each test.
    insertOrder(1, QStringLiteral("WBWT-29991231-9999"), 1, 99999, kNeighbour);
    enterAssembly();
    // Set only after every step has succeeded, so subclasses skip their own setup and the TearDown
    // check when seeding stopped early.
    seeded = true;
}

void IntakeFixture::TearDown() {
    SetMessageAnswerer(previousAnswerer);
    if (seeded) {
        // Reads the mileage of company 8's order, which must still equal the 99999 seeded for the
        // neighbour.
        EXPECT_EQ(99999,
                  scalar(QStringLiteral("SELECT IntakePKM FROM IntakeProxy WHERE CompID = 8")).toDouble());
    }
    // Clears the assembly's pointer to this test's connection.
    GetAssembly()->Connection = nullptr;
}

void IntakeFixture::run(const QString& sql, const QVariantMap& params) {
    db::Query q(conn(), sql);
    bindValues(q, params);
    q.exec();
}

QVariant IntakeFixture::scalar(const QString& sql, const QVariantMap& params) {
    db::Query q(admin(), sql);
    bindValues(q, params);
    return q.scalar();
}

int IntakeFixture::count(const QString& table) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = :C").arg(table)).toInt();
}

void IntakeFixture::enterAssembly() {
    GetAssembly()->Connection = &conn();
    GetAssembly()->CompID = kComp;
    GetAssembly()->UserID = QStringLiteral("P01");
    GetAssembly()->UserName = QStringLiteral("李四");
}

// Goes through conn() for kComp and through admin() for any other company; the date, type, shop,
// adviser and source are fixed.
void IntakeFixture::insertOrder(qint64 id, const QString& number, qint64 vehicleId, double km, int compId) {
    db::Query q(compId == kComp ? conn() : admin(),
                QStringLiteral("INSERT INTO IntakeProxy (CompID, IntakePID, IntakePNumber, IntakePDate, "
                               "IntakePType, IntakePVehicleID, IntakePKM, IntakePDeptID, IntakePPersonID, "
                               "IntakePClientSource) VALUES (:C, :ID, :Number, :Day, '保养', :Vehicle, :KM, "
                               "'D01', 'P01', '路过')"));
    q.bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("Number"), number)
        .bind(QStringLiteral("Day"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)))
        .bind(QStringLiteral("Vehicle"), vehicleId)
        .bind(QStringLiteral("KM"), km);
    q.exec();
}

void IntakeFixture::fillOrder(TdmlMaintainProxy_D& dm) {
    db::ClientDataSet& h = *dm.qryClientData;
    // Appends a header only when none is being edited, so this works both after 新增 and on a
    // browsing module.
    if (!h.isEditing())
        h.append();
    dm.TakeVehicle({{QStringLiteral("VehicleID"), QStringLiteral("1")},
                    {QStringLiteral("VehicleNumber"), QStringLiteral("京A12345")},
                    {QStringLiteral("ClientName"), QStringLiteral("王五")},
                    {QStringLiteral("ClientSource"), QStringLiteral("路过")},
                    {QStringLiteral("DownNumber"), QStringLiteral("LSVAA4180E2000001")}});
    h.setValue(QStringLiteral("IntakePDeptID"), QStringLiteral("D01"));
    // Set after TakeVehicle, so this mileage is the one that gets saved.
    h.setValue(QStringLiteral("IntakePKM"), 12000);
    db::ClientDataSet& s = *dm.qryClientDetail;
    // Each line is posted before the next is appended; S1 and S2 take their names and prices from
    // their codes, and S2 is a gift.
    s.append();
    s.setValue(QStringLiteral("IntakePSServiceID"), QStringLiteral("S1"));
    s.post();
    s.append();
    s.setValue(QStringLiteral("IntakePSServiceID"), QStringLiteral("S2"));
    s.setValue(QStringLiteral("IntakePSSettleType"), QStringLiteral("赠送"));
    s.post();
    db::ClientDataSet& g = *dm.qryClientInv;
    g.append();
    g.setValue(QStringLiteral("IntakePIInvCode"), QStringLiteral("G1"));
    // Two bottles of G1, with its price 50 taken from the code, give 100.
    g.setValue(QStringLiteral("IntakePIAMount"), 2);
    g.post();
    db::ClientDataSet& o = *dm.qryClientOther;
    o.append();
    o.setValue(QStringLiteral("IntakePOService"), QStringLiteral("拖车费"));
    o.setValue(QStringLiteral("IntakePOPrice"), 30);
    o.post();
}
