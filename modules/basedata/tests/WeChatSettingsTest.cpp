// The WeChat reply and template-message windows: the texts shared by every company, saved through
// the windows, on every engine.
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "TdmlWeChatHF_D.h"
#include "TdmlWeChatMsgSet_D.h"
#include "TfrmWeChatHF.h"
#include "TfrmWeChatMsgSet.h"
#include "WeChatSettingsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {

// Grants every right the form checks as "Y"; open() passes it with an empty parameter object.
const QString kWeChatSettingsRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

class WeChatSettingsTest : public WeChatSettingsFixture {
protected:
    // The window is deleted before the fixture's own TearDown, so it goes while the database
    // connection and the recorded message boxes are still in place.
    void TearDown() override {
        form.reset();
        WeChatSettingsFixture::TearDown();
    }

    // Each call replaces the window in form, deleting any earlier one. Rights and parameters must
    // be set before Initialise, and the window is shown so that its visibility and geometry can be
    // checked.
    template <class T> T* open() {
        auto* w = new T;
        form.reset(w);
        w->SetRightsAndParams(kWeChatSettingsRights, QStringLiteral("{}"));
        w->Initialise();
        w->show();
        return w;
    }
    // A missing child is reported by its object name as a non-fatal failure.
    template <class T = QWidget> T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    // Clears the edit with select-all and Delete, then sends each character as a key press. The
    // text goes through the edit's own key handling, as a clerk's typing does, rather than being
    // set directly.
    void type(const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }

    // Owns the single window under test.
    std::unique_ptr<QWidget> form;
};

TEST_P(WeChatSettingsTest, RepliesSavedTwiceOnAnEmptyTableLeaveOneRowForEveryCompany) {
    TdmlWeChatHF_D dml;
    dml.SetConnection(&database->conn());
    QString verified, booked;
    // On an empty table, LoadReplies reports that no row was found.
    EXPECT_FALSE(dml.LoadReplies(verified, booked));
    dml.SaveReplies(QStringLiteral("验证一"), QStringLiteral("预约一"));
    dml.SaveReplies(QStringLiteral("验证二"), QStringLiteral("预约二"));
    // The second save overwrites the first row rather than adding another.
    EXPECT_EQ(value("SELECT COUNT(*) FROM WeChatHF").toInt(), 1);

    // The table still holds one row after a different company opens the window, so that company
    // loads and overwrites the same texts.
    GetAssembly()->CompID = 8; // another company sees and changes the same texts
    auto* w = open<TfrmWeChatHF>();
    EXPECT_FALSE(w->IsNewRow);
    EXPECT_EQ(w->memYZHF->toPlainText(), QStringLiteral("验证二"));
    EXPECT_EQ(w->memYYHF->toPlainText(), QStringLiteral("预约二"));
    w->memYYHF->setPlainText(QStringLiteral("预约三"));
    click("btnSave");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据保存成功！"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM WeChatHF").toInt(), 1);
    EXPECT_EQ(value("SELECT YYHF FROM WeChatHF").toString(), QStringLiteral("预约三"));
}

TEST_P(WeChatSettingsTest, TheReplyWindowStartsEmptyAndKeepsTypedTextsWhenSavingFails) {
    auto* w = open<TfrmWeChatHF>();
    EXPECT_TRUE(w->IsNewRow);
    EXPECT_TRUE(w->memYZHF->toPlainText().isEmpty());
    w->memYZHF->setPlainText(QStringLiteral("欢迎"));
    w->memYYHF->setPlainText(QStringLiteral("已预约"));
    // Dropping the table makes the save fail on every engine.
    exec("DROP TABLE WeChatHF");
    click("btnSave");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("保存过程中出现错误，请稍后再试！"));
    // A failed save leaves the window in new-row mode, with both typed texts still in their memos.
    EXPECT_TRUE(w->IsNewRow);
    EXPECT_EQ(w->memYZHF->toPlainText(), QStringLiteral("欢迎"));
    EXPECT_EQ(w->memYYHF->toPlainText(), QStringLiteral("已预约"));
    // No transaction is left open after the failure.
    EXPECT_FALSE(database->conn().inTransaction());
}

TEST_P(WeChatSettingsTest, TheMessageWindowEditsInItsPanel) {
    exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES "
         "(7, 1, '微信模板消息类型', '开卡提醒', 'N'), (7, 2, '微信模板消息类型', '旧类型', 'Y')");
    // This row carries no company, so the single row listed below is this one.
    exec("INSERT INTO WXMsgSet (ID, Type, Enabled) VALUES ('T-1', '充值提醒', 'Y')");
    auto* w = open<TfrmWeChatMsgSet>();
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 1);
    // Two dictionary rows are inserted and one is disabled, so the count is 1 empty entry + 1
    // enabled entry = 2.
    EXPECT_EQ(w->cboType->count(), 2); // a leading empty entry, no disabled one
    EXPECT_TRUE(w->edtID->isReadOnly());
    EXPECT_FALSE(w->btnPanelSave->isEnabled());

    // A double click while browsing hides and shows the panel.
    const bool shown = w->pnlEditPanel->isVisible();
    // The starting visibility is read first, so the toggle is checked either way. The second click
    // restores it.
    w->grdEditDblClick();
    EXPECT_EQ(w->pnlEditPanel->isVisible(), !shown);
    w->grdEditDblClick();

    // The panel starts visible, as the layout test asserts, so this third toggle hides it.
    w->grdEditDblClick(); // hidden; New shows it again
    click("btnNew");
    EXPECT_TRUE(w->pnlEditPanel->isVisible());
    EXPECT_FALSE(w->edtID->isReadOnly());
    EXPECT_TRUE(w->btnPanelSave->isEnabled());
    EXPECT_TRUE(w->btnPanelCancel->isEnabled());
    // A new message defaults to enabled, so saving it stores "Y".
    EXPECT_TRUE(w->chkEnabled->isChecked());

    // With the template ID empty, the save is refused with one warning naming the field.
    click("btnPanelSave"); // no template ID
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("记录无法保存，字段【模板ID】不可以为空！"));
    type("edtID", QStringLiteral("T-9"));
    click("btnPanelSave");
    EXPECT_EQ(value("SELECT COUNT(*) FROM WXMsgSet").toInt(), 2);
    EXPECT_EQ(value("SELECT Enabled FROM WXMsgSet WHERE ID = 'T-9'").toString(), QStringLiteral("Y"));
    // After a successful save, the panel returns to browsing: the ID is read-only and Save is
    // disabled.
    EXPECT_TRUE(w->edtID->isReadOnly());
    EXPECT_FALSE(w->btnPanelSave->isEnabled());

    click("btnEdit");
    type("edtID", QStringLiteral("T-X"));
    click("btnPanelCancel");
    // Cancel discards the typed ID, so no row is written under it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM WXMsgSet WHERE ID = 'T-X'").toInt(), 0);
    // Only the SQLite run writes a picture of the window.
    if (GetParam() == db::Engine::SQLite)
        w->grab().save(QStringLiteral("/tmp/basis-wechat-msgset.png"));
}

TEST_P(WeChatSettingsTest, TheReplyWindowsPicturesLieBehindItsRepliesAndItsSaveButton) {
    // The two skin pictures are backgrounds, not boxes of their own beside the replies.
    auto* w = open<TfrmWeChatHF>();
    // processEvents lets the resize and layout take effect before any geometry is read.
    w->resize(1100, 600);
    QApplication::processEvents();
    // Maps both widgets into window coordinates and requires the control's whole rectangle to lie
    // within the picture's.
    const auto inside = [&](const char* back, QWidget* control) {
        auto* picture = child<QLabel>(back);
        const QRect area(picture->mapTo(w, QPoint(0, 0)), picture->size());
        return area.contains(QRect(control->mapTo(w, QPoint(0, 0)), control->size()));
    };
    EXPECT_TRUE(inside("imgBack", w->memYZHF));
    EXPECT_TRUE(inside("imgBack", w->memYYHF));
    EXPECT_TRUE(inside("imgBack2", child<QPushButton>("btnSave")));
    // Each reply memo must be at least three text lines tall.
    for (QPlainTextEdit* reply : {w->memYZHF, w->memYYHF})
        EXPECT_GE(reply->height(), 3 * reply->fontMetrics().lineSpacing());
}

TEST_P(WeChatSettingsTest, EveryCaptionOfTheMessagePanelStandsBesideItsBoxAndTheFirstLinesLineUp) {
    auto* w = open<TfrmWeChatMsgSet>();
    w->resize(1180, 640);
    QApplication::processEvents();
    ASSERT_TRUE(w->pnlEditPanel->isVisible());
    const auto rect = [&](const QWidget* c) {
        return QRect(c->mapTo(w->pnlEditPanel, QPoint(0, 0)), c->size());
    };
    // Looks for an exact caption text among the panel's labels. A miss is recorded as a failure,
    // and the ASSERT below then stops that case.
    const auto caption = [&](const char* text) -> QLabel* {
        for (QLabel* l : w->pnlEditPanel->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text))
                return l;
        ADD_FAILURE() << text;
        return nullptr;
    };
    struct Case {
        const char* caption;
        QWidget* box;
        // Other boxes instead have their caption centred on the box.
        bool memo; // a memo's caption stands at its top line
    };
    const Case cases[] = {{"消息类型：", w->cboType, false},
                          {"消息标准模板：", w->memMsgContent, true},
                          {"模板ID：", w->edtID, false},
                          {"消息头：", w->memMsgTitle, true},
                          {"启用时间：", w->dtpEnabledTime, false},
                          {"消息尾：", w->memMsgFooter, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QLabel* label = caption(c.caption);
        ASSERT_NE(label, nullptr);
        const QRect l = rect(label);
        const QRect b = rect(c.box);
        // The caption ends at or before the box's left edge and starts no more than 200 pixels
        // left of it.
        EXPECT_LE(l.right(), b.left()) << "left of its box";
        EXPECT_GE(l.left(), b.left() - 200) << "near its box";
        // Estimates the top of the caption's text, assuming it is vertically centred. For example,
        // with a label top of 100, a height of 24 and a font height of 18, the centre is
        // (100+123)/2 = 111, so the text top is 111 − 9 = 102.
        const int textTop = l.center().y() - label->fontMetrics().height() / 2;
        if (c.memo)
            EXPECT_NEAR(textTop, b.top(), 6);
        else
            EXPECT_NEAR(l.center().y(), b.center().y(), 2);
    }
    // 启用 beside the date it dates, not on a line of its own.
    const QRect enabled = rect(w->chkEnabled);
    const QRect date = rect(w->dtpEnabledTime);
    EXPECT_NEAR(enabled.center().y(), date.center().y(), 2);
    // The checkbox sits to the right of the date box, on the same line.
    EXPECT_GE(enabled.left(), date.right());
    // The three panels' first lines and memos line up.
    EXPECT_NEAR(rect(w->cboType).center().y(), rect(w->edtID).center().y(), 2);
    EXPECT_NEAR(rect(w->edtID).center().y(), date.center().y(), 2);
    // Memo tops must match exactly, whereas the single-line boxes are allowed 2 pixels.
    EXPECT_EQ(rect(w->memMsgContent).top(), rect(w->memMsgTitle).top());
    EXPECT_EQ(rect(w->memMsgTitle).top(), rect(w->memMsgFooter).top());
}

// Runs every test once for each engine testsupport lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, WeChatSettingsTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
