// Suppliers: Client rows of type "S" with their own numbering, the save checks, the balance
// invariant on new and changed opening debts, disabling and the quick search.
#include "ItemDataFixture.h"
#include "TdmlSupplier_D.h"

namespace {

// Fixture that gives each test a fresh TdmlSupplier_D bound to the fixture's connection; TearDown
// destroys the module before the base fixture tears down the connection it points to.
class SupplierTest : public ItemDataFixture {
protected:
    void SetUp() override {
        ItemDataFixture::SetUp();
        dm = std::make_unique<TdmlSupplier_D>();
        dm->SetConnection(&conn());
    }
    void TearDown() override {
        dm.reset();
        ItemDataFixture::TearDown();
    }
    db::ClientDataSet& ds() { return *dm->qryClientData; }
    // Each key in more becomes both a column name and a parameter name, so keys must be real
    // Client column names; for example, {{"Memo", x}} adds ", Memo" to the columns and ", :Memo"
    // to the values, and binds x to it.
    void addClient(int comp, qint64 id, const QString& type, const QString& number, const QString& name,
                   const QVariantMap& more = {}) {
        QString columns = QStringLiteral("CompID, ClientID, ClientType, ClientNumber, ClientName");
        QString values = QStringLiteral(":C, :ID, :T, :No, :N");
        QVariantMap params{{"C", comp}, {"ID", id}, {"T", type}, {"No", number}, {"N", name}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            columns += QStringLiteral(", ") + it.key();
            values += QStringLiteral(", :") + it.key();
            params.insert(it.key(), it.value());
        }
        exec(QStringLiteral("INSERT INTO Client (%1) VALUES (%2)").arg(columns, values), params);
    }
    // Reads one column of a Client row of CompID 7; column is pasted into the SQL, while ClientID
    // is bound.
    QVariant stored(qint64 id, const QString& column) {
        return scalar(QStringLiteral("SELECT %1 FROM Client WHERE CompID = 7 AND ClientID = :ID").arg(column),
                      {{"ID", id}});
    }

    std::unique_ptr<TdmlSupplier_D> dm;
};

// The append draws a ClientID from the "Client" counter at once, before any save (1 on an empty
// counter). AutoNumber draws from the separate "SupplierNumber" counter to give GF000001, and a
// second call returns false because the number is already filled. On a new row, InitSum 500
// becomes both TotalSum and RemainSum, while BeforeSum stays NULL.
TEST_P(SupplierTest, ANewSupplierIsNumberedAndItsOpeningDebtBecomesItsBalance) {
    dm->Open();
    ds().append();
    EXPECT_EQ(ds().value("ClientType").toString(), QStringLiteral("S"));
    EXPECT_EQ(ds().value("Disabled").toString(), QStringLiteral("N"));
    const qint64 id = ds().value("ClientID").toLongLong();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(counter("Client"), 1);
    EXPECT_TRUE(dm->AutoNumber());
    EXPECT_EQ(ds().value("ClientNumber").toString(), QStringLiteral("GF000001"));
    EXPECT_EQ(counter("SupplierNumber"), 1);
    EXPECT_FALSE(dm->AutoNumber());
    ds().setValue("ClientName", QStringLiteral("华东汽配"));
    EXPECT_EQ(ds().value("SpellCode").toString(), QStringLiteral("HDQP"));
    ds().setValue("InitSum", 500);
    ds().post();
    EXPECT_EQ(dm->TakeRefusal().text, QString());
    EXPECT_DOUBLE_EQ(stored(id, "TotalSum").toDouble(), 500);
    EXPECT_DOUBLE_EQ(stored(id, "RemainSum").toDouble(), 500);
    EXPECT_TRUE(stored(id, "BeforeSum").isNull());
    EXPECT_EQ(stored(id, "ClientType").toString(), QStringLiteral("S"));
    EXPECT_EQ(stored(id, "Creator").toString(), QStringLiteral("张三"));
}

// One balance case: the opening debt to type, or an invalid QVariant so that only Memo changes,
// then the TotalSum and RemainSum expected after the save.
struct BalanceCase {
    const char* name;
    QVariant newInit; // invalid: left untouched
    double total;
    double remain;
};

// Each row starts with Total 800, Before 300, Init 500 and Remain 777. Raising Init from 500 to
// 600 moves Total by +100 to 900, and Remain is recomputed as Total minus Before, 900 − 300 = 600.
// Lowering it to 100 gives 800 − 400 = 400 and a Remain of 100. When Init is not changed, or the
// same 500 is typed again, nothing is recomputed, so the inconsistent 777 stays.
TEST_P(SupplierTest, AChangedOpeningDebtMovesTheTotalOnce) {
    const std::vector<BalanceCase> cases{
        {"raised", 600.0, 900, 600},
        {"lowered", 100.0, 400, 100},
        {"only the note changed", QVariant(), 800, 777}, // the stored figures stand, even inconsistent ones
        {"same value typed again", 500.0, 800, 777},
    };
    qint64 id = 10;
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ID for each case (11, 12, …) gives each case its own untouched row; Open is
        // called again so that the row inserted through SQL is listed.
        ++id;
        addClient(kComp, id, QStringLiteral("S"), QStringLiteral("GF%1").arg(id), QStringLiteral("供应商"),
                  {{"TotalSum", 800.0}, {"BeforeSum", 300.0}, {"InitSum", 500.0}, {"RemainSum", 777.0}});
        dm->Open();
        ASSERT_TRUE(ds().locate("ClientID", id));
        ds().edit();
        if (c.newInit.isValid())
            ds().setValue("InitSum", c.newInit);
        else
            ds().setValue("Memo", QStringLiteral("只改备注"));
        ds().post();
        EXPECT_EQ(dm->TakeRefusal().text, QString());
        EXPECT_DOUBLE_EQ(stored(id, "TotalSum").toDouble(), c.total);
        EXPECT_DOUBLE_EQ(stored(id, "RemainSum").toDouble(), c.remain);
        EXPECT_DOUBLE_EQ(stored(id, "BeforeSum").toDouble(), 300);
    }
}

// The append draws ClientID 1, as in the first test, and that ID collides with this customer row.
// After the refused post the row is still in edit, and moving it to ClientID 99 lets the second
// post succeed with totals of 500 and not 1000, so the opening debt counts once across both
// attempts.
TEST_P(SupplierTest, ASaveTriedAgainAfterAFailureCountsTheOpeningDebtOnce) {
    // A row that already holds the next ClientID makes the first save fail on the database.
    addClient(kComp, 1, QStringLiteral("C"), QStringLiteral("KH000001"), QStringLiteral("客户"));
    dm->Open();
    ds().append();
    ds().setValue("ClientNumber", QStringLiteral("GF9"));
    ds().setValue("ClientName", QStringLiteral("重试"));
    ds().setValue("InitSum", 500);
    EXPECT_THROW(ds().post(), db::Abort);
    EXPECT_TRUE(
        dm->TakeRefusal().text.endsWith(QStringLiteral("系统中已存在相同关键字的记录，记录无法保存！")));
    ASSERT_TRUE(ds().isEditing());
    ds().setValue("ClientID", 99);
    ds().post();
    EXPECT_DOUBLE_EQ(stored(99, "TotalSum").toDouble(), 500);
    EXPECT_DOUBLE_EQ(stored(99, "RemainSum").toDouble(), 500);
}

// Blank-only text counts as empty. The number is checked before the name, so the third case, where
// both are empty, reports only the number. After each refusal TotalSum is still NULL in the row
// buffer, and no Client row is written by any case.
TEST_P(SupplierTest, NumberAndNameAreRequired) {
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {QStringLiteral("  "), QStringLiteral("名称"), QStringLiteral("供应商编码不允许为空！")},
        {QStringLiteral("GF1"), QStringLiteral(" "), QStringLiteral("供应商名称不允许为空！")},
        {QString(), QString(), QStringLiteral("供应商编码不允许为空！")},
    };
    dm->Open();
    for (const auto& [number, name, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        dm->TakeRefusal();
        ds().append();
        ds().setValue("ClientNumber", number);
        ds().setValue("ClientName", name);
        ds().setValue("InitSum", 100);
        EXPECT_THROW(ds().post(), db::Abort);
        EXPECT_EQ(dm->TakeRefusal().text, message);
        // A refused save moved nothing.
        EXPECT_TRUE(ds().fieldByName("TotalSum").isNull());
        ds().cancel();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Client")).toInt(), 0);
}

TEST_P(SupplierTest, DisablingStampsTheTimeAndEnablingClearsIt) {
    addClient(kComp, 5, QStringLiteral("S"), QStringLiteral("GF5"), QStringLiteral("停用商"));
    dm->Open();
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("Y"));
    ds().post();
    EXPECT_FALSE(stored(5, "DisabledTime").isNull());
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("N"));
    ds().post();
    EXPECT_TRUE(stored(5, "DisabledTime").isNull());
}

// The list's 停用 link: the rule answers its question first and switches only when asked again with
// the user's Yes.
TEST_P(SupplierTest, TheDisabledSwitchAsksBeforeItActs) {
    // The only supplier row, so it is the current row that ToggleDisabled works on after Open.
    addClient(kComp, 5, QStringLiteral("S"), QStringLiteral("GF5"), QStringLiteral("停用商"),
              {{"Disabled", QStringLiteral("N")}});
    dm->Open();
    const auto toggle = [this](bool confirmed) {
        return dm->ToggleDisabled(QStringLiteral("ClientName"), QStringLiteral("供应商"), confirmed);
    };
    // Without confirmation the call only returns a question naming the row's ClientName and
    // changes nothing in the database. The question's wording follows the current Disabled value,
    // asking to disable when it is N and to enable again when it is Y.
    EXPECT_EQ(toggle(false), TRuleOutcome::Question(QStringLiteral("是否停用供应商【停用商】？")));
    EXPECT_EQ(stored(5, "Disabled").toString(), QStringLiteral("N"));
    // With confirmation the switch is written through at once, because stored() reads the database
    // directly and there is no post in the test; no further question is returned.
    EXPECT_TRUE(toggle(true).isNone());
    EXPECT_EQ(stored(5, "Disabled").toString(), QStringLiteral("Y"));
    EXPECT_EQ(toggle(false), TRuleOutcome::Question(QStringLiteral("是否重新启用供应商【停用商】？")));
    EXPECT_TRUE(toggle(true).isNone());
    EXPECT_EQ(stored(5, "Disabled").toString(), QStringLiteral("N"));
}

// Case 4 is type "C" and case 5 belongs to kOtherComp, so neither is ever found. "%" and "100%"
// find only the literal percent sign in row 2, never "100X", and "_" finds nothing, so neither
// character acts as a wildcard. The quote-laden text also finds nothing. "0013" matches inside row
// 3's mobile number, "XPJ" matches inside its spell code, and an empty search lists all three
// suppliers in ClientID order.
TEST_P(SupplierTest, TheSearchMatchesNameContactMobileOrSpellCodeLiterally) {
    addClient(kComp, 1, QStringLiteral("S"), QStringLiteral("GF1"), QStringLiteral("O'Neil汽配"),
              {{"SpellCode", QStringLiteral("O'NEILQP")}});
    addClient(kComp, 2, QStringLiteral("S"), QStringLiteral("GF2"), QStringLiteral("100%配件"),
              {{"ClientLinker", QStringLiteral("王五")}});
    addClient(kComp, 3, QStringLiteral("S"), QStringLiteral("GF3"), QStringLiteral("100X配件"),
              {{"MobilePhone", QStringLiteral("13800138000")}, {"SpellCode", QStringLiteral("100XPJ")}});
    addClient(kComp, 4, QStringLiteral("C"), QStringLiteral("KH4"), QStringLiteral("客户配件"));
    addClient(kOtherComp, 5, QStringLiteral("S"), QStringLiteral("GF5"), QStringLiteral("别家配件"));
    const std::vector<std::pair<QString, QStringList>> cases{
        {QString(), {"1", "2", "3"}},        {QStringLiteral("配件"), {"2", "3"}},
        {QStringLiteral("%"), {"2"}},        {QStringLiteral("100%"), {"2"}},
        {QStringLiteral("'"), {"1"}},        {QStringLiteral("O'NEIL"), {"1"}},
        {QStringLiteral("王五"), {"2"}},     {QStringLiteral("0013"), {"3"}},
        {QStringLiteral("XPJ"), {"3"}},      {QStringLiteral("_"), {}},
        {QStringLiteral("' OR '1'='1"), {}},
    };
    for (const auto& [text, ids] : cases) {
        SCOPED_TRACE(text.toStdString());
        dm->Open(text);
        EXPECT_EQ(columnOf(ds(), "ClientID"), ids);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
