#include "TextLimit.h"

#include "Connection.h"
#include "DbError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace dbctrls {

namespace {

constexpr char kLimitProperty[] = "vtTextLimit";
constexpr int kLineEditDefault = 32767; // a line edit's own maximum length

// Keeps a multi-line edit's document within the limit: what a change brought beyond it is taken out
// again once the change is done, from the end of what the change put in, so the cursor stays where
// the typing stopped.
class MultiLineLimit : public QObject {
public:
    MultiLineLimit(QWidget* box, QTextDocument* document) : QObject(box), m_document(document) {
        connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
            m_changeStart = position;
            m_changeEnd = position + added;
        });
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            connect(plain, &QPlainTextEdit::textChanged, this, &MultiLineLimit::hold);
        else if (auto* rich = qobject_cast<QTextEdit*>(box))
            connect(rich, &QTextEdit::textChanged, this, &MultiLineLimit::hold);
    }

    int limit = 0;

    // Takes out what goes beyond the limit: from the end of the last change when that change put in
    // at least as much, else (a limit lowered under a text already there) from the end of the text.
    void hold() {
        if (m_holding || limit <= 0 || !m_document)
            return;
        const int length = m_document->characterCount() - 1; // less the last paragraph's end
        if (length <= limit)
            return;
        const int over = length - limit;
        int end = std::min(m_changeEnd, length);
        if (end - over < m_changeStart)
            end = length;
        m_holding = true;
        QTextCursor cursor(m_document);
        cursor.setPosition(end - over);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_holding = false;
    }

private:
    QPointer<QTextDocument> m_document;
    int m_changeStart = 0;
    int m_changeEnd = 0;
    bool m_holding = false;
};

MultiLineLimit* multiLineLimit(QWidget* box, QTextDocument* document) {
    for (QObject* child : box->children())
        if (auto* limit = dynamic_cast<MultiLineLimit*>(child))
            return limit;
    return new MultiLineLimit(box, document);
}

int currentLimit(QWidget* box) {
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit() ? currentLimit(combo->lineEdit()) : 0;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->maxLength() == kLineEditDefault ? 0 : line->maxLength();
    return box->property(kLimitProperty).toInt();
}

} // namespace

void LimitText(QWidget* box, int characters) {
    if (!box)
        return;
    characters = std::max(0, characters);
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->lineEdit())
            LimitText(combo->lineEdit(), characters);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setMaxLength(characters > 0 ? characters : kLineEditDefault);
        return;
    }
    QTextDocument* document = nullptr;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        document = plain->document();
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        document = rich->document();
    if (!document)
        return;
    box->setProperty(kLimitProperty, characters);
    MultiLineLimit* limit = multiLineLimit(box, document);
    limit->limit = characters;
    limit->hold();
}

int ColumnLength(db::Connection* connection, const QString& table, const QString& column) {
    if (!connection)
        return 0;
    try {
        for (const db::ColumnInfo& c : connection->tableColumns(table))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.type == db::FieldType::String ? std::max(0, c.size) : 0;
    } catch (const db::Error&) {
        // The box is then left without a limit; the save still holds the value to the column.
    }
    return 0;
}

void LimitToColumn(QWidget* box, db::Connection* connection, const QString& table, const QString& column) {
    const int length = ColumnLength(connection, table, column);
    if (length <= 0)
        return;
    const int current = box ? currentLimit(box) : 0;
    LimitText(box, current > 0 ? std::min(current, length) : length);
}

} // namespace dbctrls
