#pragma once

#include <QComboBox>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A drop-down list bound to a field. Items carry their value as item data (as FillCombo fills them);
// an item without data stands for its own text. Choosing an item writes its value into the field;
// the field's value selects the item with that value. A value no item has (a source the record was
// given rather than picked from the list) is still shown: an editable combo box shows it as its text,
// a drop-down list of texts shows it where the chosen item would stand, without an item of its own and
// without writing anything until the clerk chooses. A list whose items name other values (keys)
// cannot name a value it lacks and shows nothing. What is typed into an editable box is held and
// written when the typing is done, as a bound edit's (DBEdit): on Enter, when the focus leaves the box
// and before the data set posts, saves or moves; a typed text that names an item stands for its value.
class DBComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool holdsTyping READ holdsTyping)
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

    // Adds an item whose display text differs from the value the field holds.
    void addValueItem(const QString& text, const QVariant& value);
    // The value of an item: its data, or its text when it has none.
    QVariant itemValue(int index) const;
    // The index of the item with this value (compared as text); -1 when none.
    int findValue(const QVariant& value) const;
    // Shows the field again (after the items were filled).
    void readField();
    // What the box shows: the chosen item's text, the edited text, or the field's value that no item
    // has (see above); empty when it shows nothing.
    QString shownText() const;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // Read-only in effect: own flag, read-only field or closed data set.
    bool effectiveReadOnly() const;

    void showPopup() override;

    // True while an editable box holds typing that its field has not taken yet.
    bool holdsTyping() const;
    // Writes the typing the box holds into its field; nothing when it holds none.
    void writeTyping();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void initStyleOption(QStyleOptionComboBox* option) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateReadOnly();
    // The field's value when no item has it and the items stand for their own texts; else empty.
    QString valueOutsideItems() const;
    void itemChosen(int index);
    void textWasEdited();

    FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_reading = false;
};

} // namespace dbctrls
