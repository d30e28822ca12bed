#pragma once

#include <QLineEdit>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A one-line edit bound to a field. It shows the field's display text, and its editing text while it
// has the focus. Typing puts the data set into edit state and is held until the typing is done: the
// field is written once with the whole text on Enter, when the focus leaves the edit within its
// window, and before the data set posts, saves or moves (FieldDataLink); never at a keystroke, nor
// when the window only lost its activation (a picker or a message opened over it). A value the field
// takes from elsewhere meanwhile (a picker, a cancel, another record) replaces the typing. Read-only
// while its own readOnly is set, the field is read-only or the data set is closed. A date or date-time
// field's edit asks for the width of its whole text.
// A number field's edit reads what is typed as a clerk writes it (db::ReadClerkNumber) and writes
// only a text that is a number the field takes whole (db::FieldNumberRule); any other text is refused
// in words as the typing ends ("【零售价】请输入数字") and stays, held, to be mended, the field keeping
// its value; a save or move of the data set meanwhile fails with the same words.
class DBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool holdsTyping READ holdsTyping)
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

    // True while the edit holds typing that its field has not taken yet.
    bool holdsTyping() const;
    // The words refusing the typed text of a number field's edit; empty when the field takes it.
    QString refusal() const;
    // Writes the typing the edit holds into its field (the field's change rules run); nothing when
    // it holds none or the field refuses the text (refusal()).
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
    void textWasEdited();
    bool isNumber() const;
    void refuse();

    FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_dated = false; // the width asked for is a date's
};

} // namespace dbctrls
