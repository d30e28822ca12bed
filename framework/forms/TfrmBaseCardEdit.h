#pragma once

#include "TfrmBaseToolbar.h"

#include <QFont>

class QGridLayout;
class QLabel;
class QPushButton;
class TSkinImage;

// Base of record editors: a borderless modal window with its own caption bar, the toolbar plus
// previous and next buttons, a caption that shows the edit mode, a stamp, and controls that are
// read-only while browsing. A list window creates it once and shows it for each New, Copy, Edit or
// double click; closing only hides it.
//
// Editors put their controls into pnlHeader (a single row) or pnlContent (its layout is
// ContentLayout, below the big caption).
//
// 取消 of a new document goes back to the document the editor showed before 新增; an editor that was
// shown for that new document (opened in 新增 or 复制 by a list, a workbench or another window) closes.
// 打印 and 预览 act on the document shown (AddDocumentCommand).
class TfrmBaseCardEdit : public TfrmBaseToolbar {
    Q_OBJECT
public:
    enum Masks2 : int { maskPrior = 49, maskNext = 50 };

    explicit TfrmBaseCardEdit(QWidget* owner = nullptr);

    void ApplyRights() override;
    void UpdateButtons(TNavDataLink* link) override;

    // The stamp at the content's top right; from its first showing on, the content's controls keep
    // left of it (ReserveStampRoom).
    void ShowStamp(const QString& text);
    void HideStamp();
    // The stamp's lettering for text: as large as fits inside the stamp's inner ring.
    static QFont StampFont(const QString& text);
    // In an editing mode: focuses the first editable control of pnlHeader when it is shown, else
    // of pnlContent when that is shown.
    void FocusFirstEdit();
    // Shows the editor modally and returns when it is hidden again.
    void ShowModal();

    void btnNewClick() override;
    void btnCopyClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    virtual void btnPriorClick();
    virtual void btnNextClick();
    virtual void btnCloseClick();

    // The caption bar's colour: 10501376 while the editor is active, 12086848 otherwise.
    QColor CaptionColor() const { return captionColor_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetCaptionColor(int platformColor);
    void UpdateCaption();
    // Widens the content's right margin by the stamp's width once, so that the stamp covers none of
    // the content's controls; editors that show a stamp from the start call it when they are built.
    void ReserveStampRoom();

    QFrame* pnlCaption = nullptr;
    QLabel* lblCaption = nullptr;
    TSkinImage* btnClose = nullptr;
    QFrame* pnlBtnPrior = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QFrame* pnlClient = nullptr;
    QFrame* pnlEdit = nullptr;
    QFrame* pnlHeader = nullptr;
    QPushButton* btnLinkModule = nullptr;
    QFrame* pnlContent = nullptr;
    QLabel* lblModuleCaption = nullptr;
    QLabel* imgStamp = nullptr;
    QLabel* lblStamp = nullptr;
    QFrame* pnlContextEx = nullptr;
    QFrame* pnlFooter = nullptr;
    QFrame* pnlFooterToolBar = nullptr;
    QGridLayout* ContentLayout = nullptr;

private:
    void PlaceCaptionItems();

    QColor captionColor_;
    // Shown for the new document it holds (in 新增 or 复制 when shown), not saved yet.
    bool openedForNew_ = false;
    bool stampRoom_ = false;
};
