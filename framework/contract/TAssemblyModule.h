#pragma once

#include <QPointer>
#include <QString>

class QWidget;

// Creates a function's window with the given owner (the shell's main window). C++ has no class
// references, so each registered function carries the factory of its window class.
using TFormClass = QWidget* (*)(QWidget* owner);

// The factory of window class T, for AddModule: CreateForm<TfrmSomething>.
template <class T> QWidget* CreateForm(QWidget* owner) {
    return new T(owner);
}

// One registered function of a module.
struct TAssemblyModule {
    int ID = 0;       // function ID; its first digit names the module's block
    int ParentID = 0; // group node it hangs under; 0 for the module's own group node
    QString Caption;
    QChar Kind;                     // 'C' group node, 'F' window docked as a tab, 'D' modal dialog
    TFormClass FormClass = nullptr; // none for group nodes and functions listed without a window
    QPointer<QWidget> Form;         // the open instance; none until the shell opens the function
};
