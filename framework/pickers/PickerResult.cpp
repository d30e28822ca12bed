/*
 * Turns chosen rows of a data set into the picker answer text and reads that text back.
 * PickerValueText makes each field value a string, and JsonStringLiteral quotes it.
 * PickerResultText then assembles the records by hand, so members follow the caller's column
 * order. FirstPickerRecord parses the answer with QJsonDocument, and CopyFirstPickerRecord writes
 * the first record's strings into a data set's current row.
 */
#include "PickerResult.h"

#include "ClientDataSet.h"
#include "DisplayFormat.h"
#include "Field.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString PickerValueText(db::FieldType type, const QVariant& value) {
    const QVariant v = db::Field::convert(type, value);
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::Price:
        return db::DisplayFormat::plainNumber(v.toDouble());
    case db::FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case db::FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly midnight prints only its date. Any other time appends a blank and
        // H:mm:ss, so 9:05:07 keeps its hour without a leading zero.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
    }
    case db::FieldType::Boolean:
        // Booleans become the words True and False, not JSON booleans, because every value in the
        // answer is a string.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString JsonStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString PickerResultText(const db::ClientDataSet& rows, const QStringList& columns,
                         const QList<int>& rowIndexes) {
    QList<int> fields;
    // Field indexes are resolved once per column rather than once per row.
    for (const QString& column : columns)
        fields << rows.fieldIndex(column);
    QStringList objects;
    for (int row : rowIndexes) {
        QStringList members;
        for (int i = 0; i < columns.size(); ++i) {
            const int f = fields[i];
            const QString value =
                f < 0 ? QString() : PickerValueText(rows.field(f)->dataType(), rows.valueAt(row, f));
            members << JsonStringLiteral(columns[i]) + QLatin1Char(':') + JsonStringLiteral(value);
        }
        objects << QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return QStringLiteral("{\"Records\":[") + objects.join(QLatin1Char(',')) + QStringLiteral("]}");
}

QString PickerResultText(const db::ClientDataSet& rows, const QStringList& columns) {
    // Unlike the overload above, an inactive or empty data set gives an empty text rather than
    // {"Records":[]}.
    if (!rows.active() || rows.recordCount() == 0)
        return {};
    QList<int> all;
    for (int row = 0; row < rows.recordCount(); ++row)
        all << row;
    return PickerResultText(rows, columns, all);
}

QJsonObject FirstPickerRecord(const QString& answer) {
    // Malformed text, a missing Records key or a non-array value each end as an empty array, and
    // so as an empty object.
    const QJsonArray records =
        QJsonDocument::fromJson(answer.toUtf8()).object().value(QLatin1String("Records")).toArray();
    return records.isEmpty() ? QJsonObject() : records.first().toObject();
}

bool CopyFirstPickerRecord(const QString& answer, db::ClientDataSet& dataSet,
                           const QList<QPair<QString, QString>>& fieldsFromColumns) {
    const QJsonObject record = FirstPickerRecord(answer);
    if (record.isEmpty())
        return false;
    for (const auto& [field, column] : fieldsFromColumns)
        dataSet.setValue(field, record.value(column).toString());
    return true;
}
