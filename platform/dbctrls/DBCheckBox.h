/*
 * Declares the field-bound check box. Its Qt properties expose the source, field, read-only flag
 * and the two value texts. Its public methods back those properties, and the private link and
 * texts hold the state that readField and nextCheckState use.
 */
#pragma once

#include <QCheckBox>
#include <QVariant>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A check box bound to a field: checked when the field holds valueChecked ("Y"), unchecked
// otherwise; toggling writes valueChecked or valueUnchecked ("N"). A boolean field takes true and
// false.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString valueChecked MEMBER m_valueChecked)
    Q_PROPERTY(QString valueUnchecked MEMBER m_valueUnchecked)
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    DBCheckBox(const QString& text, QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    // The same source typed as QObject, for the read-only dataSource property.
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

    void setValues(const QString& checked, const QString& unchecked);
    const QString& valueChecked() const { return m_valueChecked; }
    const QString& valueUnchecked() const { return m_valueUnchecked; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // True while the own flag is set or the link cannot modify the field.
    bool effectiveReadOnly() const;

protected:
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    void readField();

    // Made by the constructor with the box passed to it; every read and write of the field goes
    // through it.
    FieldDataLink* m_link;
    QString m_valueChecked = QStringLiteral("Y");
    QString m_valueUnchecked = QStringLiteral("N");
    bool m_readOnly = false;
};

} // namespace dbctrls
