#pragma once

#include "TfrmBaseGridEdit.h"

#include <vector>

class QSplitter;
class QTabWidget;

// Bills with header and lines listed and edited in one tab, without a modal editor: under the list
// a read-only tab of the focused bill's lines; in the editor page a tab of editable lines with the
// row buttons "插行" and "删行" (enabled only while editing) and the expand switch, which hides the
// editor's footer to give the lines more room. Descendants add further line tabs on both pages
// (AddDetailTab, AddDetailEditTab), each with the same buttons and switch.
class TfrmBaseBDOGridEdit : public TfrmBaseGridEdit {
    Q_OBJECT
public:
    explicit TfrmBaseBDOGridEdit(QWidget* owner = nullptr);

    void ApplyRights() override;

    // One tab of editable lines.
    struct TDetailEditTab {
        QWidget* page = nullptr;
        QFrame* toolbar = nullptr;
        QPushButton* btnNew = nullptr;
        QPushButton* btnDelete = nullptr;
        TSkinImage* imgExpand = nullptr;
        grid::DBGrid* grid = nullptr;
    };

    // Appends a line to the lines of grdDetailEdit when they are open and opens the editor of its
    // first editable column.
    virtual void btnNewRowClick();
    // Deletes the current line of grdDetailEdit, without asking, when the lines are open and not empty.
    virtual void btnDeleteRowClick();
    // The expand switch of a line tab: in its normal state, while the footer shows, hides the footer;
    // in its expanded state shows the footer again.
    virtual void imgExpandClick(TSkinImage* image);
    // A column of an editable line grid was entered: a read-only grid (or browsing) closes the cell
    // editor, an editable column opens it at once.
    virtual void grdDetailEditColEnter(grid::DBGrid* grid);

    // The state of an expand switch: 0 normal, 1 expanded.
    static int ExpandState(const TSkinImage* image);

protected:
    // A tab of read-only lines under the list.
    grid::DBGrid* AddDetailTab(const QString& name, const QString& caption);
    // A tab of editable lines in the editor with its row buttons; the buttons act on the grid's
    // lines unless the descendant connects its own handlers (then pass connectButtons false).
    TDetailEditTab AddDetailEditTab(const QString& name, const QString& caption, const QString& newCaption,
                                    const QString& deleteCaption, bool connectButtons = true);
    // Appends a line to the grid's lines (open ones only) and opens its first editable column.
    void AppendLine(grid::DBGrid* lines);
    // Deletes the grid's current line when there is one.
    void DeleteLine(grid::DBGrid* lines);
    void pnlBodyResize();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QSplitter* Splitter1 = nullptr;
    QTabWidget* pgcDetail = nullptr;
    QWidget* pagDetail = nullptr;
    grid::DBGrid* grdDetail = nullptr;
    QTabWidget* pgcDetailEdit = nullptr;
    QWidget* pagDetailEdit = nullptr;
    QFrame* pnlDetailToolbar = nullptr;
    QPushButton* btnNewRow = nullptr;
    QPushButton* btnDeleteRow = nullptr;
    TSkinImage* imgExpand = nullptr;
    grid::DBGrid* grdDetailEdit = nullptr;
    std::vector<TDetailEditTab> DetailEditTabs;
};
