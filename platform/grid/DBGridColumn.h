#pragma once

#include "DBGridFooter.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Field;
}

namespace grid {

class DBGridColumns;

// One column of a data grid, bound to a field of the grid's data set by name. Setting a property
// tells the collection, so that the grid shows the change.
class DBGridColumn {
public:
    explicit DBGridColumn(DBGridColumns* collection, const QString& fieldName = {});

    DBGridColumns* collection() const { return m_collection; }
    int index() const;

    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // The bound field of the grid's data set; none while the data set is closed or lacks it.
    db::Field* field() const;

    // The title with its levels separated by '|' ("Amount|Paid" stands under a shared "Amount"
    // cell); without an own title, the field's display label.
    QString title() const;
    const QString& ownTitle() const { return m_title; }
    void setTitle(const QString& title);
    QStringList titleLevels() const;
    // The lowest level of the title: the column's own caption.
    QString titleCaption() const;
    // The name of the column's field as the clerk reads it, wherever a field is named by itself (the
    // query dialog's fields, the column chooser's design titles): the column's title as the grid shows
    // it, its levels in one line ("办卡|实收金额" reads "办卡实收金额"), which is the field's display
    // label unless the window titled the column; empty without a field.
    QString fieldCaption() const;
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);

    int width() const { return m_width; }
    void setWidth(int pixels);
    // A text the column shows whole however narrow its width (a whole bill or telephone number): the
    // grid shows the column at least as wide as the text needs. Empty, the default, asks for nothing.
    const QString& wholeText() const { return m_wholeText; }
    void setWholeText(const QString& text);
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // Leading columns up to the grid's frozen column count stay put while the grid scrolls sideways.
    bool isFrozen() const;

    // Own alignment, or by field type: numbers right, check boxes centred, the rest left.
    Qt::Alignment alignment() const;
    Qt::Alignment alignmentFor(const db::Field* field) const;
    void setAlignment(Qt::Alignment alignment);

    // Own display format, or the field's.
    QString displayFormat() const;
    QString displayFormatFor(const db::Field* field) const;
    const QString& ownDisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);

    // Pick list: the texts offered. With a key list (same length) the field holds the keys and the
    // grid shows the matching texts; without one the field holds the chosen text.
    const QStringList& pickList() const { return m_pickList; }
    const QStringList& keyList() const { return m_keyList; }
    void setPickList(const QStringList& items, const QStringList& keys = {});
    bool hasPickList() const { return !m_pickList.isEmpty(); }
    bool isKeyList() const { return !m_keyList.isEmpty(); }
    // The text shown for a key; the key itself when the key list does not hold it.
    QString pickText(const QVariant& key) const;

    // Check boxes: the field holds the checked or the unchecked value.
    bool checkBoxes() const { return m_checkBoxes; }
    void setCheckBoxes(bool on, const QVariant& checked = QStringLiteral("Y"),
                       const QVariant& unchecked = QStringLiteral("N"));
    const QVariant& checkedValue() const { return m_checked; }
    const QVariant& uncheckedValue() const { return m_unchecked; }

    // Footer cells, one per footer row of the grid.
    DBGridFooter footer(int row = 0) const;
    void setFooter(const DBGridFooter& footer, int row = 0);

    // A link column: its cells open something when clicked. The grid draws a cell that shows a text
    // in blue on white, also in the highlighted row, and shows the hand pointer over it; the window
    // answers the click.
    bool isLink() const { return m_link || m_action; }
    void setLink(bool on);
    // An action column: its cells name a command the window runs on the row (操作, 收款, 停用...),
    // whatever field it is bound to, not the row's data. It is drawn as a link; exports leave it out.
    bool isAction() const { return m_action; }
    void setAction(bool on);

    // A free number; -1 keeps the column out of the query dialog, the column chooser's changes and
    // field-error focusing.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Built from the data set's fields because the grid has no designed columns.
    bool isAutomatic() const { return m_automatic; }

private:
    friend class DBGridColumns;
    void changed();

    DBGridColumns* m_collection;
    QString m_fieldName;
    QString m_title;
    Qt::Alignment m_titleAlignment = Qt::AlignCenter;
    int m_width = 64;
    QString m_wholeText;
    bool m_visible = true;
    bool m_readOnly = false;
    Qt::Alignment m_alignment = {};
    QString m_displayFormat;
    QStringList m_pickList;
    QStringList m_keyList;
    bool m_checkBoxes = false;
    bool m_link = false;
    bool m_action = false;
    QVariant m_checked;
    QVariant m_unchecked;
    QVector<DBGridFooter> m_footers;
    int m_tag = 0;
    bool m_automatic = false;
};

} // namespace grid
