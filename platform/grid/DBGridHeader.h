#pragma once

#include <QHeaderView>

namespace grid {

// The title row of a data grid. A title "A|B" puts B under a cell A that spans the neighbouring
// columns whose titles begin with the same "A|"; the row grows to the deepest title.
class DBGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DBGridHeader(QWidget* parent = nullptr);

    int levelCount() const { return m_levels; }
    void setLevelCount(int levels);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QStringList levelsOf(int logicalIndex) const;
    // The visible neighbours of a section sharing its title down to `level`, as a viewport span.
    QRect spanRect(int section, const QStringList& levels, int level, const QRect& rect) const;

    int m_levels = 1;
};

} // namespace grid
