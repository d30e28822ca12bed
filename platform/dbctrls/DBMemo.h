#pragma once

#include <QPlainTextEdit>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A multi-line edit bound to a text field. Typing puts the data set into edit state and is held, as
// a bound edit's (DBEdit): the field is written when the focus leaves the memo within its window and
// before the data set posts, saves or moves.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool holdsTyping READ holdsTyping)
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // True while the memo holds typing that its field has not taken yet.
    bool holdsTyping() const;
    // Writes the typing the memo holds into its field; nothing when it holds none.
    void writeTyping();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void readField();
    void updateReadOnly();
    void textWasChanged();

    FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_reading = false;
};

} // namespace dbctrls
