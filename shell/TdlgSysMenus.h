#pragma once

#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

// The drop-down system menu under the logo: thirteen group rows on the left and the current
// group's items in three columns. Hovering a group makes it current; items have no action. The
// menu closes and frees itself when it loses activation.
class TdlgSysMenus : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGroupCount = 13;
    static constexpr int kItemsPerColumn = 16;

    explicit TdlgSysMenus(QWidget* parent = nullptr);

    static QString GroupCaption(int group);
    // The items of a group, in order; only group 5 has any.
    static QStringList GroupItems(int group);

    int CurrentGroup() const { return current_; }
    // Makes a group current and refills the item columns.
    void SetCurrentGroup(int group);
    // The item rows shown, by column.
    QStringList ColumnItems(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintGroup(int group, bool current);
    void FillItems();

    std::vector<QLabel*> groups_;
    std::vector<QVBoxLayout*> columns_;
    std::vector<QLabel*> items_;
    int current_ = 5;
};
