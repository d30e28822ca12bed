#pragma once

#include <QLineEdit>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A one-line edit bound to a field. It shows the field's display text, and its editing text while it
// has the focus; typing puts the data set into edit state and writes the field at once. A field
// declared looked up (a card number, a plate: its change looks up the record it names) is written
// once the typing is done instead: on Enter, when the focus leaves the edit within its window, and
// before the data set posts, saves or moves; until then the edit holds what was typed, and a value
// the field takes from elsewhere (a picker, a cancel, another record) replaces it. Read-only while
// its own readOnly is set, the field is read-only or the data set is closed. A date or date-time
// field's edit asks for the width of its whole text.
// A number field's edit reads what is typed as a clerk writes it (db::ReadClerkNumber) and writes
// only a text that is a number the field takes whole (db::FieldNumberRule); while the text is no
// such number the field holds the value it had before the typing, and leaving the edit or pressing
// Enter refuses the text in words ("【零售价】请输入数字"), which stays to be mended; a save or move of
// the data set meanwhile fails with the same words.
class DBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

    // The control's own read-only flag (the shown state also follows the field and the data set).
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // True while the edit holds typing that its looked-up field has not taken yet.
    bool holdsTyping() const { return m_holding; }
    // The words refusing the text of a number field's edit; empty when the field takes it.
    QString refusal() const;
    // Writes the typing the edit holds into its looked-up field (the look-up runs); nothing when it
    // holds none.
    void writeTyping();

    // A date or date-time field's edit is never narrower than the field's longest text, so a layout
    // that shares out a row's width leaves every date whole.
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void readField();
    void updateReadOnly();
    void textWasEdited(const QString& text);
    bool writeText(const QString& text);
    bool isNumber() const;
    void typedNumber(const QString& text);
    void refuse();

    FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_holding = false;
    bool m_dated = false;        // the width asked for is a date's
    bool m_typingNumber = false; // a number field's text was typed since the field was shown
    QVariant m_before;           // the number field's value before that typing
};

} // namespace dbctrls
