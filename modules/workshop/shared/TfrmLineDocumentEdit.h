#pragma once

#include "TfrmBaseBDOEdit.h"

#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class TdmlBaseBDODataModule;
class TVehicleLink;
struct TRegisteredVehicle;
namespace dbctrls {
class DBEdit;
}

// Base of the editors of a document made for one service line of a source document (the work order,
// the requisition): the document's bill module, the header's read-only edits, the plate's picker
// button and quick registration, and the opening of an editor on a new document for a line.
class TfrmLineDocumentEdit : public TfrmBaseBDOEdit {
    Q_OBJECT
public:
    explicit TfrmLineDocumentEdit(QWidget* owner = nullptr);

    // The read-only edits stay read-only; the plate's button and link follow the edit mode.
    void ApplyRights() override;
    // The plate label's quick registration: the new vehicle into the document.
    virtual void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) = 0;

    // Opens an editor modally, holding the print right only, on a new document of its own module;
    // prepare gives the module the line's values and opens the line's documents.
    template <class Editor, class Module>
    static void OpenNewForLine(const std::function<void(Module&)>& prepare) {
        auto* editor = new Editor;
        editor->SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y"})"), QStringLiteral("{}"));
        auto* dm = new Module(editor);
        editor->SetDataModule(dm);
        prepare(*dm);
        editor->Initialise();
        editor->btnNewClick();
        editor->ShowModal();
        delete editor;
    }

    QString LogoPath;
    // The document changed while the editor was open.
    bool Changed = false;

    QPushButton* btnVehicleNumber = nullptr;
    QLabel* lblVehicleNumber = nullptr;
    TVehicleLink* lnkVehicleNumber = nullptr;
    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    QList<dbctrls::DBEdit*> ReadOnlyEdits;

protected:
    // After the base's SetDataModule: the document module shown (none: nothing is built), its
    // controls built once and its lines in the line grid.
    void ShowDocument(TdmlBaseBDODataModule* document);
    // For the editor's destructor: the document module it owns goes (DeleteOwnedDataModule) and
    // nothing is shown from then on.
    template <class Module> void DeleteDocument(Module*& module) {
        document_ = nullptr;
        DeleteOwnedDataModule(module);
    }
    virtual void BuildControls() = 0;
    // A header edit of the content panel bound to the document's field; readOnly: kept read-only.
    dbctrls::DBEdit* FieldEdit(const char* field, bool readOnly = false);
    // The plate's caption (lblVehicleNumber) becomes the quick-registration link.
    void LinkPlateCaption();
    // A document is shown.
    bool HeaderOpen() const;

private:
    TdmlBaseBDODataModule* document_ = nullptr;
};
