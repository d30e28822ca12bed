// Every box a clerk types into over a field, in every window of every module and the editor its 新增
// opens, holds the typing until it is done: a few keys typed change no field of the box's data set
// (no change rule runs on a part of the text), and the box holds what was typed. The boxes are found
// by their class names and read through their properties and signals.
#include "EveryWindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class BoundTypingTest : public EveryWindowFixture {
protected:
    // A box the clerk can type into: shown, enabled, not read-only, bound to an open data set.
    static bool Typable(QWidget& box) {
        if (!box.isVisible() || !box.isEnabled())
            return false;
        if (auto* edit = qobject_cast<QLineEdit*>(&box))
            return !edit->isReadOnly();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(&box))
            return !memo->isReadOnly();
        if (auto* combo = qobject_cast<QComboBox*>(&box))
            return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly();
        return false;
    }
    static QObject* DataSetOf(QWidget& box) {
        auto* source = box.property("dataSource").value<QObject*>();
        return source ? source->property("dataSet").value<QObject*>() : nullptr;
    }

    // The faults of one window: a bound box whose typing changed a field before it was done.
    static QStringList Faults(QWidget& window, int& boxes) {
        QStringList faults;
        for (QWidget* box : window.findChildren<QWidget*>()) {
            const QByteArray kind = box->metaObject()->className();
            if (kind != "dbctrls::DBEdit" && kind != "dbctrls::DBMemo" && kind != "dbctrls::DBComboBox")
                continue;
            QObject* ds = DataSetOf(*box);
            if (!ds || !Typable(*box))
                continue;
            ++boxes;
            QSignalSpy changed(ds, SIGNAL(fieldChanged(db::Field*)));
            QTest::keyClicks(box, QStringLiteral("12"));
            const bool held = box->property("holdsTyping").toBool();
            if (!changed.isEmpty())
                faults << QStringLiteral("%1: typing into %2 (%3) changed %4 field(s)")
                              .arg(window.windowTitle(), box->objectName(),
                                   box->property("dataField").toString())
                              .arg(changed.size());
            // The typing is dropped, not written: the data set's boxes show their fields again.
            if (held)
                QMetaObject::invokeMethod(ds, "layoutReset");
        }
        return faults;
    }
};

TEST_P(BoundTypingTest, EveryBoundBoxHoldsItsTypingUntilItIsDone) {
    int boxes = 0;
    const QStringList faults =
        CheckEveryWindow(QSize(1366, 700), {QStringLiteral("btnNew")},
                         [&](QWidget& window, const QSize&) { return Faults(window, boxes); });
    EXPECT_GT(boxes, 0) << "no bound box was typed into";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, BoundTypingTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
