#pragma once

#include "IModuleForm.h"
#include "LoadingMessages.h"
#include "MessageBoxes.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPair>

// A module window that records what its data module tells it: ShowMessage notifications and the
// loading messages, and whether the loading panel would be up. With showsBoxes it also shows a
// refusal as a window does, in the information or warning box of the message seam.
class FakeModuleForm : public QObject, public IModuleForm {
    Q_OBJECT
    Q_INTERFACES(IModuleForm)
public:
    QList<QPair<int, QString>> messages; // kind, text
    QList<int> loading;                  // WM_LOADING_SHOW / WM_LOADING_HIDE in arrival order
    bool panelShown = false;
    bool showsBoxes = false;

    void Initialise() override {}
    void ApplyRights() override {}
    void DataStateChanged() override {}
    void SetRightsAndParams(const QString&, const QString&) override {}
    void ShowMessage(quint8 kind, const QString& text) override {
        messages.append({kind, text});
        if (showsBoxes && kind == nkRefusal)
            ShowInfoBox(text);
        else if (showsBoxes && kind == nkWarning)
            ShowWarningBox(text);
    }
    void SetParams(const QString&) override {}

protected:
    bool event(QEvent* e) override {
        if (e->type() != ModuleMessageEvent::EventType)
            return QObject::event(e);
        const int code = static_cast<ModuleMessageEvent*>(e)->code();
        loading.append(code);
        panelShown = code == WM_LOADING_SHOW;
        return true;
    }
};
