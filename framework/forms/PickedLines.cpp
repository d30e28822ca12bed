#include "PickedLines.h"

#include "ClientDataSet.h"

#include <QVariantList>

namespace {

QVariantList rowValues(const db::ClientDataSet& lines) {
    QVariantList values;
    for (int i = 0; i < lines.fieldCount(); ++i)
        values << lines.field(i)->value();
    return values;
}

} // namespace

void AppendLineThroughPicker(db::ClientDataSet& lines, const std::function<void()>& append,
                             const std::function<void()>& pick) {
    append();
    if (lines.state() != db::DataSetState::Insert)
        return; // no line was added
    const int row = lines.row();
    const QVariantList added = rowValues(lines);
    pick();
    // Nothing chosen: still the very line append made, as it made it.
    if (lines.state() == db::DataSetState::Insert && lines.row() == row && rowValues(lines) == added)
        lines.cancel();
}
