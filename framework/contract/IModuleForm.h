#pragma once

#include <QObject>
#include <QString>

// The kinds of notification a data module sends its window through ShowMessage.
enum NotifyKinds : quint8 {
    nkCommand = 1,    // the text names something the window does ("SetSysUser")
    nkGridState = 2,  // the grid's editing state ("GridReadOnly", "GridReadOnlyAfterCancel")
    nkFieldError = 3, // {"f": "<data set>.<field>", "m": message}: focus the field, show the message
    nkRefusal = 4,    // a rule refused an operation: show the text as information
    nkWarning = 5,    // a rule refused an operation: show the text as a warning
};

// What every module window and framework dialog offers the shell and its data module. Found with
// qobject_cast on the window, which works across library boundaries. Windows are owned by their owner and
// never freed through the interface.
class IModuleForm {
public:
    virtual ~IModuleForm() = default;

    // Called once after creation, after SetRightsAndParams.
    virtual void Initialise() = 0;
    // Recomputes enabled and read-only states from the rights and the edit mode.
    virtual void ApplyRights() = 0;
    // The data set that the window's toolbar follows changed activity, contents or editing state.
    virtual void DataStateChanged() = 0;
    // The rights JSON of the function and the parameter JSON of the opening request.
    virtual void SetRightsAndParams(const QString& rights, const QString& params) = 0;
    // A notification from the window's data module.
    virtual void ShowMessage(quint8 kind, const QString& text) = 0;
    // Replaces the parameter JSON of a window that is already open.
    virtual void SetParams(const QString& params) = 0;
};

#define IModuleForm_iid "{6AD0DAF8-7887-4441-B1B3-7F3E5361CAD9}"
Q_DECLARE_INTERFACE(IModuleForm, IModuleForm_iid)
