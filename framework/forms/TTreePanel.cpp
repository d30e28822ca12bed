/*
 * Holds a one-column tree and a hidden add button, and can be placed beside a content widget
 * inside a horizontal splitter. LoadDictClasses remembers the sort and root caption, which
 * RefreshDictClasses reuses. OnDictChanged, fed by DictChangeNotifier, reloads only the tree whose
 * sort changed and then emits classesChanged. Selection changes reach callers as classSelected,
 * holding the child's text, or empty for the root.
 */
#include "TTreePanel.h"

#include "AssemblyUtils.h"
#include "DataFillers.h"
#include "DictChangeNotifier.h"
#include "DictUtils.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

TTreePanel::TTreePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    tvTree = new QTreeWidget(this);
    tvTree->setObjectName(QStringLiteral("tvTree"));
    tvTree->setHeaderHidden(true);
    tvTree->setColumnCount(1);
    layout->addWidget(tvTree, 1);
    btnNewClass = new QPushButton(this);
    btnNewClass->setObjectName(QStringLiteral("btnNewClass"));
    btnNewClass->setVisible(false);
    layout->addWidget(btnNewClass);
    setMinimumWidth(120);
    resize(212, height());
    // Every change of the current node emits classSelected, whether the user makes it or
    // SelectCaption does, unless tvTree's signals are blocked.
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] { emitSelection(); });
    connect(&DictChangeNotifier::Instance(), &DictChangeNotifier::changed, this, &TTreePanel::OnDictChanged);
}

void TTreePanel::OnDictChanged(const QString& sortName) {
    // An empty sortName_ means no class tree was loaded, so no change applies to this panel.
    if (sortName_.isEmpty() || sortName != sortName_)
        return;
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    RefreshDictClasses(*conn, GetCompID());
    emit classesChanged();
}

TTreePanel* TTreePanel::InstallBeside(QWidget* content) {
    QWidget* parent = content->parentWidget();
    auto* layout = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    // The content's slot and stretch are read before it leaves the layout. Example: content at
    // index 2 with stretch 3 puts the splitter at index 2 with stretch 3.
    const int index = layout ? layout->indexOf(content) : -1;
    int stretch = 1;
    if (layout && index >= 0) {
        stretch = layout->stretch(index);
        layout->removeWidget(content);
    }
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setChildrenCollapsible(false);
    auto* panel = new TTreePanel(splitter);
    splitter->addWidget(panel);
    splitter->addWidget(content);
    // The tree keeps its width when the window grows, and the content takes the extra space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({212, 688});
    panel->Splitter = splitter;
    // Without a box layout the splitter only becomes a child of the parent and is not placed by
    // any layout.
    if (layout) {
        if (index >= 0)
            layout->insertWidget(index, splitter, stretch);
        else
            layout->addWidget(splitter, 1);
    }
    return panel;
}

void TTreePanel::SetNewClassCaption(const QString& caption) {
    btnNewClass->setText(caption);
    btnNewClass->setVisible(!caption.isEmpty());
}

void TTreePanel::LoadDictClasses(db::Connection& conn, int compId, const QString& sortName,
                                 const QString& rootCaption) {
    sortName_ = sortName;
    rootCaption_ = rootCaption;
    FreeNodes();
    tvTree->clear();
    LoadDictTree(tvTree, conn, compId, sortName, rootCaption);
}

void TTreePanel::RefreshDictClasses(db::Connection& conn, int compId) {
    const QTreeWidgetItem* current = tvTree->currentItem();
    const QString remembered = current ? current->text(0) : QString();
    // blockSignals returns the earlier state, and that state is restored afterwards, so blocking
    // set by a caller survives. While signals are blocked, neither the reload nor the reselection
    // emits classSelected.
    const bool blocked = tvTree->blockSignals(true);
    // Updates stay off during the clear and refill, so no half-built tree is painted.
    setUpdatesEnabled(false);
    FreeNodes();
    tvTree->clear();
    LoadDictTree(tvTree, conn, compId, sortName_, rootCaption_);
    // With no current node before the reload, the selection is left as LoadDictTree leaves it.
    if (!remembered.isEmpty())
        SelectCaption(remembered);
    tvTree->blockSignals(blocked);
    setUpdatesEnabled(true);
    update();
}

void TTreePanel::FreeNodes() {
    FreeDictTree(tvTree);
}

QString TTreePanel::SelectedClass() const {
    const QTreeWidgetItem* node = tvTree->currentItem();
    // Only the root has no parent, so the root and an empty selection both count as no class.
    if (!node || !node->parent())
        return {};
    return node->text(0);
}

bool TTreePanel::SelectedClassDisabled() const {
    const QTreeWidgetItem* node = tvTree->currentItem();
    if (!node || !node->parent())
        return false;
    const std::optional<TDictData> data = DictDataOf(node);
    // Only the exact text "Y" counts as disabled; a node without dictionary data counts as
    // enabled.
    return data && data->Disabled == QLatin1String("Y");
}

bool TTreePanel::SelectCaption(const QString& caption) {
    const QList<QTreeWidgetItem*> found =
        tvTree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive, 0);
    if (found.isEmpty())
        return false;
    tvTree->setCurrentItem(found.first());
    return true;
}

void TTreePanel::emitSelection() {
    emit classSelected(SelectedClass());
}

#include "moc_TTreePanel.cpp"
