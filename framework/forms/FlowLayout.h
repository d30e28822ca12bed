#pragma once

#include <QLayout>
#include <QList>

// A row of controls that wraps onto further rows when the width runs out, as a condition bar does:
// each control keeps its preferred width as long as it fits on a row; the width a row has to spare
// goes to its items with a stretch (a stretch at the end keeps the row to the left); a control
// wider than a whole row gets the row, down to its minimum width. The layout's height follows its
// width (heightForWidth), so the layouts around it make room for every row.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Puts a widget at index (at the end when index is negative or beyond the end), as a box layout
    // does.
    void insertWidget(int index, QWidget* widget, int stretch = 0);
    // An empty item that takes the row's spare width in proportion to stretch.
    void addStretch(int stretch = 1);
    // The space between two rows.
    void setRowSpacing(int spacing);
    int rowSpacing() const { return rowSpacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
    };
    // Lays the items out in rect (only measures unless apply); returns the height used, margins
    // included.
    int Arrange(const QRect& rect, bool apply) const;
    int HorizontalSpacing() const;

    QList<Entry> entries_;
    int rowSpacing_ = 4;
};
