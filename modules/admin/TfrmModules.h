#pragma once

#include <QFrame>
#include <QWidget>
#include <vector>

class QLabel;
class QStackedWidget;
class TvtWebBrowser;

// The home console (function 10007), the first tab after login: a left bar of seven groups; the
// group "美容管理" shows the HTML menu page menu/main_1.html, whose "MDID:" links open functions,
// the others show tiles that each open one function of any module. Every open goes through the
// right check (OpenFunctionWithRight), so the shell's refusals apply. A plain window: it takes no
// rights and no parameters.
class TfrmModules : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        const char* caption;
        int functionId;
        const char* icon;
    };
    struct Group {
        const char* entry; // the left bar's caption
        const char* page;  // the page's name
        std::vector<Tile> tiles;
    };
    // The left bar's groups, top to bottom; the second one is the HTML menu.
    static const std::vector<Group>& Groups();
    static constexpr int kMenuGroup = 1;

    explicit TfrmModules(QWidget* owner = nullptr);

    // Makes a group of the left bar current and shows its page; nothing for the current one.
    void SelectGroup(int index);
    int SelectedGroup() const { return selected_; }
    // Opens a function (a tile's or a link's) unless the ID is -1.
    void OpenFunction(int functionId);
    // The click areas of a group's tiles, in reading order (each carries its function as "Tag").
    std::vector<QWidget*> TileAreas(int group) const;
    QWidget* GroupEntry(int index) const { return entries_[size_t(index)]; }
    TvtWebBrowser* Browser = nullptr;
    // The page file the browser shows.
    static QString MenuPagePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* MakeTilePage(int group);
    void LayoutTiles();
    void PaintEntry(int index, bool selected);

    QStackedWidget* pages_ = nullptr;
    std::vector<QFrame*> entries_;
    std::vector<QWidget*> tilePanels_;         // per group; none for the menu page
    std::vector<std::vector<QFrame*>> tiles_;  // per group
    std::vector<std::vector<QWidget*>> areas_; // per group
    int selected_ = -1;
};
