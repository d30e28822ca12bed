#include "TNavDataLink.h"

#include "ClientDataSet.h"
#include "IModuleForm.h"

#include <QWidget>

// Owned by the form as its child.
TNavDataLink::TNavDataLink(QWidget* form) : QObject(form), form_(form) {}

void TNavDataLink::SetDataSource(db::DataSource* source) {
    // Old connections go first, so a previous data set stops notifying. The window is told at the
    // end even when source is null.
    for (auto& c : connections_)
        disconnect(c);
    source_ = source;
    dataSet_ = source ? source->dataSet() : nullptr;
    if (db::ClientDataSet* ds = dataSet_) {
        connections_[0] =
            connect(ds, &db::ClientDataSet::stateChanged, this, &TNavDataLink::NotifyStateChanged);
        connections_[1] =
            connect(ds, &db::ClientDataSet::layoutReset, this, &TNavDataLink::NotifyStateChanged);
        connections_[2] =
            connect(ds, &db::ClientDataSet::currentChanged, this, &TNavDataLink::NotifyStateChanged);
        // Clears the pointer before telling the window, so Active and Editing already answer false
        // when it asks.
        connections_[3] = connect(ds, &QObject::destroyed, this, [this] {
            dataSet_ = nullptr;
            NotifyStateChanged();
        });
    }
    NotifyStateChanged();
}

db::ClientDataSet* TNavDataLink::DataSet() const {
    return dataSet_;
}

bool TNavDataLink::Active() const {
    return dataSet_ && dataSet_->active();
}

bool TNavDataLink::Editing() const {
    return dataSet_ && dataSet_->isEditing();
}

void TNavDataLink::NotifyStateChanged() {
    // A form that is gone, or is not an IModuleForm, is told nothing.
    if (auto* form = qobject_cast<IModuleForm*>(form_.data()))
        form->DataStateChanged();
}

#include "moc_TNavDataLink.cpp"
