#pragma once

#include "Field.h"

#include <QString>
#include <QVector>

// Builders of the field declarations data modules give their data sets: the name as the column is
// called, the label as staff read it.
namespace fielddefs {

inline db::FieldDef def(const char* name, db::FieldType type, const char* label, bool required = false) {
    db::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.required = required;
    d.displayLabel = QString::fromUtf8(label);
    return d;
}
inline db::FieldDef text(const char* name, int size, const char* label, bool required = false) {
    db::FieldDef d = def(name, db::FieldType::String, label, required);
    d.size = size;
    return d;
}
inline db::FieldDef money(const char* name, const char* label) {
    db::FieldDef d = def(name, db::FieldType::Float, label);
    d.displayFormat = QStringLiteral(",0.00;-,0.00");
    return d;
}
inline db::FieldDef id(const char* name, const char* label, bool key = false) {
    db::FieldDef d = def(name, db::FieldType::LargeInt, label, key);
    d.inKey = key;
    return d;
}
// A column read through a join: shown, never written back.
inline db::FieldDef joined(db::FieldDef d) {
    d.inUpdate = false;
    return d;
}
inline db::FieldDef compId() {
    db::FieldDef d = def("CompID", db::FieldType::Integer, "企业号", true);
    d.inKey = true;
    return d;
}
// Who wrote the row and when, and who changed it last.
inline QVector<db::FieldDef> stamps() {
    return {text("Creator", 30, "制单人"), def("CreateTime", db::FieldType::DateTime, "制单时间"),
            text("Updater", 30, "变更人"), def("UpdateTime", db::FieldType::DateTime, "变更时间")};
}

} // namespace fielddefs
