#pragma once

// A fresh database with the schema and a small shop: shop 01 (总店, depot 1 总仓) with the user U1
// 张三 and the person P1 李四, three sales items (one disabled), two card types (an item card with a
// "次数", a "时间" and a "时间次数" item; a stored-value card that earns points), two clients with a
// vehicle each and a vehicle without client. The code under test runs
// on conn(), the company's own role; rows are set up and checked through the owner.
#include "ClientDataSet.h"
#include "Connection.h"
#include "DataSetPosting.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"
#include "VipCardOperations.h"
#include "VipCardRules.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class CustCareFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = int(testsupport::kTestCompany);
    static constexpr int kOther = 2;

    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        seed();
    }

    db::Connection& conn() { return database->conn(); }
    db::Connection& admin() { return database->admin(); }

    void run(const QString& sql, const QVariantMap& params = {}) {
        testsupport::execSql(admin(), sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) {
        db::Query q(admin(), sql);
        return q.bindNamed(params).scalar();
    }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"),
              const QVariantMap& params = {}) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }
    QVariant cardValue(qint64 cardId, const QString& column) {
        return scalar(QStringLiteral("SELECT %1 FROM VipCard WHERE CompID = :C AND CardID = :ID").arg(column),
                      {{"C", kComp}, {"ID", cardId}});
    }

    TCardUser user(bool manager = true) const {
        TCardUser u;
        u.CompID = kComp;
        u.UserID = QStringLiteral("U1");
        u.UserName = QStringLiteral("张三");
        u.DeptID = QStringLiteral("01");
        u.Rights.IsManager = manager;
        return u;
    }

    // A card of the company as issued and saved (state "在制" unless given), with no items.
    void insertCard(qint64 cardId, const QString& number, const QVariantMap& values = {}, int comp = kComp) {
        QVariantMap v{{"C", comp},
                      {"ID", cardId},
                      {"Number", number},
                      {"Name", QStringLiteral("洗车卡")},
                      {"Type", QStringLiteral("项目卡")},
                      {"Style", QStringLiteral("现款结算")},
                      {"Client", 10},
                      {"Vehicle", 100},
                      {"Plate", QStringLiteral("粤A12345")},
                      {"CardDate", QDate(2024, 3, 1)},
                      {"State", QStringLiteral("在制")},
                      {"Activation", QStringLiteral("N")},
                      {"Stop", QStringLiteral("N")},
                      {"Erase", QStringLiteral("N")},
                      {"TotalSum", 1000.0},
                      {"CardSum", 900.0},
                      {"EndDate", QVariant()},
                      {"Define", QStringLiteral("T1")},
                      {"Sector", QStringLiteral("01")}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            v[it.key()] = it.value();
        run(QStringLiteral(
                "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CanEdit, CardStyle, "
                "ClientID,"
                " VehicleID, VehicleNumber, CardDate, Activation, CardSum, EndDate, TotalSum, RemainTotalSum,"
                " BalanceSum, RemainBlanceSum, CardState, IsComplete, IsErase, IsStop, IsMulti, Sector, "
                "BusinessMan,"
                " CardAgio, Bonus, DefineCardID, TotalIntegral, RemainIntegral) VALUES (:C, :ID, :Number, "
                ":Name,"
                " :Type, 'Y', :Style, :Client, :Vehicle, :Plate, :CardDate, :Activation, :CardSum, :EndDate,"
                " :TotalSum, :TotalSum, 0, :CardSum, :State, 'N', :Erase, :Stop, 'N', :Sector, 'P1', 1, 0,"
                " :Define, 0, 0)"),
            v);
    }
    void insertCardItem(qint64 itemId, qint64 cardId, const QString& service, const QString& type,
                        double count, const QDate& begin, const QDate& end,
                        const QString& erased = QStringLiteral("N")) {
        run(QStringLiteral(
                "INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName,"
                " ConsumeType, InitCount, ConsumeCount, HaveConsumeCount, RemainConsumeCount, BeginDate,"
                " EndDate, IsErase, IsComplete) VALUES (:C, :ID, :Card, :S, :S, :T, 0, :N, 0, :N, :B,"
                " :E, :X, 'N')"),
            {{"C", kComp},
             {"ID", itemId},
             {"Card", cardId},
             {"S", service},
             {"T", type},
             {"N", count},
             {"B", begin.isValid() ? QVariant(begin) : QVariant()},
             {"E", end.isValid() ? QVariant(end) : QVariant()},
             {"X", erased}});
    }

    // The module as the shell leaves it after a login: this company's connection, user U1 张三;
    // message boxes are answered yes and their texts kept in answered. logOut undoes both.
    void logIn() {
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("U1");
        GetAssembly()->UserName = QStringLiteral("张三");
        previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
            answered.push_back(r.text);
            return true;
        });
    }
    void logOut() {
        SetMessageAnswerer(previousAnswerer);
        GetAssembly()->Connection = nullptr;
    }

    // Posts the data set; a refusal (an abort) is reported as false.
    static bool post(db::ClientDataSet& ds) { return testsupport::Posted(ds); }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::vector<QString> answered;
    MessageAnswerer previousAnswerer;

private:
    void seed() {
        for (int comp : {kComp, kOther}) {
            const QVariantMap c{{"C", comp}};
            run(QStringLiteral("INSERT INTO Service (CompID, ServiceID, ServiceName, Disabled) VALUES"
                               " (:C, 'S1', '洗车', 'N'), (:C, 'S2', '打蜡', 'N'), (:C, 'S3', '抛光', 'Y')"),
                c);
            // The user's shop and the user (U1 张三 of shop 01, who writes the postings), and P1.
            run(QStringLiteral("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (:C, 1, '总仓')"), c);
            run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, DepotID, Disabled) VALUES"
                               " (:C, '01', '总店', 'Y', 1, 'N')"),
                c);
            run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES"
                               " (:C, 'P1', '李四', NULL), (:C, 'U1', '张三', '01')"),
                c);
            run(QStringLiteral("INSERT INTO Card (CompID, CardID, CardName, CardType, CardSum, CardAgio, "
                               "IsEdit, BonusType,"
                               " BonusNumber, SCIntegral, Disabled) VALUES (:C, 'T1', '洗车卡', '项目卡', "
                               "1000, 0.9, NULL,"
                               " '比例', 5, 'N', 'N'), (:C, 'T2', '储值卡', '金额卡', 2000, 1, 'N', '金额', "
                               "30, 'Y', 'N'),"
                               " (:C, 'T3', '旧卡', '项目卡', 500, 1, 'Y', NULL, 0, 'N', 'Y')"),
                c);
            run(QStringLiteral(
                    "INSERT INTO CardItem (CompID, CardItemID, CardID, ServiceID, ConsumeType,"
                    " ConsumeCount, ConsumeTime) VALUES (:C, '1', 'T1', 'S1', '次数', 5, 0),"
                    " (:C, '2', 'T1', 'S2', '时间', 0, 30), (:C, '3', 'T1', 'S1', '时间次数', 10, 365),"
                    " (:C, '4', 'T3', 'S1', '次数', 1, 0)"),
                c);
            run(QStringLiteral("INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType,"
                               " MemberSign, MobilePhone) VALUES (:C, 10, 'KH000010', '王五', 'C', 'N',"
                               " '13800000010'), (:C, 11, 'KH000011', '赵六', 'C', 'N', '13800000011')"),
                c);
            run(QStringLiteral(
                    "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, VehicleBrand,"
                    " Disabled) VALUES (:C, 100, '粤A12345', 10, '丰田', 'N'), (:C, 101, '粤B67890',"
                    " 11, '本田', 'N'), (:C, 102, '粤C00001', 0, '大众', 'Y')"),
                c);
        }
    }
};

// A data module of the test's own (dm) on the company's connection, the module logged in (logIn).
template <class Module> class CustCareModuleFixture : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        logIn();
        dm = std::make_unique<Module>();
        dm->SetConnection(&conn());
    }
    void TearDown() override {
        dm.reset();
        logOut();
    }
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    using CustCareFixture::post;
    // Posts the module's main data set.
    bool post() { return post(ds()); }

    std::unique_ptr<Module> dm;
};
