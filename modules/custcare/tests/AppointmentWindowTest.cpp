// The appointment and call-back windows: the hand-over to a settle bill or a commission order
// with the user's own rights, the no-show and its restoring, and the visit window started by a call.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "CustCareFixture.h"
#include "FakeClientShell.h"
#include "MessageBoxes.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TdmlBespeaks_D.h"
#include "TdmlClientVisit_D.h"
#include "TfrmBespeaks.h"
#include "TfrmClientVisit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <vector>

namespace {

// The message the windows give when the shell reports a missing module right; tests read it from
// answered.
const QString kNoRight = QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！");
// Rights handed to the window itself; the settle-bill test checks that the editor receives a
// different set.
const QString kWindowRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

class AppointmentWindowTest : public CustCareFixture {
protected:
    // Logs in, then describes a non-manager clerk of shop 01 holding module 20019, and registers
    // the shell before any window opens. Adds the 电话 source that the booking uses, then books
    // appointment 1.
    void SetUp() override {
        CustCareFixture::SetUp();
        logIn();
        // A clerk of shop 01 who may book; the settle functions' rights are set per test.
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("01"));
        shell.values.insert(QStringLiteral("DEPTNAME"), QStringLiteral("总店"));
        shell.moduleRights.insert(QStringLiteral("20019"), QStringLiteral("Y"));
        SetShellWindow(&shell);
        run("INSERT INTO Dict (CompID, DictID, SortName, DictContent, DictValue, Disabled) VALUES"
            " (1, 1, '预约来源', '电话', 1, 'N')");
        book();
    }
    // Appointment 1: 粤A12345 booked for now.
    void book() {
        // Both times are bound to the same current moment, so the appointment falls under the 今天
        // period.
        run("INSERT INTO Bespeaks (CompID, BespeaksID, BespeaksOrderID, DeptID, VehicleNumber, BespeakSource,"
            " OrderState, BespeakDatetime, BeWorkDatetime) VALUES (1, 1, 'KHYY-20240301-0001', '01', "
            "'粤A12345',"
            " '电话', '预约', :T, :T)",
            {{"T", QDateTime::currentDateTime()}});
    }
    // Windows are destroyed and pending events handled while the shell is still registered, before
    // it is removed and the user logs out.
    void TearDown() override {
        window.reset();
        visits.reset();
        QApplication::processEvents();
        SetShellWindow(nullptr);
        logOut();
    }
    TfrmBespeaks* openBespeaks() {
        window = std::make_unique<TfrmBespeaks>(&shell);
        // Tag 20019 matches the module right given in SetUp.
        window->setProperty("Tag", 20019);
        window->SetRightsAndParams(kWindowRights, QStringLiteral("{}"));
        window->Initialise();
        window->show();
        return window.get();
    }
    QString state() {
        return scalar("SELECT OrderState FROM Bespeaks WHERE CompID = 1 AND BespeaksID = 1").toString();
    }

    FakeClientShell shell;
    std::unique_ptr<TfrmBespeaks> window;
    std::unique_ptr<TfrmClientVisit> visits;
};

TEST_P(AppointmentWindowTest, TheSettleBillOpensWithTheUsersOwnRightsAndMarksTheAppointmentOnlyWhenSaved) {
    TfrmBespeaks* w = openBespeaks();
    ASSERT_EQ(w->dml->CurrentBespeaksID(), 1);
    struct Call {
        bool walkIn;
        QString rights;
        QString params;
    };
    std::vector<Call> calls;
    bool saves = false;
    int kind = 1;
    // The kind dialog is faked by kind: 1 for the walk-in bill needing 40001, 2 for the card bill
    // needing 40002, and 0 for a cancelled dialog.
    w->AskBillKind = [&] { return kind; };
    // Records each editor call and returns saves, standing in for whether the user saved the bill.
    w->RunSettleBillEditor = [&](bool walkIn, const QString& rights, const QString& params) {
        calls.push_back({walkIn, rights, params});
        return saves;
    };
    // Without the right to use the walk-in settle bill: the rights message, no editor.
    shell.moduleRights.insert(QStringLiteral("40001"), QStringLiteral("N"));
    w->btnSettleBillClick();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(answered.back(), kNoRight);
    EXPECT_EQ(state(), "预约");
    // With it: the editor gets the user's rights of 40001, not the appointment window's.
    const QString own =
        QStringLiteral(R"({"CanEdit":"Y","CanInsert":"Y","CanDelete":"N","CanPrint":"N","CanExport":"N"})");
    shell.moduleRights.insert(QStringLiteral("40001"), QStringLiteral("Y"));
    shell.operateRights.insert(QStringLiteral("40001"), own);
    w->btnSettleBillClick();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].walkIn);
    EXPECT_EQ(calls[0].rights, own);
    EXPECT_EQ(calls[0].params, QStringLiteral(R"({"VehicleNumber":"粤A12345"})"));
    EXPECT_EQ(state(), "预约") << "closed without saving: nothing changes";
    // The card bill needs 40002: refused, then saved.
    kind = 2;
    w->btnSettleBillClick();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(answered.back(), kNoRight);
    shell.moduleRights.insert(QStringLiteral("40002"), QStringLiteral("Y"));
    // A saved bill marks the appointment worked and stamps WorkDatetime.
    saves = true;
    w->btnSettleBillClick();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].walkIn);
    EXPECT_EQ(state(), "已施工");
    EXPECT_FALSE(scalar("SELECT WorkDatetime FROM Bespeaks WHERE BespeaksID = 1").isNull());
    EXPECT_EQ(w->dml->CurrentState(), "已施工") << "the list shows the new state";
    // A worked appointment opens nothing more.
    answered.clear();
    w->btnSettleBillClick();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(answered.back(), "不是预约状态，不允许开结算单！");
    // Cancelling the kind dialog does nothing either.
    run("UPDATE Bespeaks SET OrderState = '预约'");
    // The state is reset in the database and reloaded into the window before the cancelled-dialog
    // case.
    w->dml->Reload(1);
    kind = 0;
    w->btnSettleBillClick();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_P(AppointmentWindowTest, TheCommissionOrderOpensThroughTheShellWithPlateAndAppointment) {
    TfrmBespeaks* w = openBespeaks();
    // Without right 80001 nothing is opened through the shell.
    w->btnCommissionClick();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(answered.back(), kNoRight);
    shell.moduleRights.insert(QStringLiteral("80001"), QStringLiteral("Y"));
    w->btnCommissionClick();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 80001);
    // The shell receives module 80001 with the appointment ID and plate as parameters.
    EXPECT_EQ(shell.opened[0].second, QStringLiteral(R"({"BespeaksID":"1","VehicleNumber":"粤A12345"})"));
    EXPECT_EQ(state(), "预约") << "worked only once the commission order is made";
}

TEST_P(AppointmentWindowTest, ANoShowIsClosedWithItsReasonAndRestored) {
    TfrmBespeaks* w = openBespeaks();
    // With no-shows shown, the appointment stays in the list and the button toggles between 爽约 and
    // 恢复.
    w->chkShowNoShow->setChecked(true);
    w->Query(0);
    EXPECT_EQ(w->btnNoShow->text(), "爽约");
    // Supplies the close cause that the no-show stores in CloseCause.
    w->AskCloseCause = [](QString& cause) {
        cause = QStringLiteral("客户未到");
        return true;
    };
    w->btnNoShowClick();
    EXPECT_EQ(state(), "爽约");
    EXPECT_EQ(scalar("SELECT CloseCause FROM Bespeaks").toString(), "客户未到");
    EXPECT_EQ(scalar("SELECT ClosePersonID FROM Bespeaks").toString(), "U1");
    EXPECT_EQ(w->btnNoShow->text(), "恢复");
    w->btnNoShowClick();
    // Restoring asks for confirmation first; the fake message boxes record the question.
    EXPECT_EQ(answered.back(), "是否确认恢复预约？");
    EXPECT_EQ(state(), "预约");
    EXPECT_EQ(w->btnNoShow->text(), "爽约");
    // Without 显示爽约记录 a no-show leaves the list at the next query.
    w->btnNoShowClick();
    w->chkShowNoShow->setChecked(false);
    w->Query(0);
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 0);
}

// Choosing a period reloads the list at once, except 自定义, whose dates the user types first. The
// appointment is deleted behind the list before each choice: a list that ran again is empty.
TEST_P(AppointmentWindowTest, ChoosingAPeriodReloadsTheListExceptForACustomPeriod) {
    TfrmBespeaks* w = openBespeaks();
    QComboBox* presets = w->prdWorkTime->cbxPeriod;
    const struct {
        const char* preset;
        bool reloads;
    } cases[] = {{"昨天", true}, {"今天", true}, {"上月", true},   {"本月", true},
                 {"去年", true}, {"今年", true}, {"自定义", false}};
    for (const auto& c : cases) {
        const QString preset = QString::fromUtf8(c.preset);
        SCOPED_TRACE(c.preset);
        // Each case starts from a list of one appointment loaded for 今天.
        w->prdWorkTime->SetPreset(QStringLiteral("今天"));
        w->Query(0);
        ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
        run("DELETE FROM Bespeaks");
        presets->setCurrentIndex(presets->findText(preset));
        ASSERT_EQ(presets->currentText(), preset);
        // setCurrentIndex alone does not emit activated, so the signal a user's choice would send
        // is emitted by hand.
        emit presets->activated(presets->currentIndex());
        EXPECT_EQ(w->dml->qryClientData->recordCount(), c.reloads ? 0 : 1);
        // Presets lock the date boxes; 自定义 leaves them editable.
        EXPECT_EQ(w->prdWorkTime->DatesLocked(), c.reloads);
        // Rebooks so the next case again starts with one appointment.
        book();
    }
}

// The booking's times typed key by key into its editor are stored as typed; a text that is no
// date and time stops the save in words, the stored time staying as it was; Ctrl+Delete empties one.
TEST_P(AppointmentWindowTest, TimesTypedKeyByKeyAreStoredOrRefusedInWords) {
    TfrmBespeaks* w = openBespeaks();
    w->Query(0);
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    // Reduces a stored time to minutes; values that come back as text are parsed from their first
    // 19 characters. NULL gives an empty string.
    const auto minutes = [](const QVariant& v) {
        if (v.isNull())
            return QString();
        const QDateTime t =
            v.typeId() == QMetaType::QString
                ? QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                : v.toDateTime();
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    // The date-only case 20271102 keeps the 14:05 stored by the case before it, and 25:61 is not a
    // valid time. Ctrl+Delete stores NULL, which minutes shows as empty.
    const struct {
        const char* field;
        const char* typed;  // nullptr: Ctrl+Delete
        const char* stored; // nullptr: refused
    } cases[] = {
        {"InDeptDatetime", "2027-10-31 9:30", "2027-10-31 09:30"},
        {"WorkDatetime", "20271101 14:05", "2027-11-01 14:05"},
        {"BeWorkDatetime", "2027-11-01 25:61", nullptr},
        {"InDeptDatetime", "abc", nullptr},
        {"WorkDatetime", "20271102", "2027-11-02 14:05"},
        {"InDeptDatetime", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Ctrl+Delete");
        answered.clear();
        const QString sql =
            QStringLiteral("SELECT %1 FROM Bespeaks WHERE BespeaksID = 1").arg(QLatin1String(c.field));
        const QString before = minutes(scalar(sql));
        w->findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(c.field));
        ASSERT_TRUE(box);
        box->setFocus();
        // Selects the whole text so that typing replaces it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (c.typed)
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
        else
            QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
        w->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        if (c.stored) {
            // The streamed message is evaluated only when the expectation fails, that is, when
            // answered is not empty.
            EXPECT_TRUE(answered.empty()) << answered.front().toStdString();
            EXPECT_EQ(minutes(scalar(sql)), QString::fromUtf8(c.stored));
            continue;
        }
        ASSERT_FALSE(answered.empty());
        // The refusal quotes the text that was typed.
        EXPECT_TRUE(answered.front().contains(QString::fromUtf8(c.typed))) << answered.front().toStdString();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed)) << "kept to be mended";
        EXPECT_EQ(minutes(scalar(sql)), before);
        // Leaves edit mode so the next case can press 编辑 again.
        w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    }
}

TEST_P(AppointmentWindowTest, AnAnsweredCallStartsAVisitForTheNumber) {
    shell.moduleRights.insert(QStringLiteral("20020"), QStringLiteral("Y"));
    visits = std::make_unique<TfrmClientVisit>(&shell);
    visits->setProperty("Tag", 20020);
    // The phone number passed as a parameter opens a new visit filled with that number's vehicle
    // and client.
    visits->SetRightsAndParams(kWindowRights, QStringLiteral(R"({"MobilePhone":"13800000010"})"));
    visits->Initialise();
    visits->show();
    db::ClientDataSet& v = *visits->dml->qryClientData;
    EXPECT_TRUE(visits->EditorShown());
    EXPECT_EQ(visits->EditMode, TfrmBaseToolbar::emNew);
    EXPECT_EQ(v.value("CVVehicleNumber").toString(), "粤A12345");
    EXPECT_EQ(v.value("CVClientName").toString(), "王五");
    EXPECT_EQ(v.value("CVPhone").toString(), "13800000010");
    EXPECT_EQ(visits->lblPhoneNumber->text(), "13800000010");
    EXPECT_EQ(visits->lblPhoneClient->text(), "王五");
    // A second call while the visit is being written keeps that visit.
    visits->SetParams(QStringLiteral(R"({"MobilePhone":"13800000011"})"));
    EXPECT_EQ(v.value("CVPhone").toString(), "13800000010");
    v.setValue("CVVisitContent", QStringLiteral("询问保养时间"));
    visits->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    EXPECT_EQ(count("ClientVisit", "CompID = 1 AND CVPhone = '13800000010' AND CVState = '登记'"), 1);
    // Back in browse mode the waiting number starts its own visit at the next call.
    visits->SetParams(QStringLiteral(R"({"MobilePhone":"13800000011"})"));
    EXPECT_EQ(v.value("CVClientName").toString(), "赵六");
    EXPECT_TRUE(answered.empty()) << answered.front().toStdString();
    visits->btnCancelClick();
    // With no number on the label, the call button asks for one instead of starting a visit.
    visits->lblPhoneNumber->clear();
    visits->imgCallClick();
    ASSERT_FALSE(answered.empty());
    EXPECT_EQ(answered.back(), "请先输入客户手机号码！");
}

// Runs every test once for each database engine that testsupport lists.
INSTANTIATE_TEST_SUITE_P(Engines, AppointmentWindowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
