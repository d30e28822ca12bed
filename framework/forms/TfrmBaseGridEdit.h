#pragma once

#include "TfrmBaseGrid.h"

class QLabel;
class QScrollArea;

// A list and its editor in one window: the list page pagEdit and the editor page pagEditor (tabs
// hidden). The editor page shows while a row is being edited; "返回列表" goes back to the list
// unless an edit is in progress. 取消 of a new row that the list page started goes back to the list;
// one started on the editor page goes back to the row it showed. Editors put their controls into
// pnlBody; the editor scrolls when the page is too small for it.
class TfrmBaseGridEdit : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmBaseGridEdit(QWidget* owner = nullptr);

    void ApplyRights() override;

    void btnSaveClick() override;
    void btnCancelClick() override;
    virtual void btnSave2Click();
    virtual void btnSaveAndRepeatClick();
    // Shows the editor page when the data set is not empty.
    virtual void grdEditDblClick();
    // Back to the list, refused while editing.
    virtual void imgListClick();
    virtual void pgcPageChange();

    bool EditorShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The list's page control switches its pages itself: its tabs never show.
    void showEvent(QShowEvent* event) override;
    void pagEditorResize();

    QWidget* pagEditor = nullptr;
    QFrame* pnlEditBG = nullptr;
    QLabel* imgShadow = nullptr;
    QFrame* pnlEditor = nullptr;
    // Holds pnlEditorContent: scroll bars appear when the page is too small for the editor.
    QScrollArea* scbEditor = nullptr;
    QFrame* pnlEditorContent = nullptr;
    QFrame* pnlHeader = nullptr;
    QFrame* pnlTitle = nullptr;
    QFrame* pnlCaption = nullptr;
    TSkinImage* imgList = nullptr;
    QLabel* lblModuleCaption = nullptr;
    QFrame* pnlTitleToolbar = nullptr;
    QPushButton* btnSave2 = nullptr;
    QPushButton* btnSaveAndRepeat = nullptr;
    QPushButton* btnCancel2 = nullptr;
    QFrame* pnlBody = nullptr;
    QFrame* pnlEditorFooter = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool newFromList_ = false; // the editor page was shown for the new row being edited
};
