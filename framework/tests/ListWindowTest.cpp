// List windows end to end over a small table, on every engine: the empty first query, the query
// dialog's condition, the search box and the period filter, the card editor, the export to .xls,
// the print of the rows, the list-plus-editor window and the stored column scheme.
#include "ColumnSchemeFile.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "ExportExcelUtils.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "PdfText.h"
#include "PeriodPresets.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ReportEngine.h"
#include "SearchCondition.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdlgQueryCondition.h"
#include "TdmlSampleItem.h"
#include "TestDatabase.h"
#include "TfrmBaseBDOGrid.h"
#include "TfrmBaseCardEdit.h"
#include "TfrmBaseCardGrid.h"
#include "TfrmBaseDialog.h"
#include "TfrmBaseGridEdit.h"
#include "XlrdProbe.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Every right a list window reads: insert, edit, delete, print and export.
const QString kListWindowAllRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
// The columns the list reads. RunListQuery appends WHERE and ORDER BY to this text.
const QString kSelect =
    QStringLiteral("SELECT CompID, ItemID, ItemName, Kind, Active, StartDate, Price, Memo, "
                   "Creator, CreateTime, Updater, UpdateTime FROM SampleItem");

// Designs the list's columns, as every list window does.
void DesignColumns(grid::DBGrid* grid) {
    // Four columns in design order: ItemID, ItemName, Price, CreateTime. The print and export
    // checks expect this order, and a stored scheme falls back to it.
    grid::DBGridColumns* cols = grid->columns();
    cols->add(QStringLiteral("ItemID"), QStringLiteral("编号"), 80);
    cols->add(QStringLiteral("ItemName"), QStringLiteral("名称"), 160);
    cols->add(QStringLiteral("Price"), QStringLiteral("单价"), 80);
    cols->add(QStringLiteral("CreateTime"), QStringLiteral("建立时间"), 140);
}

// Builds and opens the list's statement: mode 0 with the quick filters, other modes with the query
// dialog's condition.
void RunListQuery(TdmlSampleItem* dml, int mode, const QueryCondition& condition, const TPeriodBox* period,
                  const TSearchEdit* search) {
    // Company 7's rows are always the base. Any non-zero mode ANDs the query dialog's condition
    // onto it. Mode 0 adds a period bound only for a valid date and the search clause only for
    // non-empty text, and the later binds check hasParam, so every placeholder added gets a value.
    QString where = QStringLiteral("CompID = :CompID");
    db::Dialect dialect = dml->Connection->dialect();
    if (mode != 0) {
        where = condition.AndTo(where);
    } else {
        if (period && period->From().isValid())
            where += QStringLiteral(" AND CreateTime >= :DateFrom");
        if (period && period->To().isValid())
            where += QStringLiteral(" AND CreateTime <= :DateTo");
        if (search && !search->SearchText().isEmpty())
            where += QStringLiteral(" AND ") +
                     SearchCondition(dialect, {QStringLiteral("ItemID"), QStringLiteral("ItemName")},
                                     QStringLiteral("Search"));
    }
    // The client data set is closed before the statement changes and reopened once everything is
    // bound.
    dml->qryClientData->close();
    db::Query& q = dml->qryData();
    q.setSql(kSelect + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ItemID"));
    q.bind(QStringLiteral("CompID"), dml->GetCompID());
    if (mode != 0) {
        condition.BindTo(q);
    } else {
        if (q.hasParam(QStringLiteral("DateFrom")))
            q.bind(QStringLiteral("DateFrom"), PeriodPresets::StartOf(period->From()));
        if (q.hasParam(QStringLiteral("DateTo")))
            q.bind(QStringLiteral("DateTo"), PeriodPresets::EndOf(period->To()));
        if (q.hasParam(QStringLiteral("Search")))
            q.bind(QStringLiteral("Search"), SearchPattern(search->SearchText()));
    }
    dml->qryClientData->open();
}

// A card list over SampleItem with a period filter and a search box; the modal steps are answered
// by the test.
class TfrmSampleList : public TfrmBaseCardGrid {
public:
    // A card list with a footer, a period box pinned to a fixed day, and a search box that queries
    // on Enter. ExecDialog, AskExportFile, ShowReport and ShowCardEdit are overridden so each test
    // can answer or record them.
    TfrmSampleList() {
        setObjectName(QStringLiteral("frmSampleList"));
        dml = new TdmlSampleItem(this);
        SetDataModule(dml);
        DesignColumns(grdEdit);
        // One footer row: 合计 under ItemID and the Price sum formatted 0.00. Over the five rows of
        // company 7 that is 12.5 + 20 + 30 + 1.25 + 2 = 65.75.
        grdEdit->setFooterRowCount(1);
        grdEdit->columns()->at(0)->setFooter({grid::FooterKind::Text, QStringLiteral("合计")});
        grdEdit->columns()->at(2)->setFooter({grid::FooterKind::Sum, {}, QStringLiteral("0.00")});
        period = AddPeriodBox(QStringLiteral("建立日期："));
        // Today is fixed at 2024-03-10, so presets such as 本月 and 上月 resolve to the same dates on
        // every run.
        period->Today = [] { return QDate(2024, 3, 10); };
        search = AddSearchBox(QStringLiteral("请输入编号或名称，然后敲回车"));
        // Enter in the search box runs the mode-0 query inside Guarded.
        connect(search, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });
        editor = new TfrmBaseCardEdit(this);
        editor->setWindowTitle(QStringLiteral("样例"));
    }
    void Initialise() override {
        TfrmBaseCardGrid::Initialise();
        // The first query uses the initial condition, 1<>1, so the list opens with no rows.
        Query(1); // opens empty until the query dialog was confirmed
    }
    // Counts only queries that actually ran, so a cancelled query dialog leaves queries unchanged.
    void Query(int mode) override {
        TfrmBaseCardGrid::Query(mode);
        ++queries;
        RunListQuery(dml, mode, GetQueryCondition(), period, search);
    }
    // Without onDialog every dialog counts as rejected.
    int ExecDialog(QDialog* dialog) override { return onDialog ? onDialog(dialog) : QDialog::Rejected; }
    // Records the name the window proposes. The answer is exportChoice, and an empty choice stands
    // for a cancelled save dialog.
    QString AskExportFile(const QString& proposed) override {
        proposedName = proposed;
        return exportChoice;
    }
    // Writes the report to pdfPath instead of showing it, so its text can be read back.
    void ShowReport(report::ReportEngine& engine) override {
        ++reportsShown;
        reportTitle = engine.title();
        ASSERT_TRUE(engine.exportPdf(pdfPath));
    }
    // Records the mode the editor was shown in, then lets the test act in it.
    void ShowCardEdit() override {
        editorModes.push_back(CardEdit->EditMode);
        if (onEditor)
            onEditor(CardEdit);
    }

    // Reads the export button's state directly.
    bool exportEnabled() const { return btnExport->isEnabled(); }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

    TdmlSampleItem* dml = nullptr;
    TPeriodBox* period = nullptr;
    TSearchEdit* search = nullptr;
    TfrmBaseCardEdit* editor = nullptr;
    int queries = 0;
    std::function<int(QDialog*)> onDialog;
    std::function<void(TfrmBaseCardEdit*)> onEditor;
    QString exportChoice;
    QString proposedName;
    QString pdfPath;
    QString reportTitle;
    int reportsShown = 0;
    // One entry per ShowCardEdit call, in call order.
    std::vector<quint8> editorModes;
};

// The list and its editor in one window.
class TfrmSampleGridEdit : public TfrmBaseGridEdit {
public:
    // A window holding both the list and its editor. edtName is put on the editor page to watch
    // its read-only state.
    TfrmSampleGridEdit() {
        setObjectName(QStringLiteral("frmSampleGridEdit"));
        dml = new TdmlSampleItem(this);
        SetDataModule(dml);
        DesignColumns(grdEdit);
        edtName = new QLineEdit(pnlBody);
        edtName->setObjectName(QStringLiteral("edtName"));
    }
    // No period box or search box, so mode 0 filters on the company alone.
    void Query(int mode) override { RunListQuery(dml, mode, GetQueryCondition(), nullptr, nullptr); }
    // Every dialog is accepted, so a query dialog runs with its current condition.
    int ExecDialog(QDialog*) override { return QDialog::Accepted; }
    bool editorShown() const { return EditorShown(); }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }
    void doubleClick() { grdEditDblClick(); }

    TdmlSampleItem* dml = nullptr;
    QLineEdit* edtName = nullptr;
};

class ListWindowTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // The names hold a quote, a percent sign, an underscore with a look-alike (AXB), and a number
    // that starts like 100%. A wildcard or quote that leaked into SQL would change the rows
    // matched. The creation times lie on month and year boundaries. Company 8's I001 must never
    // show.
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        exec(TdmlSampleItem::CreateTableSql());
        const QDateTime feb(QDate(2024, 2, 29), QTime(23, 59, 59));
        const QDateTime march(QDate(2024, 3, 1), QTime(0, 0, 0));
        insert(7, QStringLiteral("I001"), QStringLiteral("O'NEIL 扳手"), 12.5, feb);
        insert(7, QStringLiteral("I002"), QStringLiteral("100% 纯铜"), 20, march);
        insert(7, QStringLiteral("I003"), QStringLiteral("1000 普通"), 30, march);
        insert(7, QStringLiteral("I004"), QStringLiteral("A_B 螺丝"), 1.25,
               QDateTime(QDate(2024, 1, 31), QTime(8, 0)));
        insert(7, QStringLiteral("I005"), QStringLiteral("AXB 螺丝"), 2,
               QDateTime(QDate(2023, 12, 31), QTime(8, 0)));
        insert(8, QStringLiteral("I001"), QStringLiteral("O'NEIL 别家"), 99, feb);
        TAssembly* a = GetAssembly();
        a->Connection = &database->conn();
        a->CompID = 7;
        a->UserName = QStringLiteral("张三");
    }
    void TearDown() override {
        GetAssembly()->Connection = nullptr;
        GetAssembly()->CompID = 0;
    }
    void exec(const QString& sql) { db::Query(database->conn(), sql).exec(); }
    // Every value is bound as a parameter, so names with quotes need no escaping.
    void insert(int comp, const QString& id, const QString& name, double price, const QDateTime& created) {
        db::Query q(database->conn(),
                    QStringLiteral("INSERT INTO SampleItem (CompID, ItemID, ItemName, Price, "
                                   "CreateTime) VALUES (:C, :I, :N, :P, :T)"));
        q.bind(QStringLiteral("C"), comp).bind(QStringLiteral("I"), id).bind(QStringLiteral("N"), name);
        q.bind(QStringLiteral("P"), price).bind(QStringLiteral("T"), created);
        q.exec();
    }
    // Tag carries the window's id; the column-scheme test gives each window its own id. Rights are
    // set before Initialise, and the window is sized and shown last.
    template <class W>
    void open(W& window, int id, const QString& caption, const QString& rights = kListWindowAllRights) {
        window.setProperty("Tag", id);
        window.setWindowTitle(caption);
        window.SetRightsAndParams(rights, QStringLiteral("{}"));
        window.Initialise();
        window.resize(960, 520);
        window.show();
    }
    // ItemIDs in the data set's row order, which follows ORDER BY ItemID.
    static QStringList ids(const db::ClientDataSet* ds) {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, ds->fieldIndex(QStringLiteral("ItemID"))).toString();
        return out;
    }
    // Sends one key press per character with key code 0 and only the text, as typed input reaches
    // a line edit. The search test expects the shown text in upper case.
    static void typeInto(QWidget* edit, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    static void pressEnter(QWidget* edit) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    MessageRecorder boxes;
    // Holds the export files and the PDF; it is removed with the fixture.
    QTemporaryDir dir;
};

TEST_P(ListWindowTest, OpensEmptyAndQueriesWithTheDialogsBoundCondition) {
    TfrmSampleList list;
    open(list, 99101, QStringLiteral("样例列表"));
    // The condition before any confirmed query is 1<>1, which matches nothing.
    EXPECT_EQ(list.GetQueryCondition().Text(), QStringLiteral("1<>1"));
    ASSERT_TRUE(list.dml->qryClientData->active());
    EXPECT_EQ(list.dml->qryClientData->recordCount(), 0) << "no rows before the first confirmed query";

    // Cancel leaves the list as it was.
    int dialogs = 0;
    // A rejected dialog runs no query, yet the dialog object is kept for the next time.
    list.onDialog = [&](QDialog*) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    const int before = list.queries;
    list.button("btnQuery")->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(list.queries, before);
    ASSERT_NE(list.QueryDialog, nullptr);

    // Confirmed with no condition: every row of the company, nothing of the other one.
    list.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    list.button("btnQuery")->click();
    EXPECT_TRUE(list.GetQueryCondition().IsEmpty());
    EXPECT_EQ(ids(list.dml->qryClientData), (QStringList{"I001", "I002", "I003", "I004", "I005"}));

    // A contains condition with a quote and a percent sign: the value is bound, the rows exact.
    TdlgQueryCondition* dialog = list.QueryDialog;
    // Containment searches on 名称: o'n finds only I001, and 100% finds only I002, not I003's 1000.
    // a_b finds only I004, not AXB. The quoted or-text finds nothing, because it is compared as
    // plain text.
    for (const auto& [typed, expected] :
         std::vector<std::pair<QString, QStringList>>{{QStringLiteral("o'n"), {"I001"}},
                                                      {QStringLiteral("100%"), {"I002"}},
                                                      {QStringLiteral("a_b"), {"I004"}},
                                                      {QStringLiteral("' or ''='"), {}}}) {
        // Rebuilds the condition each time: clear it, pick 名称 and 含有, enter the value, add it,
        // then confirm.
        list.onDialog = [&, typed = typed](QDialog*) {
            dialog->btnDeleteAllClick();
            dialog->cbxFieldName->setCurrentIndex(dialog->cbxFieldName->findText(QStringLiteral("名称")));
            dialog->cbxFieldNameChange();
            dialog->cbxCompare->setCurrentIndex(dialog->cbxCompare->findText(QStringLiteral("含有")));
            dialog->cbxCompareChange();
            dialog->edtSearchValue->setText(typed);
            dialog->btnAddClick();
            return int(QDialog::Accepted);
        };
        list.button("btnQuery")->click();
        // The condition text holds a placeholder, never the typed value.
        EXPECT_FALSE(list.GetQueryCondition().Text().contains(typed)) << "typed text never becomes SQL";
        EXPECT_EQ(ids(list.dml->qryClientData), expected) << typed.toStdString();
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

TEST_P(ListWindowTest, SearchBoxAndPeriodFilterTheRows) {
    TfrmSampleList list;
    open(list, 99102, QStringLiteral("样例列表"));
    EXPECT_TRUE(list.search->PromptShown());

    struct Case {
        QString preset;
        QString typed;
        QStringList expected;
    };
    // i00 matches all five IDs of company 7 and none of company 8. The period cases depend on the
    // pinned 2024-03-10: 今年 excludes I005 from 2023, and 今天 has no rows.
    const std::vector<Case> cases = {
        {QStringLiteral("自定义"), QString(), {"I001", "I002", "I003", "I004", "I005"}},
        {QStringLiteral("自定义"), QStringLiteral("o'neil"), {"I001"}},
        {QStringLiteral("自定义"), QStringLiteral("100%"), {"I002"}},
        {QStringLiteral("自定义"), QStringLiteral("a_b"), {"I004"}},
        {QStringLiteral("自定义"), QStringLiteral("i00"), {"I001", "I002", "I003", "I004", "I005"}},
        {QStringLiteral("自定义"), QStringLiteral("x' OR '1'='1"), {}},
        // today is 2024-03-10: 本月 starts on 1 March at 00:00:00
        {QStringLiteral("本月"), QString(), {"I002", "I003"}},
        // 上月 is the leap February: up to the 29th at 23:59:59
        {QStringLiteral("上月"), QString(), {"I001"}},
        {QStringLiteral("上月"), QStringLiteral("扳手"), {"I001"}},
        {QStringLiteral("今年"), QString(), {"I001", "I002", "I003", "I004"}},
        {QStringLiteral("去年"), QString(), {"I005"}},
        {QStringLiteral("今天"), QString(), {}},
    };
    for (const Case& c : cases) {
        list.period->SetPreset(c.preset);
        list.search->clear();
        typeInto(list.search, c.typed);
        // The search box upper-cases what is typed, and the search still matches the mixed-case
        // names.
        EXPECT_EQ(list.search->text(), c.typed.toUpper());
        pressEnter(list.search);
        EXPECT_EQ(ids(list.dml->qryClientData), c.expected)
            << c.preset.toStdString() << " " << c.typed.toStdString();
    }
    // January's previous month is December of the year before.
    list.period->Today = [] { return QDate(2024, 1, 5); };
    list.period->SetPreset(QStringLiteral("上月"));
    EXPECT_EQ(list.period->From(), QDate(2023, 12, 1));
    list.search->clear();
    pressEnter(list.search);
    EXPECT_EQ(ids(list.dml->qryClientData), (QStringList{"I005"}));
    EXPECT_TRUE(boxes.empty());

    list.grab().save(QStringLiteral("/tmp/list-window.png"));
}

TEST_P(ListWindowTest, ASearchButtonOnTheToolbarsKeyTakesTheKey) {
    // 查询(F5) alone keeps F5.
    TfrmSampleList plain;
    open(plain, 99101, QStringLiteral("样例列表"));
    EXPECT_EQ(plain.findChild<QAction*>(QStringLiteral("miQuery"))->shortcut(), QKeySequence(Qt::Key_F5));

    // 查找(F5) on the window's own bar takes it: two shortcuts on one key would fire neither.
    TfrmSampleList list;
    // The button is added before open, so Initialise sees it and gives up the query action's F5 to
    // it.
    auto* find = new QPushButton(QStringLiteral("查找(F5)"), &list);
    find->setShortcut(QKeySequence(Qt::Key_F5));
    open(list, 99101, QStringLiteral("样例列表"));
    EXPECT_TRUE(list.findChild<QAction*>(QStringLiteral("miQuery"))->shortcut().isEmpty());
    // Only the clashing key is taken away; 新增 keeps F2.
    EXPECT_EQ(list.findChild<QAction*>(QStringLiteral("miNew"))->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_P(ListWindowTest, CardListOpensItsEditorAndReturnsToBrowsing) {
    TfrmSampleList list;
    open(list, 99103, QStringLiteral("样例列表"));
    // Connecting the editor also sends the data module's messages to it.
    list.SetCardEdit(list.editor);
    EXPECT_EQ(list.dml->MessageForm.data(), list.editor) << "field errors reach the editor";
    EXPECT_TRUE(list.Grid()->isReadOnly());
    EXPECT_FALSE(list.findChild<QFrame*>(QStringLiteral("pnlBtnSave"))->isVisibleTo(&list));

    // A double click on the empty list does nothing.
    list.grdEditDblClick();
    EXPECT_TRUE(list.editorModes.empty());

    // New: the editor opens in mode 1 on an inserted row; its save returns the list to browsing.
    list.onEditor = [&](TfrmBaseCardEdit* editor) {
        db::ClientDataSet* ds = list.dml->qryClientData;
        ds->setValue(QStringLiteral("ItemID"), QStringLiteral("N001"));
        ds->setValue(QStringLiteral("ItemName"), QStringLiteral("新项目"));
        editor->btnSaveClick();
    };
    list.button("btnNew")->click();
    ASSERT_EQ(list.editorModes.size(), 1u);
    EXPECT_EQ(list.editorModes[0], TfrmBaseToolbar::emNew);
    EXPECT_EQ(list.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_TRUE(list.exportEnabled());
    EXPECT_TRUE(list.Grid()->isReadOnly());
    EXPECT_EQ(
        db::Query(database->conn(),
                  QStringLiteral("SELECT ItemName FROM SampleItem WHERE CompID = 7 AND ItemID = 'N001'"))
            .scalar()
            .toString(),
        QStringLiteral("新项目"));

    // Edit, then a double click on a non-empty list shows the editor as it is (browsing).
    list.onEditor = [](TfrmBaseCardEdit* editor) { editor->btnCancelClick(); };
    list.button("btnEdit")->click();
    EXPECT_EQ(list.editorModes.back(), TfrmBaseToolbar::emEdit);
    EXPECT_EQ(list.EditMode, TfrmBaseToolbar::emBrowse);
    list.onEditor = nullptr;
    list.grdEditDblClick();
    // New, edit and the double click make three recorded showings.
    EXPECT_EQ(list.editorModes.size(), 3u);
    EXPECT_EQ(list.editorModes.back(), TfrmBaseToolbar::emBrowse);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

TEST_P(ListWindowTest, ScrollingOffAnUnsavedModeAndCancelReturnToBrowsing) {
    TfrmSampleList list;
    open(list, 99104, QStringLiteral("样例列表"));
    list.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    list.button("btnQuery")->click();
    int chained = 0;
    // PrevAfterScroll must still run after the window's own scroll handling takes the list out of
    // edit.
    list.PrevAfterScroll = [&](db::ClientDataSet&) { ++chained; };
    list.SetEditMode(TfrmBaseToolbar::emEdit);
    // Export is off while a mode other than browsing is set.
    EXPECT_FALSE(list.exportEnabled());
    list.dml->qryClientData->next();
    EXPECT_EQ(chained, 1) << "the data set's own handler still runs";
    EXPECT_EQ(list.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_TRUE(list.exportEnabled());

    list.SetEditMode(TfrmBaseToolbar::emEdit);
    // ShowMessage with this text also puts the list back in browsing.
    list.ShowMessage(2, QStringLiteral("GridReadOnlyAfterCancel"));
    EXPECT_EQ(list.EditMode, TfrmBaseToolbar::emBrowse);
}

// The save dialog opens in the user's documents folder (the home folder without one), then where the
// last export went while that folder exists; never in the program's working folder.
TEST_P(ListWindowTest, ExportOpensInTheDocumentsFolderThenWhereTheLastExportWent) {
    TfrmSampleList list;
    open(list, 99105, QStringLiteral("样例列表"));
    list.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    list.button("btnQuery")->click();
    // Clears the remembered folder, so the first proposal comes from the documents or home folder.
    RememberExportFolder(QString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString name = list.ProposedExportName();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString elsewhere = other.path() + QStringLiteral("/导出到此");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Step {
        const char* what;
        QString choice;   // what the user picks in the dialog; empty: cancelled
        QString proposed; // where the dialog opens
    };
    // Each step checks where the dialog opens, which follows from what the previous step chose. A
    // cancel changes nothing, and an export moves the next proposal to that file's folder.
    const Step steps[] = {
        {"the first time, cancelled", QString(), QDir(first).filePath(name)},
        {"a cancel remembers nothing", elsewhere + QStringLiteral("/一.xls"), QDir(first).filePath(name)},
        {"after an export elsewhere", dir.filePath(QStringLiteral("二.xls")), QDir(elsewhere).filePath(name)},
        {"after the next export", QString(), QDir(dir.path()).filePath(name)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        list.exportChoice = step.choice;
        list.button("btnExport")->click();
        EXPECT_EQ(QDir::cleanPath(list.proposedName), QDir::cleanPath(step.proposed));
        // Whatever the step, the proposal is never in the process's working folder.
        EXPECT_NE(QFileInfo(list.proposedName).absolutePath(), QDir::currentPath());
    }
    // A remembered folder that went away gives way to the first choice again.
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    // Remembers a folder that has just been deleted; the proposal must fall back to the first
    // choice.
    RememberExportFolder(elsewhere + QStringLiteral("/一.xls"));
    list.exportChoice.clear();
    list.button("btnExport")->click();
    EXPECT_EQ(QDir::cleanPath(list.proposedName), QDir::cleanPath(QDir(first).filePath(name)));
    RememberExportFolder(QString());
}

TEST_P(ListWindowTest, ExportWritesTheListAndKeepsTheRow) {
    TfrmSampleList list;
    open(list, 99105, QStringLiteral("样例列表"));
    list.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    list.button("btnQuery")->click();
    // Row 2 is current before the export and must still be current, with controls enabled,
    // afterwards.
    list.dml->qryClientData->moveTo(2);

    list.exportChoice = dir.filePath(QStringLiteral("导出.xls"));
    list.button("btnExport")->click();
    // The proposed name is the caption, an underscore, today as yyyyMMdd, and .xls.
    EXPECT_EQ(QFileInfo(list.proposedName).fileName(),
              QStringLiteral("样例列表_%1.xls").arg(QDate::currentDate().toString("yyyyMMdd")));
    const QString file = list.exportChoice;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据导出成功，文件保存在：") + file);
    EXPECT_EQ(list.dml->qryClientData->row(), 2);
    EXPECT_FALSE(list.dml->qryClientData->controlsDisabled());

    const QJsonObject s = XlrdProbe::read(file).value("sheets").toArray().at(0).toObject();
    const QJsonObject cells = s.value("cells").toObject();
    EXPECT_EQ(s.value("name").toString(), QStringLiteral("导出.xls"));
    // Two rows above the five data rows and one footer row after them.
    EXPECT_EQ(s.value("nrows").toInt(), 2 + 5 + 1);
    EXPECT_EQ(cells.value("1,1").toObject().value("value").toString(), QStringLiteral("名称"));
    EXPECT_EQ(cells.value("2,1").toObject().value("value").toString(), QStringLiteral("O'NEIL 扳手"));
    // Cells are keyed row,column from 0. The data starts at row 2, so row 5 is the fourth item,
    // I004, and column 2 is its price, 1.25.
    EXPECT_DOUBLE_EQ(cells.value("5,2").toObject().value("value").toDouble(), 1.25);
    // The date cell reads back as year, month, day, hour, minute and second.
    EXPECT_EQ(cells.value("2,3").toObject().value("value").toArray(), (QJsonArray{2024, 2, 29, 23, 59, 59}));

    // The export writes exactly the file the save dialog returned (which added the suffix); a
    // cancelled save dialog does nothing.
    boxes.clear();
    // An upper-case suffix and no suffix at all are both written under exactly the name given,
    // with no .xls appended.
    for (const char* name : {"大写.XLS", "无后缀"}) {
        list.exportChoice = dir.filePath(QString::fromUtf8(name));
        list.button("btnExport")->click();
        EXPECT_TRUE(QFile::exists(list.exportChoice)) << name;
        EXPECT_FALSE(QFile::exists(list.exportChoice + QStringLiteral(".xls"))) << name;
    }
    boxes.clear();
    // An empty choice is a cancelled dialog: nothing is written and no box appears.
    list.exportChoice.clear();
    list.button("btnExport")->click();
    EXPECT_TRUE(boxes.empty());

    // Without the right, the button stays off.
    TfrmSampleList noExport;
    // Print right only, so the export button stays off.
    open(noExport, 99106, QStringLiteral("样例列表"), QStringLiteral(R"({"CanPrint":"Y"})"));
    EXPECT_FALSE(noExport.exportEnabled());
}

TEST_P(ListWindowTest, PreviewPrintsTheRowsWithTheStandardGridTemplate) {
    TfrmSampleList list;
    open(list, 99107, QStringLiteral("样例列表"));
    list.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    list.button("btnQuery")->click();
    // An action column is a command on its row, no data: the print leaves it out, as the export does.
    list.Grid()->columns()->add(QStringLiteral("ItemName"), QStringLiteral("操作"), 60)->setAction(true);
    list.pdfPath = dir.filePath(QStringLiteral("list.pdf"));
    list.button("btnPreview")->click();
    ASSERT_EQ(list.reportsShown, 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // The document is named as the export names its file: the list's caption and the day.
    EXPECT_EQ(list.reportTitle,
              QStringLiteral("样例列表_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString text = testsupport::pdfText(list.pdfPath);
    EXPECT_FALSE(text.contains(QStringLiteral("操作"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("样例列表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("编号\\s+名称\\s+单价\\s+建立时间"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("I001\\s+O'NEIL 扳手\\s+12.50"))))
        << text.toStdString();
    // The footer's sum over the five rows: 12.5 + 20 + 30 + 1.25 + 2 = 65.75.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("合计\\s+65.75")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("别家")));

    // The print menu's preview shows it again with the rows as they are now.
    list.dml->qryClientData->close();
    list.findChild<QAction*>(QStringLiteral("miPrintView"))->trigger();
    EXPECT_EQ(list.reportsShown, 2);
    EXPECT_FALSE(testsupport::pdfText(list.pdfPath).contains(QStringLiteral("I001")));
}

TEST_P(ListWindowTest, GridEditWindowKeepsTheEditorPageWhileEditing) {
    TfrmSampleGridEdit window;
    open(window, 99108, QStringLiteral("样例维护"),
         QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y"})"));
    // Mode 0 with no filters loads all five rows of company 7.
    window.btnQueryClick();
    ASSERT_EQ(window.dml->qryClientData->recordCount(), 5);
    EXPECT_EQ(window.Grid()->tag(), -1);
    EXPECT_FALSE(window.editorShown());
    EXPECT_FALSE(window.button("btnExport")->isEnabled()) << "no export right";
    EXPECT_TRUE(window.button("btnColumn")->isEnabled());
    EXPECT_TRUE(window.button("btnQuery")->isEnabled());
    EXPECT_TRUE(window.edtName->isReadOnly());

    // Editing shows the editor page and makes its edit box writable. It also disables the column
    // and query buttons and enables the editor page's own save and cancel.
    window.button("btnEdit")->click();
    EXPECT_TRUE(window.editorShown());
    EXPECT_FALSE(window.edtName->isReadOnly());
    EXPECT_FALSE(window.button("btnColumn")->isEnabled());
    EXPECT_FALSE(window.button("btnQuery")->isEnabled());
    EXPECT_TRUE(window.button("btnSave2")->isEnabled());
    EXPECT_TRUE(window.button("btnCancel2")->isEnabled());

    // The list page is refused while editing, with exactly one message.
    window.imgListClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("当前数据正处于“编辑”状态，请先保存数据或取消数据编辑，再返回数据列表！"));
    EXPECT_TRUE(window.editorShown());

    // Cancel in the data module returns the list to browsing; then the list page may return.
    window.button("btnCancel2")->click();
    EXPECT_EQ(window.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_TRUE(window.edtName->isReadOnly());
    EXPECT_FALSE(window.button("btnSave2")->isEnabled());
    window.imgListClick();
    EXPECT_FALSE(window.editorShown());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(window.button("btnColumn")->isEnabled());
    EXPECT_FALSE(window.button("btnExport")->isEnabled()) << "still no export right on the list page";

    // A double click opens the editor page without leaving browsing.
    window.doubleClick();
    EXPECT_TRUE(window.editorShown());
    EXPECT_EQ(window.EditMode, TfrmBaseToolbar::emBrowse);
}

// 取消 of a new row goes back to where 新增 was pressed: the list page, or the row the editor page
// showed; it asks only when something was typed.
TEST_P(ListWindowTest, GridEditWindowCancelsANewRowBackToWhereItWasStarted) {
    TfrmSampleGridEdit window;
    open(window, 99108, QStringLiteral("样例维护"),
         QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y"})"));
    window.btnQueryClick();
    db::ClientDataSet& ds = *window.dml->qryClientData;
    // The third row is current; both cancels must bring it back.
    ds.moveTo(2);
    const QString row = ds.value(QStringLiteral("ItemID")).toString();

    // A new row started on the list page and cancelled with nothing typed asks nothing and returns
    // to the list page.
    window.button("btnNew")->click();
    ASSERT_TRUE(window.editorShown());
    window.button("btnCancel2")->click();
    EXPECT_TRUE(boxes.empty()) << "nothing typed";
    EXPECT_FALSE(window.editorShown()) << "started on the list page";
    EXPECT_EQ(ds.value(QStringLiteral("ItemID")).toString(), row);

    // The second new row is started from the editor page. Typing a name makes the cancel ask one
    // question, and afterwards the row count is back to 5.
    window.doubleClick();
    window.button("btnNew")->click();
    ds.setValue(QStringLiteral("ItemName"), QStringLiteral("新"));
    window.button("btnCancel2")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？"));
    EXPECT_TRUE(window.editorShown()) << "started on the editor page";
    EXPECT_EQ(window.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(ds.value(QStringLiteral("ItemID")).toString(), row);
    EXPECT_EQ(ds.recordCount(), 5);
}

// A button's key works wherever the focus is inside its window: a list just opened takes the focus,
// and on a grid-edit window, whose toolbar hides 保存 and 取消, F9 and Esc reach the editor page's
// own buttons from an edit box and from a combo box alike.
TEST_P(ListWindowTest, ToolbarKeysWorkWhereverTheFocusIsInTheWindow) {
    // A separate window holds the focus first, so the list must take the focus for itself.
    QLineEdit elsewhere; // where the focus was before the list opened, as the console's search box
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    TfrmSampleGridEdit window;
    // The combo box goes on the editor page before open, so it is in place when the window
    // initialises.
    auto* combo = new QComboBox(window.findChild<QWidget*>(QStringLiteral("pnlBody")));
    combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    open(window, 99108, QStringLiteral("样例维护"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.btnQueryClick();
    QWidget* focus = QApplication::focusWidget();
    // The focus must be the window itself or one of its children.
    ASSERT_TRUE(focus == &window || window.isAncestorOf(focus)) << "the window took the focus";

    // Focuses the given widget, lets the events settle, checks it really holds the focus, then
    // clicks the key there.
    const auto press = [](QWidget* where, Qt::Key key) {
        where->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(where->hasFocus());
        QTest::keyClick(where, key);
    };
    press(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(window.EditMode, TfrmBaseToolbar::emNew);
    ASSERT_TRUE(window.editorShown());
    window.dml->qryClientData->setValue(QStringLiteral("ItemID"), QStringLiteral("I006"));
    window.dml->qryClientData->setValue(QStringLiteral("ItemName"), QStringLiteral("新"));
    // F9 pressed in the combo box saves the new row, giving six rows.
    press(combo, Qt::Key_F9);
    EXPECT_EQ(window.EditMode, TfrmBaseToolbar::emBrowse) << "F9 in a combo box saves";
    EXPECT_EQ(window.dml->qryClientData->recordCount(), 6);

    window.button("btnEdit")->click();
    ASSERT_EQ(window.EditMode, TfrmBaseToolbar::emEdit);
    window.edtName->setText(QStringLiteral("x"));
    press(window.edtName, Qt::Key_Escape);
    EXPECT_EQ(window.EditMode, TfrmBaseToolbar::emBrowse) << "Esc in an edit box cancels";
    window.button("btnEdit")->click();
    press(combo, Qt::Key_Escape);
    EXPECT_EQ(window.EditMode, TfrmBaseToolbar::emBrowse) << "Esc in a combo box cancels";
}

// Docked in the main window, a list's keys work whatever holds the focus there: the main window's
// own search box, nothing (a search's loading panel took the focus away and gives it back), or what
// a closed dialog left.
TEST_P(ListWindowTest, ToolbarKeysWorkWhateverHoldsTheFocusInTheMainWindow) {
    // What holds the focus just before F2 is pressed in the main window.
    enum class Before { MainSearchBox, Search, Nothing, ClosedDialog };
    const struct {
        const char* name;
        Before before;
    } cases[] = {{"the main window's search box", Before::MainSearchBox},
                 {"a search from the grid", Before::Search},
                 {"nothing", Before::Nothing},
                 {"a closed dialog", Before::ClosedDialog}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        auto* searchBox = new QLineEdit(&main);
        auto* dock = new QWidget(&main);
        auto* mainLayout = new QVBoxLayout(&main);
        mainLayout->addWidget(searchBox);
        mainLayout->addWidget(dock, 1);
        auto* list = new TfrmSampleList;
        // The list is placed as a plain child widget inside the main window's dock area rather
        // than as a window of its own.
        list->setParent(dock, Qt::Widget);
        (new QVBoxLayout(dock))->addWidget(list);
        open(*list, 99101, QStringLiteral("样例列表"));
        list->SetCardEdit(list->editor);
        // Each card editor opened here is cancelled at once.
        list->onEditor = [](TfrmBaseCardEdit* editor) { editor->btnCancelClick(); };
        main.resize(1000, 640);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QWidget* grid = list->Grid()->view();
        grid->setFocus();
        switch (c.before) {
        case Before::MainSearchBox:
            searchBox->setFocus();
            break;
        case Before::Search:
            // A mode-0 query must give the focus back to the grid.
            list->Query(0);
            EXPECT_EQ(QApplication::focusWidget(), grid) << "the grid has the focus again";
            break;
        case Before::Nothing:
            grid->clearFocus();
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
            break;
        case Before::ClosedDialog: {
            TfrmBaseDialog dialog(list);
            // The zero-delay timer rejects the dialog once exec has entered its event loop, so
            // exec returns.
            QTimer::singleShot(0, &dialog, &QDialog::reject);
            dialog.exec();
            // The window manager gives the main window back its activation.
            main.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
            break;
        }
        }
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // When nothing holds the focus, the key goes to the main window itself.
        QTest::keyClick(focus ? focus : &main, Qt::Key_F2);
        // Exactly one new card was opened, whatever held the focus.
        EXPECT_EQ(list->editorModes, std::vector<quint8>{TfrmBaseToolbar::emNew}) << "F2 opened a new card";
    }
}

TEST_P(ListWindowTest, BillListShowsItsLinesReadOnlyUnderTheList) {
    // Built without a data module, to check only the layout and the read-only grids.
    TfrmBaseBDOGrid window;
    window.setWindowTitle(QStringLiteral("单据列表"));
    window.SetRightsAndParams(kListWindowAllRights, QString());
    auto* lines = window.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->isReadOnly());
    EXPECT_TRUE(window.Grid()->rowSelect());
    EXPECT_TRUE(window.Grid()->isReadOnly());
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pgc"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("主记录"));
    EXPECT_FALSE(pages->tabBar()->isHidden());
    auto* detailPages = window.findChild<QTabWidget*>(QStringLiteral("pgcDetail"));
    EXPECT_EQ(detailPages->tabText(0), QStringLiteral("明细记录"));

    // The condition area collapses to its title strip and comes back.
    window.resize(900, 560);
    window.show();
    auto* condition = window.findChild<QFrame*>(QStringLiteral("pnlCondition"));
    auto* title = window.findChild<QFrame*>(QStringLiteral("pnlConditionTitle"));
    const int expanded = condition->height();
    // Collapsing limits the condition area to its title strip plus one pixel and keeps the
    // expanded height in the title's Tag property. Expanding again lifts the limit.
    window.btnExpandClick();
    EXPECT_EQ(window.ExpandState(), 1);
    EXPECT_EQ(condition->maximumHeight(), title->height() + 1);
    EXPECT_EQ(title->property("Tag").toInt(), expanded);
    window.btnExpandClick();
    EXPECT_EQ(window.ExpandState(), 0);
    EXPECT_GT(condition->maximumHeight(), title->height() + 1);
}

TEST_P(ListWindowTest, StoredColumnSchemeIsAppliedAndADamagedOneSkipped) {
    // The engine's number times 1000 is added to the id, so runs for different engines use
    // different scheme files.
    const int id = 99109 + 1000 * int(GetParam()); // the engines' runs may go side by side
    const ColumnSchemeFile file(ColumnSchemeFile::PathFor(id));
    const QString section =
        ColumnSchemeFile::SectionFor(QStringLiteral("frmSampleList"), QStringLiteral("grdEdit"));
    // The stored scheme puts ItemName first, with its own title and width, and hides ItemID.
    TColumnNode name;
    name.FieldName = QStringLiteral("ItemName");
    name.DesignTitle = QStringLiteral("名称");
    name.CustomTitle = QStringLiteral("项目名称");
    name.Width = 222;
    TColumnNode code;
    code.FieldName = QStringLiteral("ItemID");
    code.DesignTitle = QStringLiteral("编号");
    code.Visible = false;
    ASSERT_TRUE(file.Save(section, {name, code}));
    {
        TfrmSampleList list;
        open(list, id, QStringLiteral("样例列表"));
        grid::DBGridColumns* cols = list.Grid()->columns();
        EXPECT_EQ(cols->at(0)->fieldName(), QStringLiteral("ItemName"));
        EXPECT_EQ(cols->at(0)->title(), QStringLiteral("项目名称"));
        EXPECT_EQ(cols->at(0)->width(), 222);
        EXPECT_EQ(cols->at(1)->fieldName(), QStringLiteral("ItemID"));
        EXPECT_FALSE(cols->at(1)->isVisible());
    }
    QFile damaged(file.Path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writes values the scheme reader cannot use.
    damaged.write("[frmSampleList.grdEdit]\nItemName=zz-not-hex\nItemID=\x01\x02\n");
    damaged.close();
    {
        TfrmSampleList list;
        open(list, id, QStringLiteral("样例列表"));
        // The damaged scheme is skipped, so the designed order, with ItemID first and visible,
        // applies.
        EXPECT_EQ(list.Grid()->columns()->at(0)->fieldName(), QStringLiteral("ItemID"));
        EXPECT_TRUE(list.Grid()->columns()->at(0)->isVisible());
    }
    // Deletes the scheme file, so later runs start without it.
    file.Remove();
}

// One instance per engine, each named after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, ListWindowTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
