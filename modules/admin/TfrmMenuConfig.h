#pragma once

#include "TfrmBaseToolbar.h"

class QTreeWidget;

// The menu configuration tool (function 10006): the layout of a menu item editor (a tree and the
// item's captions and edits) without any binding; nothing in it acts yet.
class TfrmMenuConfig : public TfrmBaseToolbar {
    Q_OBJECT
public:
    explicit TfrmMenuConfig(QWidget* owner = nullptr);

    QTreeWidget* tvMenu = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
