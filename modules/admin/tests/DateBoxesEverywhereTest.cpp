// Every date a clerk types goes through the one date box: every registered window, and the windows
// its 新增 and 修改 open, bind no date or date-time field to a line edit or a drop-down a clerk can type
// into, and no grid offers a drop-down over a date column.
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "EveryWindowFixture.h"
#include "Field.h"
#include "FieldDataLink.h"

namespace {

class DateBoxesEverywhereTest : public EveryWindowFixture {
protected:
    void SetUp() override {
        EveryWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddDemoRows();
        run("INSERT INTO Bespeaks (CompID, BespeaksID, BespeaksOrderID, DeptID, VehicleNumber, OrderState, "
            "BespeakDatetime, BeWorkDatetime) VALUES (7, 1, 'YY-20261101-0001', 'D01', '粤A12345', '预约', "
            "'2026-11-01 09:00:00', '2026-11-01 10:00:00')");
    }

    // A bound box over a date field that is not the date box, named with the field's label; the
    // controls are known by their classes' names.
    static QStringList DateFieldFaults(QWidget& window) {
        QStringList faults;
        const auto fault = [&](const QWidget* box, const db::Field* f, const char* kind) {
            faults << QStringLiteral("%1: %2 (%3) is %4")
                          .arg(window.windowTitle(), box->objectName(), f->displayLabel(),
                               QLatin1String(kind));
        };
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (w->inherits("dbctrls::DBEdit")) {
                const auto* edit = static_cast<const dbctrls::DBEdit*>(w);
                const db::Field* f = edit->link()->field();
                // A stamp the clerk only reads (停用时间) may show as text.
                if (f && f->isDateTime() && !edit->isReadOnly())
                    fault(edit, f, "a line edit");
            } else if (w->inherits("dbctrls::DBComboBox")) {
                const auto* combo = static_cast<const dbctrls::DBComboBox*>(w);
                if (const db::Field* f = combo->link()->field(); f && f->isDateTime())
                    fault(combo, f, "a drop-down");
            } else if (w->inherits("grid::DBGrid")) {
                const auto* grid = static_cast<const grid::DBGrid*>(w);
                for (int c = 0; c < grid->columns()->count(); ++c) {
                    const grid::DBGridColumn* col = grid->columns()->at(c);
                    const db::Field* f = col->field();
                    if (f && f->isDateTime() && col->hasPickList() && !col->isReadOnly())
                        fault(grid, f, "a grid's drop-down cell");
                }
            }
        }
        return faults;
    }
};

TEST_P(DateBoxesEverywhereTest, EveryTypedDateIsTheDateBox) {
    const QStringList faults = CheckEveryWindow(
        DockArea(), {QStringLiteral("btnNew"), QStringLiteral("btnEdit")},
        [](QWidget& window, const QSize&) { return DateFieldFaults(window); }, true);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DateBoxesEverywhereTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
