#pragma once

#include "ClientDataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>
#include <vector>

namespace grid {

class DBGridColumn;
class DBGridColumns;

// A table model over the rows of a client data set, one model column per grid column. Nothing is
// copied: every cell is read from the data set when asked (the editing row shows its edit buffer).
// Writing a cell moves the data set to the row, puts it into edit state and sets the field; moving
// to another row posts, as the data set does.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // The field's value as the data set holds it (keys, not pick-list texts).
        ValueRole = Qt::UserRole + 1,
        // The column's whole title, levels separated by '|'.
        TitleRole,
        // True for a cell of a link column (or styled as a link) that shows a text.
        LinkRole,
    };

    explicit DataSetModel(DBGridColumns* columns, QObject* parent = nullptr);

    // How a cell is drawn beyond its text: bold, and a font and background colour (invalid: the
    // view's own); a fixed text for a column without a field (action columns). A window's handler
    // fills it per row and column (summary rows of reports, links); Link makes the cell a link as a
    // link column's cells are.
    struct CellStyle {
        bool Bold = false;
        QColor Foreground{};
        QColor Background{};
        QString Text{};
        bool Link = false;
    };
    using CellStyler = std::function<void(int row, int column, CellStyle& style)>;
    void setCellStyler(CellStyler styler);

    DBGridColumns* columns() const { return m_columns; }
    db::DataSource* dataSource() const { return m_source; }
    // Binds to the source's current data set (call again after the source got another one).
    void setDataSource(db::DataSource* source);
    db::ClientDataSet* dataSet() const { return m_dataSet; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // Whether a cell of the column may be written: an active data set, a grid and a column that are
    // not read-only, and a bound field that is not read-only.
    bool canModify(int column) const;

    db::Field* field(int column) const;
    // The text a cell shows: pick-list text, or the value in the column's display format.
    QString displayText(int row, int column) const;
    // Whether the cell is drawn and answered as a link (see LinkRole).
    bool isLinkCell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A write failed with a message for the user (a silent veto sends nothing).
    void errorRaised(const QString& message);

private:
    void bind();
    void reset();
    void resolveFields();
    void onRowChanged(int row);
    void onColumnChanged(int column);
    int fieldIndex(int column) const;
    bool isChecked(const DBGridColumn& column, const QVariant& value, const db::Field& field) const;

    DBGridColumns* m_columns;
    QPointer<db::DataSource> m_source;
    QPointer<db::ClientDataSet> m_dataSet;
    std::vector<int> m_fieldIndex; // per column; -1 when unbound
    int m_rows = 0;                // as the views last learnt it
    bool m_readOnly = false;
    QMetaObject::Connection m_connections[3];
    CellStyler m_styler;
};

} // namespace grid
