// A document's required date stays required: in every editor a registered window's 新增 opens, each
// shown date box over a required field, emptied as a clerk empties it (Ctrl+Delete), stops 保存 with
// "<its caption>不允许为空！" and leaves the document unsaved. The editor of every document kind is
// reached, and its date is shown and required.
#include "ClientDataSet.h"
#include "DBDateEdit.h"
#include "EveryWindowFixture.h"
#include "Field.h"
#include "FieldDataLink.h"
#include "MessageBoxes.h"

#include <QTest>

namespace {

class RequiredDatesEverywhereTest : public EveryWindowFixture {
protected:
    // Every message box of every module is recorded and answered No while the test runs (a question
    // of a window closed with its document emptied included). The controls are known by their
    // classes' names.
    void AnswerEveryBox() {
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            said << r.text;
            return false;
        });
    }
    void TearDown() override {
        SetMessageAnswerer(previous);
        EveryWindowFixture::TearDown();
    }

    static QPushButton* SaveButton(QWidget& window) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisibleTo(&window) && b->isEnabled() &&
                (b->objectName() == QLatin1String("btnSave") || b->text().startsWith(QStringLiteral("保存"))))
                return b;
        return nullptr;
    }

    // The faults of one editor. A document editor's date (DocumentEditors) must be shown, required
    // and refused emptied; any other date box is tried when it is required.
    QStringList RequiredDateFaults(QWidget& window) {
        QStringList faults;
        const DocumentEditor* document = Document(window);
        bool documentDate = false;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->inherits("dbctrls::DBDateEdit"))
                continue;
            auto* box = static_cast<dbctrls::DBDateEdit*>(w);
            db::Field* f = box->link()->field();
            if (!f || !f->isDateTime() || box->isReadOnly() || !box->isVisibleTo(&window))
                continue;
            const QString where = window.windowTitle() + QLatin1Char('/') + f->displayLabel();
            const bool ofDocument = document && f->displayLabel() == QString::fromUtf8(document->date);
            documentDate = documentDate || ofDocument;
            if (!f->required()) {
                if (ofDocument)
                    faults << where + QStringLiteral(": the document's date is not required");
                continue;
            }
            db::ClientDataSet* ds = f->dataSet();
            if (!ds || ds->state() != db::DataSetState::Insert) {
                if (ofDocument)
                    faults << where + QStringLiteral(": not a new document");
                continue;
            }
            QWidget* typed = box->focusProxy() ? box->focusProxy() : box;
            typed->setFocus();
            QTest::keyClick(typed, Qt::Key_Delete, Qt::ControlModifier);
            QApplication::processEvents();
            if (!f->isNull()) {
                faults << where + QStringLiteral(": Ctrl+Delete left ") + f->asString();
                continue;
            }
            QPushButton* save = SaveButton(window);
            if (!save) {
                faults << where + QStringLiteral(": no 保存");
                continue;
            }
            said.clear();
            save->click();
            QApplication::processEvents();
            // The date's words, unless the editor first refused another field a new document leaves
            // empty (a notice's 类型); a document's date is refused first.
            const QString words = f->displayLabel() + QStringLiteral("不允许为空！");
            const bool otherField =
                !ofDocument && !said.isEmpty() && !said.join(QString()).contains(QStringLiteral("日期"));
            if (!said.contains(words) && !otherField)
                faults << where + QStringLiteral(": said [") + said.join(QStringLiteral(" | ")) +
                              QStringLiteral("], not ") + words;
            if (ds->state() != db::DataSetState::Insert)
                faults << where + QStringLiteral(": saved without its date");
            // The date typed back, so that the editor's next required date is tried alone.
            typed->setFocus();
            QTest::keyClicks(typed, QStringLiteral("2026-12-17"));
            QTest::keyClick(typed, Qt::Key_Return);
            QApplication::processEvents();
        }
        if (document && !documentDate)
            faults << window.windowTitle() + QStringLiteral(": no date box ") +
                          QString::fromUtf8(document->date);
        return faults;
    }

    MessageAnswerer previous;
    QStringList said; // the boxes' words since the last 保存
};

TEST_P(RequiredDatesEverywhereTest, AnEmptiedRequiredDateStopsTheSaveInWords) {
    AnswerEveryBox();
    const QStringList faults =
        CheckEveryWindow(DockArea(), {QStringLiteral("btnNew")},
                         [this](QWidget& window, const QSize&) { return RequiredDateFaults(window); });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RequiredDatesEverywhereTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
