#pragma once

#include <QDateEdit>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A date edit with a calendar drop-down bound to a date or date-time field. A null field shows an
// empty edit; changing the date writes it into the field (a date-time field gets midnight), and
// Ctrl+Delete clears it, writing null.
class DBDateEdit : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // True when the edit shows no date.
    bool isNull() const;
    // The date shown; a null date when empty.
    QDate shownDate() const;

    // The date that stands for "no date" (shown as an empty text).
    static QDate nullDate();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readField();
    void updateReadOnly();
    void dateWasChanged(const QDate& date);

    FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_reading = false;
};

} // namespace dbctrls
