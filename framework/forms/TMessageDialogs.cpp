#include "TMessageDialogs.h"

#include "TfrmInfoBox.h"
#include "TfrmWaringBox.h"
#include "TfrmYesNoBox.h"

#include <QDialog>
#include <memory>

bool TMessageDialogs::Present(const MessageRequest& request) {
    std::unique_ptr<TfrmInfoBox> box;
    // The warning and yes/no boxes are held as TfrmInfoBox. Every kind gets the same title, text
    // and modal exec.
    switch (request.kind) {
    case MessageKind::Information:
        box = std::make_unique<TfrmInfoBox>();
        break;
    case MessageKind::Warning:
        box = std::make_unique<TfrmWaringBox>();
        break;
    case MessageKind::Question:
        box = std::make_unique<TfrmYesNoBox>();
        break;
    }
    box->SetTitle(request.title);
    box->SetMessage(request.text);
    const int result = box->exec();
    // Only a question's answer counts, with Accepted meaning Yes. Information and warning boxes
    // return true however they are closed.
    return request.kind == MessageKind::Question ? result == QDialog::Accepted : true;
}

void TMessageDialogs::Install() {
    // One instance serves the process; a repeated call hands the presenter the same object.
    static TMessageDialogs dialogs;
    SetMessagePresenter(&dialogs);
}
