#pragma once

#include "ClientDataSet.h"
#include "Field.h"

#include <QString>
#include <QVariant>
#include <QVector>

// Field definitions and field access shared by the workshop's data modules.
namespace workshopfields {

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
inline QVector<db::FieldDef> stamps() {
    return {text("Creator", 30, "制单人"), def("CreateTime", db::FieldType::DateTime, "制单时间"),
            text("Updater", 30, "变更人"), def("UpdateTime", db::FieldType::DateTime, "变更时间")};
}

inline double num(const db::ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).asFloat();
}
inline QString str(const db::ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).asString();
}
inline void put(db::ClientDataSet& ds, const char* field, const QVariant& v) {
    ds.fieldByName(QString::fromLatin1(field)).setValue(v);
}

// The guard of the line arithmetic: false while a rule writes.
class CalcGuard {
public:
    explicit CalcGuard(bool& flag) : m_flag(flag) { m_flag = false; }
    ~CalcGuard() { m_flag = true; }
    CalcGuard(const CalcGuard&) = delete;
    CalcGuard& operator=(const CalcGuard&) = delete;

private:
    bool& m_flag;
};

// A field name compared as the data sets compare them: case-insensitively.
inline bool is(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace workshopfields
