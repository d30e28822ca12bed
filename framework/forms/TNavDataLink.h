#pragma once

#include "ClientDataSet.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWidget;

// Follows the data set of a data source and tells its window (IModuleForm::DataStateChanged)
// whenever the data set opens or closes, moves, reloads or changes its editing state.
class TNavDataLink : public QObject {
    Q_OBJECT
public:
    explicit TNavDataLink(QWidget* form);

    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const { return source_; }
    db::ClientDataSet* DataSet() const;
    // The data set exists and is open.
    bool Active() const;
    // The data set is editing or inserting.
    bool Editing() const;

    virtual void NotifyStateChanged();

private:
    QPointer<QWidget> form_;
    QPointer<db::DataSource> source_;
    QPointer<db::ClientDataSet> dataSet_;
    QMetaObject::Connection connections_[4];
};
