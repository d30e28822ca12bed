#pragma once

#include "FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class ClientDataSet;

// The declared shape of a field. Declared definitions stand as they are; a column that a query
// returns and no definition names takes its shape from the database.
struct FieldDef {
    QString name{};
    FieldType type = FieldType::String;
    int size = 0;
    bool required = false;
    QString displayLabel{}; // empty: the field name
    QString displayFormat{};
    bool readOnly = false;
    bool inKey = false;   // the key that locates a row when updates are applied
    bool inUpdate = true; // written by applied updates
    bool visible = true;
    // How the SELECT list reads it (see FieldBuilders.h): empty, the column of its own name;
    // otherwise the expression read under this name.
    QString expression{};
    bool fromDatabase = true; // false: kept by the data set alone, never in the SELECT list
};

// One column of a client data set. Values are read from and written to the current record (the
// edit buffer while the data set is editing or inserting).
class Field {
public:
    Field(ClientDataSet* owner, int index, FieldDef def);

    ClientDataSet* dataSet() const { return m_owner; }
    int index() const { return m_index; }
    const QString& fieldName() const { return m_def.name; }
    // Field names compare without regard to case.
    bool isNamed(const char* name) const {
        return m_def.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    const FieldDef& def() const { return m_def; }

    bool required() const { return m_def.required; }
    void setRequired(bool on) { m_def.required = on; }
    QString displayLabel() const { return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel; }
    void setDisplayLabel(const QString& text) { m_def.displayLabel = text; }
    const QString& displayFormat() const { return m_def.displayFormat; }
    void setDisplayFormat(const QString& fmt) { m_def.displayFormat = fmt; }
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool on) { m_def.readOnly = on; }
    bool inKey() const { return m_def.inKey; }
    void setInKey(bool on) { m_def.inKey = on; }
    bool inUpdate() const { return m_def.inUpdate; }
    void setInUpdate(bool on) { m_def.inUpdate = on; }
    bool visible() const { return m_def.visible; }
    void setVisible(bool on) { m_def.visible = on; }

    bool isString() const { return m_def.type == FieldType::String || m_def.type == FieldType::Memo; }
    bool isFloat() const {
        return m_def.type == FieldType::Float || m_def.type == FieldType::Currency ||
               m_def.type == FieldType::Price;
    }
    bool isInteger() const { return m_def.type == FieldType::Integer || m_def.type == FieldType::LargeInt; }
    bool isDateTime() const { return m_def.type == FieldType::Date || m_def.type == FieldType::DateTime; }

    // Value of the current record; invalid QVariant for null or when there is no current record.
    QVariant value() const;
    // Converts to the field's type; throws Error when the data set is not editing or inserting,
    // or the field is read-only.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    bool isNull() const { return !value().isValid() || value().isNull(); }

    QString asString() const;
    void setAsString(const QString& text) { setValue(text); }
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;

    // The value the database last held for the current row (before its pending changes).
    QVariant oldValue() const;
    // The value as a grid or control shows it (display format applied).
    QString displayText() const;

    // Canonical value of a type: String/Memo QString, Integer int, LargeInt qlonglong,
    // Float/Currency double, Boolean bool, Date QDate, DateTime QDateTime; null stays invalid.
    // Texts from SQLite ("yyyy-MM-dd HH:mm:ss", "Y"/"N" for booleans) are understood.
    static QVariant convert(FieldType type, const QVariant& value);
    static QString format(FieldType type, const QVariant& value, const QString& displayFormat);

private:
    friend class ClientDataSet;
    ClientDataSet* m_owner;
    int m_index;
    FieldDef m_def;
};

} // namespace db
