/*
 * Builds the FieldDef declarations data sets use, and the SELECT list that reads them. Each
 * builder starts from def() and changes a field or two. Each modifier takes a copy and returns it
 * changed, so calls nest in any order. SelectList then writes the column list from those same
 * declarations.
 */
#include "FieldBuilders.h"

#include "DisplayFormat.h"

namespace fielddefs {

// Only name, type, required and label are set here; size stays 0, and inUpdate, visible and
// fromDatabase keep their default of true.
db::FieldDef def(const char* name, db::FieldType type, const QString& label, bool required) {
    db::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.required = required;
    d.displayLabel = label;
    return d;
}

db::FieldDef text(const char* name, int size, const QString& label, bool required) {
    db::FieldDef d = def(name, db::FieldType::String, label, required);
    d.size = size;
    return d;
}

db::FieldDef number(const char* name, const QString& label) {
    return def(name, db::FieldType::Float, label);
}

db::FieldDef money(const char* name, const QString& label) {
    return formatted(def(name, db::FieldType::Currency, label), db::kMoneyFormat);
}

db::FieldDef price(const char* name, const QString& label) {
    return formatted(def(name, db::FieldType::Price, label), db::kPriceFormat);
}

db::FieldDef amount(const char* name, const QString& label) {
    return money(name, label);
}

db::FieldDef integer(const char* name, const QString& label) {
    return def(name, db::FieldType::Integer, label);
}

db::FieldDef dateTime(const char* name, const QString& label) {
    return def(name, db::FieldType::DateTime, label);
}

db::FieldDef date(const char* name, const QString& label) {
    return def(name, db::FieldType::Date, label);
}

// The key flag also sets required, so a key ID must be filled before a post.
db::FieldDef id(const char* name, const QString& label, bool isKey) {
    db::FieldDef d = def(name, db::FieldType::LargeInt, label, isKey);
    d.inKey = isKey;
    return d;
}

db::FieldDef hidden(db::FieldDef d) {
    d.visible = false;
    return d;
}

db::FieldDef shown(db::FieldDef d, bool visible) {
    d.visible = visible;
    return d;
}

db::FieldDef readOnly(db::FieldDef d) {
    d.readOnly = true;
    return d;
}

db::FieldDef key(db::FieldDef d) {
    d.inKey = true;
    return d;
}

db::FieldDef required(db::FieldDef d) {
    d.required = true;
    return d;
}

db::FieldDef formatted(db::FieldDef d, const QString& format) {
    d.displayFormat = format;
    return d;
}

// Clearing inUpdate keeps the column out of applied updates; readAs sets the same expression but
// leaves inUpdate on.
db::FieldDef joined(db::FieldDef d, const QString& expression) {
    d.inUpdate = false;
    d.expression = expression;
    return d;
}

db::FieldDef readAs(db::FieldDef d, const QString& expression) {
    d.expression = expression;
    return d;
}

// Clearing fromDatabase makes SelectList skip it.
db::FieldDef local(db::FieldDef d) {
    d.inUpdate = false;
    d.fromDatabase = false;
    return d;
}

// A separator goes in only once an entry is already written, so skipped local fields leave no
// stray comma.
QString SelectList(const QVector<db::FieldDef>& defs, const QString& alias) {
    QString list;
    for (const db::FieldDef& d : defs) {
        if (!d.fromDatabase)
            continue;
        if (!list.isEmpty())
            list += QStringLiteral(", ");
        if (d.expression.isEmpty()) {
            if (!alias.isEmpty())
                list += alias + QLatin1Char('.');
            list += d.name;
        } else if (d.expression.section(QLatin1Char('.'), -1).compare(d.name, Qt::CaseInsensitive) == 0) {
            list += d.expression; // a joined table's column under its own name
        } else {
            list += d.expression + QStringLiteral(" AS ") + d.name;
        }
    }
    return list;
}

} // namespace fielddefs
