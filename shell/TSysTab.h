#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;
class TSkinImage;

// The tabs of the docked function windows, in the main window's title bar. Each tab is a panel of
// skin images (edges, centre, caption, close image); clicking a tab shows its window and hides the
// others, the close image asks the window to close. The home console's tab never closes.
// Tabs that do not fit the bar stay reachable: two arrows at the bar's right end and the mouse wheel
// over the bar scroll the row by a tab, Ctrl+Tab and Ctrl+PgDn (Ctrl+Shift+Tab and Ctrl+PgUp) activate
// the next (previous) tab in a ring, and the current tab is always scrolled into view.
class TSysTab : public QObject {
    Q_OBJECT
public:
    static constexpr int kHomeConsoleID = 10007;
    static constexpr int kFirstTabLeft = 59;
    static constexpr int kTabHeight = 27;
    static constexpr int kArrowWidth = 18;

    struct Entry {
        QString Caption;
        int ID = 0;
        bool Active = false;
        QWidget* Form = nullptr;
        QFrame* Panel = nullptr;
    };

    explicit TSysTab(QWidget* hostPanel);
    ~TSysTab() override;

    void SetDockPanel(QWidget* panel) { dockPanel_ = panel; }
    QWidget* DockPanel() const { return dockPanel_; }

    // Adds a tab after the others and activates it.
    void AddTab(const QString& caption, int id, QWidget* form);
    // Activates the tab of a docked window; nothing for a window without a tab.
    void ActivateForm(QWidget* form);
    // Activates the tab at that position (a click on it).
    void Activate(int index);
    // The close image of the tab at that position was clicked; false when the tab stays.
    bool CloseTab(int index);
    // Activates the tab `step` places to the right (left when negative), round the ring.
    void ActivateNext(int step);
    // Scrolls the row by `step` tabs (left when negative), as far as there is more to show.
    void Scroll(int step);
    // Position of the first tab shown at the left of the row.
    int FirstShown() const { return first_; }
    // Whether the tab at that position is shown whole inside the bar.
    bool IsShown(int index) const;
    QToolButton* ScrollLeftButton() const { return btnLeft_; }
    QToolButton* ScrollRightButton() const { return btnRight_; }

    const std::vector<Entry>& Tabs() const { return tabs_; }
    // Position of the current tab, -1 when none.
    int CurrentIndex() const;
    QWidget* CurrentForm() const;
    int IndexOfForm(const QWidget* form) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetLook(Entry& entry, bool active);
    void SetEdges(const Entry& entry, const QString& left, const QString& centre, const QString& right);
    void Relayout();
    // The right end of the room for tabs: the bar's width less the arrows while they are needed.
    int TabsRight(bool arrows) const;
    // Whether the tabs are wider than the bar, so that the arrows show.
    bool NeedsArrows() const;
    // Moves the first shown tab so that the tab at that position is shown whole.
    void ScrollIntoView(int index);
    // Drops the tab of a window that went away by itself.
    void FormDestroyed(QObject* form);
    int IndexOfPanel(const QObject* piece) const;

    QWidget* hostPanel_;
    QWidget* dockPanel_ = nullptr;
    std::vector<Entry> tabs_;
    QFrame* current_ = nullptr; // panel of the current tab
    QToolButton* btnLeft_ = nullptr;
    QToolButton* btnRight_ = nullptr;
    int first_ = 0; // tabs left of it are scrolled out of the bar
};
