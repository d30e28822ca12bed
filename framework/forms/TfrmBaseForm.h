#pragma once

#include "IModuleForm.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

// Base of every module window. It offers IModuleForm to the shell, keeps the rights and parameter
// texts the shell hands over, turns the rights into five booleans, answers parameter questions,
// shows the loading panel while its data module fetches rows, and clears its function's open
// instance when it is destroyed.
//
// The shell sets the property "Tag" to the function ID. A window frees itself when closed.
class TfrmBaseForm : public QWidget, public IModuleForm {
    Q_OBJECT
    Q_INTERFACES(IModuleForm)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TfrmBaseForm(QWidget* owner = nullptr);
    ~TfrmBaseForm() override;

    // Rights: false until rights arrive.
    bool CanInsert = false;
    bool CanEdit = false;
    bool CanDelete = false;
    bool CanPrint = false;
    bool CanExport = false;
    QString Rights; // the rights JSON as received
    QString Params; // the parameter JSON as received or last replaced
    int Tag = 0;    // the function ID

    // Calls ApplyRights.
    void Initialise() override;
    void ApplyRights() override {}
    void DataStateChanged() override {}
    // Stores both texts; a rights text that is a JSON object sets each boolean to whether its
    // member ("CanInsert", "CanEdit", "CanDelete", "CanPrint", "CanExport") is exactly "Y".
    void SetRightsAndParams(const QString& rights, const QString& params) override;
    // "10001".."19999": the user's switch of UserParam; "20001".."29999": the company's setting of
    // SystemParam (codes without a column answer empty); any other name: the parameter JSON's
    // member, else the rights JSON's member, but only when the parameters are a JSON object.
    virtual QString GetParam(const QString& name);
    // Field errors (kind 3) focus their control and show their message.
    void ShowMessage(quint8 kind, const QString& text) override;
    void SetParams(const QString& params) override;

    int GetCompID() const;
    QString GetUserID() const;
    QString GetUserName() const;

    QFrame* LoadingPanel() const { return pnlLoading; }

protected:
    bool event(QEvent* event) override;
    // A window of its own (an editor, a function opened as a dialog) stays above its opener.
    void showEvent(QShowEvent* event) override;
    // Messages 4027 (WM_LOADING_SHOW) and 4028 (WM_LOADING_HIDE). The window takes no input while
    // the panel shows; the control that had the focus has it again afterwards, unless the focus went
    // somewhere else meanwhile.
    virtual void ShowLoading();
    virtual void HideLoading();

    QFrame* pnlLoading = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* ImgWait = nullptr;

private:
    QPointer<QWidget> focusBeforeLoading_;
};
