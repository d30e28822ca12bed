/*
 * Checks AppendLineThroughPicker, which is given a dataset of lines, an append action and a picker
 * action. The picker must run only when the append succeeds, and the new line survives only when
 * the picker's answer wrote to it. Each case starts from one posted line S0 whose Agio onNewRecord
 * defaulted to 1.0. It then compares whether the picker ran, the final dataset state and the codes
 * of every row in order.
 */
#include "PickedLines.h"

#include "ClientDataSet.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using db::ClientDataSet;
using db::DataSetState;

// Lines with one posted line; a new line starts with its defaults (as a data module's new record).
struct PickedLineCase {
    const char* name;
    bool appendRefused;                       // the line's insert vetoed (no card on the bill, say)
    std::function<void(ClientDataSet&)> pick; // what the picker's answer writes
    QStringList codes;                        // the codes of the lines afterwards, in order
    // The expected state afterwards. It is Insert when the picked line is still being edited, and
    // Browse when the line was dropped or posted.
    DataSetState state;
};

class AppendLineThroughPickerTest : public ::testing::TestWithParam<PickedLineCase> {};

TEST_P(AppendLineThroughPickerTest, KeepsTheLineOnlyWhenTheChoiceFilledIt) {
    const PickedLineCase& c = GetParam();
    ClientDataSet lines;
    lines.setFieldDefs({{.name = "Code", .type = db::FieldType::String, .size = 10},
                        {.name = "Agio", .type = db::FieldType::Float}});
    lines.createDataSet();
    // This default must not count as a choice. In PickerCancelled nothing else is written and the
    // line is dropped. In ChoiceWroteAnotherField, Agio changes to 0.9 and the line is kept with
    // an empty Code.
    lines.onNewRecord = [](ClientDataSet& ds) { ds.setValue(QStringLiteral("Agio"), 1.0); };
    lines.append();
    lines.setValue(QStringLiteral("Code"), QStringLiteral("S0"));
    lines.post();
    if (c.appendRefused)
        lines.beforeInsert = [](ClientDataSet&) { throw db::Abort(); };
    bool picked = false;
    try {
        AppendLineThroughPicker(
            lines, [&] { lines.append(); },
            [&] {
                picked = true;
                c.pick(lines);
            });
    } catch (const db::Abort&) {
    }
    EXPECT_EQ(picked, !c.appendRefused) << "the picker opens for an added line only";
    EXPECT_EQ(lines.state(), c.state);
    QStringList codes;
    for (int r = 0; r < lines.recordCount(); ++r)
        codes << lines.valueAt(r, 0).toString();
    EXPECT_EQ(codes, c.codes);
}

void fill(ClientDataSet& lines, const QString& code) {
    lines.setValue(QStringLiteral("Code"), code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendLineThroughPickerTest,
    ::testing::Values(
        PickedLineCase{
            "PickerCancelled", false, [](ClientDataSet&) {}, {QStringLiteral("S0")}, DataSetState::Browse},
        PickedLineCase{"OneChosen",
                       false,
                       [](ClientDataSet& l) { fill(l, QStringLiteral("S1")); },
                       {QStringLiteral("S0"), QStringLiteral("S1")},
                       DataSetState::Insert},
        PickedLineCase{"SeveralChosen",
                       false,
                       [](ClientDataSet& l) {
                           // The picker itself posts S1, appends and posts S2. The dataset
                           // therefore ends in Browse with both picked lines after S0.
                           fill(l, QStringLiteral("S1"));
                           l.post();
                           l.append();
                           fill(l, QStringLiteral("S2"));
                           l.post();
                       },
                       {QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")},
                       DataSetState::Browse},
        PickedLineCase{"ChoiceWroteAnotherField",
                       false,
                       [](ClientDataSet& l) { l.setValue(QStringLiteral("Agio"), 0.9); },
                       {QStringLiteral("S0"), QString()},
                       DataSetState::Insert},
        PickedLineCase{
            "InsertVetoed", true, [](ClientDataSet&) {}, {QStringLiteral("S0")}, DataSetState::Browse}),
    [](const testing::TestParamInfo<PickedLineCase>& info) { return std::string(info.param.name); });

} // namespace
