#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QVector>

namespace grid {

class DataSetModel;

// In-place editors of a data grid: a line edit for texts and numbers, a drop-down for pick-list
// columns, a date box (dbctrls::DateBox) for date and date-time fields, at least as wide as its whole
// text, whose refusal of a text that is no date reaches the grid's error report in words naming the
// column ("【入库日期】“2027-02-30”不是有效的日期…"), as a number's does; check-box columns toggle with a
// click or the space key and have no editor. An editor whose value was left unchanged writes nothing, so that
// merely passing through a cell does not put the data set into edit state. Each view of a grid has
// a delegate of its own: an editor's signals reach only the view it belongs to. A number column's
// editor reads what is typed as a clerk writes it; a text the field cannot take is refused in words
// naming the column ("【金额】请输入数字") through the model's errorRaised, and writes nothing: on Tab or
// Enter the editor stays open on it.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DBGridDelegate(DataSetModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // Cell editors created and not yet given back.
    int openEditors() const { return int(m_editors.size()); }
    // Writes what the open editors hold into the model (an unchanged editor writes nothing) and
    // closes them; with `commit` false they close without writing.
    void closeEditors(bool commit);
    // The open editor holding a text its field cannot take (a number or a date), with the words
    // refusing it; null when every open editor holds a value its field takes.
    QWidget* refusedEditor(QString* words = nullptr) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const;
    bool isCheckColumn(const QModelIndex& index) const;
    static QRect checkRect(const QStyleOptionViewItem& option, const QWidget* widget);

    DataSetModel* m_model;
    mutable QVector<QPointer<QWidget>> m_editors;
};

} // namespace grid
