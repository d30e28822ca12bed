#pragma once

#include <QFrame>
#include <QString>

class QPushButton;
class QSplitter;
class QTreeWidget;

namespace db {
class Connection;
}

// The left side of the tree-grid windows (pnlTree): the tree tvTree, 212 wide, and under it the
// button that adds a class (hidden until a window gives it a caption). For a class tree it loads
// the entries of one dictionary sort under a root node and reports which class is selected; the
// class tree reloads whenever an entry of its sort has been saved (DictChangeNotifier).
class TTreePanel : public QFrame {
    Q_OBJECT
public:
    explicit TTreePanel(QWidget* parent = nullptr);

    // Puts the panel, a splitter and `content` where `content` stood in its parent's layout.
    static TTreePanel* InstallBeside(QWidget* content);

    QTreeWidget* tvTree = nullptr;
    QPushButton* btnNewClass = nullptr;
    QSplitter* Splitter = nullptr; // set by InstallBeside

    // Shows the add button with this caption.
    void SetNewClassCaption(const QString& caption);

    // A root captioned rootCaption and one child per entry of the sort; the root is selected.
    void LoadDictClasses(db::Connection& conn, int compId, const QString& sortName,
                         const QString& rootCaption);
    // Reloads the class tree without reporting a selection: the node with the caption selected
    // before is selected again (the first one of that caption), else the root.
    void RefreshDictClasses(db::Connection& conn, int compId);
    // Releases the records the nodes carry.
    void FreeNodes();

    // The selected child's text; empty for the root or no selection.
    QString SelectedClass() const;
    // Whether the selected class's dictionary entry is disabled.
    bool SelectedClassDisabled() const;
    // Selects the first node with this caption; false when there is none.
    bool SelectCaption(const QString& caption);

    const QString& SortName() const { return sortName_; }

signals:
    // The selection changed to a child (its class) or to the root (empty).
    void classSelected(const QString& className);
    // The class tree reloaded after its sort changed; the selection stayed where it could.
    void classesChanged();

private:
    void emitSelection();
    void OnDictChanged(const QString& sortName);

    QString sortName_;
    QString rootCaption_;
};
