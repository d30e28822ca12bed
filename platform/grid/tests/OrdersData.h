/*
 * Builds the test data set: nine fields with the labels, formats, key flag and hidden Note the
 * grid tests rely on. Rows are then appended and posted, and the change log is merged so that the
 * tests start with no changes. threeOrders gives three such rows; the last holds nulls and a Kind
 * key, "C", that no pick list has.
 */
#pragma once

#include "ClientDataSet.h"

#include <memory>
#include <vector>

// An in-memory data set of order lines for the grid tests:
// ID, Name, Qty, Price (#,##0.00), Paid (Y/N), Kind (key A/B), Day (date), Done (boolean), Note (hidden).
inline std::unique_ptr<db::ClientDataSet> makeOrders(const std::vector<QVariantList>& rows) {
    using db::FieldType;
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->setObjectName(QStringLiteral("cdsOrders"));
    // ID is marked as part of the key.
    db::FieldDef id{.name = "ID", .type = FieldType::Integer};
    id.inKey = true;
    db::FieldDef name{.name = "Name", .type = FieldType::String, .size = 20};
    name.displayLabel = QStringLiteral("名称");
    db::FieldDef price{.name = "Price", .type = FieldType::Float};
    price.displayFormat = QStringLiteral("#,##0.00");
    db::FieldDef note{.name = "Note", .type = FieldType::String, .size = 40};
    note.visible = false;
    ds->setFieldDefs({id,
                      name,
                      {.name = "Qty", .type = FieldType::Integer},
                      price,
                      {.name = "Paid", .type = FieldType::String, .size = 1},
                      {.name = "Kind", .type = FieldType::String, .size = 1},
                      {.name = "Day", .type = FieldType::Date},
                      {.name = "Done", .type = FieldType::Boolean},
                      note});
    ds->createDataSet();
    for (const QVariantList& r : rows) {
        ds->append();
        // Values go to fields by position. threeOrders' rows have eight values, so Note is never
        // set.
        for (int i = 0; i < r.size(); ++i)
            ds->field(i)->setValue(r[i]);
        ds->post();
    }
    // Merging makes the loaded rows the base. hasChanges is false and changeCount is 0 at the
    // start, and cancelUpdates returns to these rows.
    ds->mergeChangeLog();
    // An empty data set is returned without moving to a first row.
    if (!rows.empty())
        ds->first();
    return ds;
}

inline std::vector<QVariantList> threeOrders() {
    return {{1, "Bolt", 5, 1234.5, "Y", "A", QDate(2024, 2, 29), true},
            {2, "Nut", 10, 0.25, "N", "B", QDate(2024, 3, 1), false},
            {3, "Washer", QVariant(), 2, QVariant(), "C", QVariant(), QVariant()}};
}
