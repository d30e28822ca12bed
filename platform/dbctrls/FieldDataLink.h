#pragma once

#include "ClientDataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace dbctrls {

// The link between one bound control and one field of a data source's data set. It follows the data
// set (current record, field values, reloads, state) and tells the control to show the field again;
// the control writes through it, which first puts the data set into edit state.
// Typing is held, never written key by key: the first key puts the data set into edit state
// (holdTyping) and the control writes the whole text once the typing is done (Enter, the focus
// leaving the box, and before the data set posts, saves or moves: onUpdateRecord), so that the
// field's change rules (a look-up, a copy into another field, a refusal) see what was typed, not each
// part of it. A value the field takes from elsewhere meanwhile (a picker, a cancel, another record)
// replaces the typing held.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* control);

    db::DataSource* dataSource() const { return m_source; }
    void setDataSource(db::DataSource* source);
    const QString& dataField() const { return m_fieldName; }
    void setDataField(const QString& name);
    // Binds again to the data source's data set; call after the source got another data set.
    void rebind();

    db::ClientDataSet* dataSet() const { return m_dataSet; }
    // The bound field; none while the data set is missing or lacks the field.
    db::Field* field() const;
    bool active() const;
    bool editing() const;
    // True when the control may change the field: the data set is active and the field exists and
    // is not read-only.
    bool canModify() const;
    // Puts the data set into edit state unless it already is editing or inserting. False when the
    // data set vetoes (a silent abort) or fails.
    bool edit();
    // Puts the data set into edit state for input the control holds and writes later, without
    // showing the field again. False when vetoed (the field is shown again) or failed.
    bool hold();
    // Writes the value into the field, entering edit state first; ends any typing held. False when
    // nothing was written: a veto shows the field again, a value the field cannot take stays in the
    // control.
    bool write(const QVariant& value);
    // The control was typed into: the data set enters edit state and the typing is held until the
    // control writes it. Nothing held when the data set vetoes (the field is shown again).
    void holdTyping();
    // True while the control holds typing the field has not taken yet.
    bool holdsTyping() const { return m_holding; }
    // True while the link writes, so that the control ignores the echo of its own change.
    bool writing() const { return m_writing; }

    // Called whenever the control should show the field again (record moved, value set, reload).
    std::function<void()> onRead;
    // Called when the data set's activity or state changed (read-only and enabled states).
    std::function<void()> onStateChanged;
    // Called before the data set posts, saves or moves: the control writes the input it still holds.
    std::function<void()> onUpdateRecord;

private:
    void read();
    void connectDataSet();

    QPointer<db::DataSource> m_source;
    QPointer<db::ClientDataSet> m_dataSet;
    QString m_fieldName;
    bool m_writing = false;
    bool m_holding = false;
    QMetaObject::Connection m_connections[7];
};

} // namespace dbctrls
