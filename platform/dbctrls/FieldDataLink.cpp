#include "FieldDataLink.h"

#include "ClientDataSet.h"

namespace dbctrls {

FieldDataLink::FieldDataLink(QObject* control) : QObject(control) {}

void FieldDataLink::setDataSource(db::DataSource* source) {
    m_source = source;
    rebind();
}

void FieldDataLink::setDataField(const QString& name) {
    m_fieldName = name;
    read();
}

void FieldDataLink::rebind() {
    for (auto& c : m_connections)
        disconnect(c);
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    connectDataSet();
    if (onStateChanged)
        onStateChanged();
    read();
}

void FieldDataLink::connectDataSet() {
    if (!m_dataSet)
        return;
    db::ClientDataSet* ds = m_dataSet;
    m_connections[0] = connect(ds, &db::ClientDataSet::currentChanged, this, [this] { read(); });
    m_connections[1] = connect(ds, &db::ClientDataSet::layoutReset, this, [this] { read(); });
    m_connections[2] = connect(ds, &db::ClientDataSet::fieldChanged, this, [this](db::Field* f) {
        if (f == field())
            read();
    });
    m_connections[3] = connect(ds, &db::ClientDataSet::stateChanged, this, [this] {
        if (onStateChanged)
            onStateChanged();
        read();
    });
    // The current row's values changed while browsing (such as the database's own values taken in
    // after a save); while editing, the control's pending input stands.
    m_connections[5] = connect(ds, &db::ClientDataSet::rowChanged, this, [this](int row) {
        if (m_dataSet && !m_dataSet->isEditing() && row == m_dataSet->row())
            read();
    });
    m_connections[6] = connect(ds, &db::ClientDataSet::updateRecord, this, [this] {
        if (onUpdateRecord)
            onUpdateRecord();
    });
    m_connections[4] = connect(ds, &QObject::destroyed, this, [this] {
        m_dataSet = nullptr;
        if (onStateChanged)
            onStateChanged();
        read();
    });
}

db::Field* FieldDataLink::field() const {
    if (!m_dataSet || m_fieldName.isEmpty())
        return nullptr;
    return m_dataSet->findField(m_fieldName);
}

bool FieldDataLink::active() const {
    return m_dataSet && m_dataSet->active();
}

bool FieldDataLink::editing() const {
    return m_dataSet && m_dataSet->isEditing();
}

bool FieldDataLink::canModify() const {
    const db::Field* f = field();
    return active() && f && !f->readOnly();
}

bool FieldDataLink::edit() {
    if (!canModify())
        return false;
    if (m_dataSet->isEditing())
        return true;
    try {
        m_dataSet->edit();
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        qWarning("%s", e.what());
        return false;
    }
    return m_dataSet->isEditing();
}

bool FieldDataLink::hold() {
    // Entering edit state echoes state and record signals; the control keeps what was typed.
    m_writing = true;
    const bool editing = edit();
    m_writing = false;
    if (!editing)
        read(); // vetoed: show the field's value again
    return editing;
}

void FieldDataLink::holdTyping() {
    m_holding = hold();
}

bool FieldDataLink::write(const QVariant& value) {
    m_holding = false;
    if (!hold())
        return false;
    m_writing = true;
    bool written = true;
    try {
        field()->setValue(value);
    } catch (const db::Error&) {
        written = false; // not a value of the field's type; the control shows it until it is left
    } catch (const db::Abort&) {
        // The field took the value; a rule of its change refused what follows and told the clerk.
    }
    m_writing = false;
    return written;
}

void FieldDataLink::read() {
    if (m_writing)
        return;
    m_holding = false; // the field's own value replaces any typing held
    if (onRead)
        onRead();
}

} // namespace dbctrls

#include "moc_FieldDataLink.cpp"
