#pragma once

#include "TPickerFilter.h"
#include "TPickerQuery.h"
#include "TfrmBaseDialog.h"

#include <QStringList>
#include <initializer_list>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace db {
class ClientDataSet;
class DataSource;
class Provider;
} // namespace db
namespace grid {
class DBGrid;
}

// What the row pickers share: a candidate list narrowed by a search box, check boxes and an optional
// category tree; a chosen list that refuses a second row with the same key; and the result text
// built from the chosen list on OK. Each picker sets its texts, columns and query.
class TdlgRowSelector : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgRowSelector(QWidget* owner = nullptr);
    ~TdlgRowSelector() override;

    // Empty until OK; empty again after cancel.
    QString ResultText;
    bool MultiSelect() const { return m_multiSelect; }
    virtual void SetMultiSelect(bool on);
    // Puts a non-empty text into the search box.
    void SetSearchText(const QString& text);
    // The box's text as the query uses it: empty when blank or showing the prompt.
    QString SearchValue() const;
    bool PromptShown() const { return m_promptShown; }
    // Shows disabled rows (the inactive box unticked and free to change) or hides them (ticked and
    // locked).
    void SetShowDisabled(bool show);

    // Runs the candidate query again; a database error is shown and the list stays as it was.
    void Query();
    // Appends the current candidate row to the chosen list; false when the key is chosen already
    // (after the duplicate message) or there is no current row.
    bool ChooseCurrent();
    void grdEditDblClick();
    void grdSelectedDblClick();
    void btnOKClick();
    void btnCancelClick();
    // F6: focus and select the search box.
    void FocusSearch();

    db::ClientDataSet* cdsEdit = nullptr;
    db::ClientDataSet* cdsSelected = nullptr;
    grid::DBGrid* grdEdit = nullptr;
    grid::DBGrid* grdSelected = nullptr;
    QLineEdit* edtSearch = nullptr;
    QPushButton* btnFilter = nullptr;
    QCheckBox* chkHideInactive = nullptr;
    QTreeWidget* tvClass = nullptr;
    QFrame* pnlSelected = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblEditTitle = nullptr;
    QLabel* lblSelectedTitle = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

protected:
    // The query for the current state of the controls.
    virtual TPickerQuery BuildQuery() const = 0;
    // A filter with the company, the search value and the inactive box filled in.
    TPickerFilter BaseFilter() const;
    // The tree node's filter value; empty for the root or without a tree.
    virtual QString TreeValue() const { return {}; }
    // The text of the category tree's current node; empty for the root or when none is current.
    QString ClassNodeText() const;
    virtual void AfterQuery() {}

    void SetTitles(const QString& caption, const QString& title, const QString& editTitle,
                   const QString& selectedTitle);
    void SetSearchPrompt(const QString& prompt, bool upperCase = true);
    void SetResultColumns(const QStringList& columns, const QStringList& keyColumns,
                          const QString& duplicateMessage);
    void AddEditColumn(const QString& field, const QString& caption, int width = 90);
    // Shows these candidate columns in the money format, as every list shows money.
    void ShowAsMoney(std::initializer_list<const char*> fields);
    void AddSelectedColumn(const QString& field, const QString& caption, int width = 90);
    // A tree on the left; its selection changes re-query once the dialog is built.
    void EnableTree();
    // The hidden menu entry "设置过滤条件" on F6.
    void EnableF6();
    bool TreeQueries = false;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QFrame* pnlFilter = nullptr;

private:
    void showPrompt();
    void hidePrompt();
    void forceUpperCase(const QString& text);

    db::Provider* m_provider = nullptr;
    db::DataSource* m_editSource = nullptr;
    db::DataSource* m_selectedSource = nullptr;
    QStringList m_keyColumns;
    QString m_duplicateMessage;
    QString m_prompt;
    bool m_upperCase = true;
    bool m_promptShown = false;
    bool m_multiSelect = false;
};
