#pragma once

#include <QStyledItemDelegate>

namespace grid {

class DataSetModel;

// In-place editors of a data grid: a line edit for texts and numbers, a drop-down for pick-list
// columns, a date or date-time edit for date fields; check-box columns toggle with a click or the
// space key and have no editor. An editor whose value was left unchanged writes nothing, so that
// merely passing through a cell does not put the data set into edit state.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DBGridDelegate(DataSetModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // Cell editors created and not yet given back.
    int openEditors() const { return m_openEditors; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const;
    bool isCheckColumn(const QModelIndex& index) const;
    static QRect checkRect(const QStyleOptionViewItem& option, const QWidget* widget);

    DataSetModel* m_model;
    mutable int m_openEditors = 0;
};

} // namespace grid
