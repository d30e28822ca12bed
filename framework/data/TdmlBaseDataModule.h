#pragma once

#include "TRuleOutcome.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace db {
class Connection;
class DataSource;
} // namespace db

// The common base of every data module: a non-visual container created and owned by its window
// (the QObject parent). It holds the connection, the data source the window's toolbar follows,
// the notifications to windows, the copy buffer and the veto hooks.
//
// Vetoes (CanInsert, ValidateBeforePost, CanEdit, CanDelete) return false to stop the operation;
// a descendant hands its refusal to the window (Refuse) or sends a field error before it returns
// false. The data module shows nothing itself: its window shows what it was handed.
class TdmlBaseDataModule : public QObject {
    Q_OBJECT
public:
    explicit TdmlBaseDataModule(QObject* owner = nullptr);
    ~TdmlBaseDataModule() override;

    // The data set the window's toolbar and grid follow.
    db::DataSource* dsData;

    db::Connection* Connection = nullptr; // the shared connection, not owned
    // True while a copy insert is in progress (set by the toolbar's Copy; cleared by New, after
    // post and after cancel).
    bool Copying = false;
    // Receiver of notifications addressed to the message form: the owner window at creation (an
    // owner that is a widget or offers IModuleForm); a card list replaces it by its card editor.
    QPointer<QObject> MessageForm;
    // The owner window at creation; receiver of all other notifications and the loading messages.
    QPointer<QObject> OwnerForm;
    // The values saved by SaveValues, one text per field; none until the first copy.
    std::unique_ptr<QStringList> CopyBuffer;

    virtual bool CanInsert();
    virtual bool ValidateBeforePost();
    virtual bool CanEdit();
    virtual bool CanDelete();
    virtual void SetConnection(db::Connection* connection);
    // IModuleForm::ShowMessage(kind, text) of MessageForm (toMessageForm) or OwnerForm; nothing
    // when that window is gone or does not offer the interface.
    virtual void NotifyForm(quint8 kind, const QString& text, bool toMessageForm);
    // A rule stopped an operation: the refusal is kept for TakeRefusal and handed to MessageForm,
    // which shows it (ShowMessage with nkRefusal or nkWarning). Without a window nothing is shown.
    void Refuse(const TRuleOutcome& refusal);
    // A veto's check: true when nothing is refused; otherwise Refuse(refusal) and false.
    bool Check(const TRuleOutcome& refusal);
    // The refusal of the last operation a rule stopped, handed over once; none when nothing was
    // refused since.
    TRuleOutcome TakeRefusal() { return std::exchange(m_refusal, TRuleOutcome()); }
    // How many refusals were given so far: an operation that stops tells whether a rule on its way
    // already said why.
    int RefusalsGiven() const { return m_refusalsGiven; }
    // Keeps the text value of every field of the current row of dsData's data set.
    virtual void SaveValues();
    // Writes the non-empty saved texts back into the current row, field by field.
    virtual void RestoreValues();
    // Whether the record being edited holds what the user entered: a value changed since its edit
    // began (the defaults a new record starts with do not count) or a change of it that a failed
    // save left pending. False while the record is not being edited.
    virtual bool HoldsInput() const;

private:
    TRuleOutcome m_refusal;
    int m_refusalsGiven = 0;
};
