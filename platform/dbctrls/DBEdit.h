#pragma once

#include <QLineEdit>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A one-line edit bound to a field. It shows the field's display text, and its editing text while it
// has the focus; typing puts the data set into edit state and writes the field at once. Read-only
// while its own readOnly is set, the field is read-only or the data set is closed.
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

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void readField();
    void updateReadOnly();
    void textWasEdited(const QString& text);

    FieldDataLink* m_link;
    bool m_readOnly = false;
};

} // namespace dbctrls
