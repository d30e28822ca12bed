#pragma once

#include <QWidget>

namespace grid {

class DBGrid;

// The footer rows under a data grid's rows, cell for cell under the grid's columns (frozen ones
// included), following the grid when it scrolls sideways.
class DBGridFooterView : public QWidget {
    Q_OBJECT
public:
    explicit DBGridFooterView(DBGrid* grid);

    int rowHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DBGrid* m_grid;
};

} // namespace grid
