#include "DBGridDelegate.h"

#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "DateBox.h"
#include "Field.h"
#include "NumberText.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace grid {

namespace {

// The value the editor was opened with, to tell an untouched editor from a changed one.
constexpr char kOriginal[] = "vtOriginal";
// A number column's editor: the field's type and the column's caption, for its refusals.
constexpr char kNumberType[] = "vtNumberType";
constexpr char kCaption[] = "vtCaption";

// The words refusing what a number column's editor holds ("【金额】请输入数字"); empty when the field
// takes it, the text is untouched or cleared, or the editor is no number column's.
QString numberRefusal(const QLineEdit* line) {
    const QVariant type = line->property(kNumberType);
    if (!type.isValid() || line->text() == line->property(kOriginal).toString() ||
        line->text().trimmed().isEmpty())
        return {};
    const QString words = db::NumberRefusal(line->text(), db::FieldNumberRule(db::FieldType(type.toInt())));
    return words.isEmpty() ? words
                           : QStringLiteral("【%1】%2").arg(line->property(kCaption).toString(), words);
}

// The words refusing what a cell editor holds: a number or a date its field cannot take.
QString cellRefusal(const QWidget* editor) {
    if (!editor)
        return {};
    if (auto* box = qobject_cast<const dbctrls::DateBox*>(editor)) {
        const QString words = box->problem();
        return words.isEmpty() ? words
                               : QStringLiteral("【%1】%2").arg(editor->property(kCaption).toString(), words);
    }
    if (auto* line = qobject_cast<const QLineEdit*>(editor))
        return numberRefusal(line);
    return {};
}

// The column's name in a refusal: its caption, else the field's label.
QString caption(const DBGridColumn& col, const db::Field& f) {
    const QString caption = col.fieldCaption();
    return caption.isEmpty() ? f.displayLabel() : caption;
}

} // namespace

DBGridDelegate::DBGridDelegate(DataSetModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

bool DBGridDelegate::isCheckColumn(const QModelIndex& index) const {
    const DBGridColumn* col = m_model->columns()->at(index.column());
    return col && col->checkBoxes();
}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = makeEditor(parent, index);
    if (editor)
        m_editors.push_back(editor);
    Q_UNUSED(option);
    return editor;
}

QWidget* DBGridDelegate::makeEditor(QWidget* parent, const QModelIndex& index) const {
    const DBGridColumn* col = m_model->columns()->at(index.column());
    const db::Field* f = m_model->field(index.column());
    if (!col || !f || col->checkBoxes())
        return nullptr;
    if (col->hasPickList()) {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        for (int i = 0; i < col->pickList().size(); ++i)
            combo->addItem(col->pickList()[i], col->isKeyList() ? QVariant(col->keyList().value(i))
                                                                : QVariant(col->pickList()[i]));
        // Without keys the field takes any text; with keys only what the list offers.
        combo->setEditable(!col->isKeyList());
        return combo;
    }
    if (f->isDateTime()) {
        auto* box = new dbctrls::DateBox(parent, f->dataType() == db::FieldType::Date
                                                     ? dbctrls::DateBox::Kind::Date
                                                     : dbctrls::DateBox::Kind::DateTime);
        box->setFrame(false);
        // The grid reports a refusal in words naming the column; the box shows none of its own.
        box->setShowsRefusal(false);
        box->setProperty(kCaption, caption(*col, *f));
        return box;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(col->alignment() | Qt::AlignVCenter);
    if (f->dataType() == db::FieldType::String && f->size() > 0)
        edit->setMaxLength(f->size());
    if (f->isFloat() || f->isInteger()) {
        edit->setProperty(kNumberType, int(f->dataType()));
        edit->setProperty(kCaption, caption(*col, *f));
    }
    return edit;
}

void DBGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A date box is never narrower than its whole text and its calendar button, however narrow the
    // column.
    if (auto* box = qobject_cast<dbctrls::DateBox*>(editor); box && box->width() < box->sizeHint().width())
        box->resize(box->sizeHint().width(), box->height());
}

void DBGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    m_editors.removeAll(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DBGridDelegate::closeEditors(bool commit) {
    m_editors.removeAll(nullptr);
    const QVector<QPointer<QWidget>> open = m_editors;
    for (const QPointer<QWidget>& editor : open) {
        if (!editor)
            continue;
        if (commit)
            emit commitData(editor);
        // The view gives the editor back through destroyEditor.
        if (editor)
            emit closeEditor(editor, commit ? NoHint : RevertModelCache);
    }
}

QWidget* DBGridDelegate::refusedEditor(QString* words) const {
    for (const QPointer<QWidget>& editor : m_editors) {
        if (QString refusal = cellRefusal(editor.data()); !refusal.isEmpty()) {
            if (words)
                *words = refusal;
            return editor.data();
        }
    }
    return nullptr;
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString key = db::Field::convert(db::FieldType::String, value).toString();
        const int i = combo->findData(key);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->isEditable())
            combo->setEditText(key);
        else
            combo->setCurrentIndex(-1);
        editor->setProperty(kOriginal, key);
    } else if (auto* box = qobject_cast<dbctrls::DateBox*>(editor)) {
        // A null value shows an empty box.
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        box->setDateTime(dt);
        editor->setProperty(kOriginal, box->dateTime());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
        editor->setProperty(kOriginal, line->text());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    const QVariant original = editor->property(kOriginal);
    QVariant value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable())
            value = combo->currentText();
        else if (combo->currentIndex() >= 0)
            value = combo->currentData();
        else
            return;
        if (value.toString() == original.toString())
            return;
    } else if (auto* box = qobject_cast<dbctrls::DateBox*>(editor)) {
        // A text that is no date is refused in words; the field keeps its value.
        if (!box->commit()) {
            emit m_model->errorRaised(cellRefusal(box));
            return;
        }
        const QDateTime dt = box->dateTime();
        const QDateTime was = original.toDateTime();
        if (dt.isValid() == was.isValid() && (!dt.isValid() || dt == was))
            return;
        if (dt.isValid())
            value = box->kind() == dbctrls::DateBox::Kind::Date ? QVariant(dt.date()) : QVariant(dt);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->text() == original.toString())
            return;
        if (const QString words = cellRefusal(line); !words.isEmpty()) {
            emit m_model->errorRaised(words); // the cell keeps its value
            return;
        }
        value = line->text();
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

QRect DBGridDelegate::checkRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    if (index.data(DataSetModel::LinkRole).toBool()) {
        // A link stays blue on white, also in the highlighted row.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = QBrush(Qt::white);
        opt.palette.setColor(QPalette::Text, QColor(Qt::blue));
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    if (!isCheckColumn(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The cell's background and selection without the default left-hand check mark.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionViewItem check = option;
    check.rect = checkRect(option, widget);
    check.state &= ~QStyle::State_HasFocus;
    check.state |=
        index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    if (!(index.flags() & Qt::ItemIsEditable))
        check.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

bool DBGridDelegate::eventFilter(QObject* object, QEvent* event) {
    // A click elsewhere or another window taking the focus (the refusal itself among them) leaves a
    // refused text in its open cell, to be mended when the focus comes back; a click on the grid
    // itself is refused in words there.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
             reason == Qt::MouseFocusReason) &&
            !cellRefusal(qobject_cast<QWidget*>(object)).isEmpty())
            return false;
    }
    // A key that leaves the cell (Tab, Enter, a move to another row) on a number the column cannot take
    // refuses it and leaves the editor open on the text, to be mended.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* line = qobject_cast<QLineEdit*>(object);
        static constexpr int kLeaving[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                                           Qt::Key_Up,  Qt::Key_Down,    Qt::Key_PageUp, Qt::Key_PageDown};
        if (line && std::find(std::begin(kLeaving), std::end(kLeaving), key) != std::end(kLeaving)) {
            if (const QString words = cellRefusal(line); !words.isEmpty()) {
                emit m_model->errorRaised(words);
                line->selectAll();
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool DBGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (!isCheckColumn(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsEditable))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress) {
        // Swallowed: a press selects through the view, the release toggles.
        return event->type() == QEvent::MouseButtonDblClick;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace grid

#include "moc_DBGridDelegate.cpp"
