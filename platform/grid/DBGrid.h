#pragma once

#include "ClientDataSet.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QVector>

class QScrollBar;
class QTableView;
class QModelIndex;

namespace grid {

class DBGridColumn;
class DBGridColumns;
class DBGridDelegate;
class DBGridFooterView;
class DBGridHeader;
class DataSetModel;

// A data grid over a client data set: the rows of the data set with its cursor as the current row
// (clicking a row moves the cursor, moving the cursor selects the row), in-place editing through
// the data set's edit buffer, footer rows with sums and counts, sorting by a click on a title,
// frozen leading columns and multi-level titles.
//
// The grid is a frame around two table views that share one model and one selection: the frozen
// columns on the left and the scrolling ones on the right; under them the footer and the
// horizontal scroll bar of the scrolling part.
class DBGrid : public QFrame {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    db::DataSource* dataSource() const { return m_source; }
    void setDataSource(db::DataSource* source);
    // Binds again to the data source's data set; call after the source got another data set.
    void rebind();
    db::ClientDataSet* dataSet() const;

    DBGridColumns* columns() const { return m_columns; }
    DataSetModel* model() const { return m_model; }
    // The scrolling part, the frozen part, and the part that shows a column.
    QTableView* view() const;
    QTableView* frozenView() const;
    QTableView* viewForColumn(int column) const;

    // A read-only grid edits nothing in place (columns and fields can be read-only on their own).
    bool isReadOnly() const;
    void setReadOnly(bool on);
    // Whole rows selected instead of single cells.
    bool rowSelect() const { return m_rowSelect; }
    void setRowSelect(bool on);
    // The down key on the last row appends a row (when the grid is not read-only).
    bool allowAppend() const { return m_allowAppend; }
    void setAllowAppend(bool on) { m_allowAppend = on; }
    // A free number; windows set -1 to keep a grid out of field-error focusing.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int frozenColumnCount() const;
    void setFrozenColumnCount(int count);

    int footerRowCount() const { return m_footerRows; }
    void setFooterRowCount(int rows);
    QFont footerFont() const;
    void setFooterFont(const QFont& font);
    // The text of a footer cell, as shown.
    QString footerText(int footerRow, int column) const;

    // A click on a column title sorts by its field, ascending, then descending on the next click.
    bool sortByTitleClick() const { return m_sortByTitle; }
    void setSortByTitleClick(bool on) { m_sortByTitle = on; }
    // The click itself (also for windows and tests).
    void clickTitle(int column);
    // The column the data set is sorted by (first index field), -1 when none; and its direction.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    // The current cell's column, -1 when none.
    int selectedIndex() const;
    DBGridColumn* selectedColumn() const;
    QString selectedField() const;
    bool setSelectedIndex(int column);
    // The first column that is visible, wider than 0 and may be edited; -1 when none.
    int firstEditableColumn() const;
    // Focuses the grid on the column of the field (the first editable column when the name is
    // empty) in the current row and, with `openEditor`, opens its cell editor. False when no
    // visible column shows the field.
    bool focusColumn(const QString& fieldName, bool openEditor = false);

    // Horizontal extent of a column's cells in grid coordinates, and the visible part of its view
    // (empty when the column is not shown); for the footer.
    QRect columnSpan(int column, QRect* clip = nullptr) const;

    // The open cell editor writes its value into the data set and closes. The data set asks for
    // this before every post, save and move of its cursor and before its controls are disabled, so
    // typed input is never dropped by a toolbar button, a shortcut or a row change, and always
    // reaches the field's handlers; windows need not call it themselves. An open cell holding a text
    // its field cannot take throws db::Error with the words refusing it and stays open, with the focus.
    void commitEditor();
    bool isEditorOpen() const;

    // The width a column shows with: its own width, and at least what its whole text needs, or for a
    // date or date-time column without one what its format's widest text needs, so that no date is
    // cut, and what the widest code among its texts needs (IsRowCode: a bill, card or telephone
    // number, a plate, an item's code), so that no row's code is cut, whatever column holds it; a
    // column of no width stays so. The codes are measured as the rows load and as a row changes.
    int shownWidth(int column) const;

    // The message of the last failed write or move, for windows that show it themselves.
    const QString& lastError() const { return m_lastError; }

signals:
    // A write, a move, a post or a sort failed; the message is for the user.
    void errorOccurred(const QString& message);
    void cellDoubleClicked(int row, int column);
    void titleClicked(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupView(QTableView* view, DBGridHeader* header, DBGridDelegate* delegate);
    void connectDataSet();
    void onStructureChanged();
    void applyColumns();
    void onSectionResized(int logical, int oldSize, int newSize);
    void syncCurrentFromDataSet();
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void invalidateFooters();
    void updateSortIndicator();
    void syncHorizontalBar();
    void reportError(const QString& message);
    // The open cell editor, in either part, holding a text its field cannot take, with the words
    // refusing it; null when there is none.
    QWidget* refusedEditor(QString* words) const;
    void onStateChanged();
    bool handleKey(QTableView* view, int key);
    QString computeFooter(int footerRow, int column) const;
    int currentColumnOrDefault() const;
    // The advance of the widest code among the column's texts, 0 when it shows none; measured once
    // per load.
    int codeWidth(int column) const;
    // The widest code of the rows first to last of a column of texts, at least `widest`.
    int widestCode(int column, int first, int last, int widest) const;
    void onRowsChanged(int first, int last);

    QPointer<db::DataSource> m_source;
    QPointer<db::ClientDataSet> m_dataSet;
    QMetaObject::Connection m_connections[5];
    DBGridColumns* m_columns;
    DataSetModel* m_model;
    DBGridDelegate* m_delegate;
    DBGridDelegate* m_frozenDelegate;
    QTableView* m_main;
    QTableView* m_frozen;
    // The viewport whose hand pointer over a link cell the grid set, while it shows.
    QPointer<QWidget> m_linkCursor;
    DBGridHeader* m_mainHeader;
    DBGridHeader* m_frozenHeader;
    DBGridFooterView* m_footer;
    QScrollBar* m_hbar;
    int m_footerRows = 0;
    int m_tag = 0;
    bool m_rowSelect = false;
    bool m_allowAppend = true;
    bool m_sortByTitle = true;
    bool m_syncing = false;
    bool m_applying = false;
    bool m_committing = false;
    mutable bool m_footerValid = false;
    mutable QHash<qint64, QString> m_footerCache;
    // By column: the advance of its widest code, -1 until measured.
    mutable QVector<int> m_codeWidths;
    QString m_lastError;
};

} // namespace grid
