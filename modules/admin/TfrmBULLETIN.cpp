/*
 * Bulletin list form: a condition panel with category, subject and an optional date range sits
 * above a grid that uses the bulletin card as its editor. Initialise refills the category choices
 * from the data module and queries. Query and the find button both turn the current conditions
 * into a Filter and hand it to the data module.
 */
#include "TfrmBULLETIN.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DateBox.h"
#include "DateEntries.h"
#include "TdlgBULLETINInfo.h"
#include "TdmlBULLETIN_D.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A date box that starts empty.
dbctrls::DateBox* OptionalDate(QWidget* parent, const char* name) {
    auto* box = new dbctrls::DateBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TfrmBULLETIN::TfrmBULLETIN(QWidget* owner) : TfrmBaseCardGrid(owner) {
    setObjectName(QStringLiteral("frmBULLETIN"));
    setWindowTitle(QStringLiteral("内部公告"));
    dml = new TdmlBULLETIN_D(this);
    SetDataModule(dml);
    SetConnection(GetConnection());

    AddCondition(new QLabel(QStringLiteral("公告分类："), pnlConditionBody));
    cboCategory = new QComboBox(pnlConditionBody);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    // The box is editable, so any category can be typed, not only those the data module lists.
    cboCategory->setEditable(true);
    cboCategory->setMinimumWidth(110);
    AddCondition(cboCategory);
    AddCondition(new QLabel(QStringLiteral("公告主题："), pnlConditionBody));
    edtSubject = new QLineEdit(pnlConditionBody);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    AddCondition(edtSubject);
    AddCondition(new QLabel(QStringLiteral("公告日期："), pnlConditionBody));
    edtDateFrom = OptionalDate(pnlConditionBody, "edtDateFrom");
    AddCondition(edtDateFrom);
    AddCondition(new QLabel(QStringLiteral("至"), pnlConditionBody));
    edtDateTo = OptionalDate(pnlConditionBody, "edtDateTo");
    AddCondition(edtDateTo);
    btnSearch = new QPushButton(QStringLiteral("查找"), pnlConditionBody);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    AddCondition(btnSearch);
    // The find button runs Query(0) through Guarded on each click.
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("BULLETIN_BH"), QStringLiteral("编号"), 80);
    columns->add(QStringLiteral("BULLETIN_LX"), QStringLiteral("类型"), 80);
    columns->add(QStringLiteral("BULLETIN_GGR"), QStringLiteral("公告人"), 80);
    columns->add(QStringLiteral("BULLETIN_JSR"), QStringLiteral("接收人"), 120);
    columns->add(QStringLiteral("BULLETIN_GGRQ"), QStringLiteral("公告日期"), 90);
    columns->add(QStringLiteral("BULLETIN_SXRQ"), QStringLiteral("失效日期"), 90);
    columns->add(QStringLiteral("BULLETIN_ZT"), QStringLiteral("公告主题"), 200);
    columns->add(QStringLiteral("BULLETIN_WHR"), QStringLiteral("维护人"), 80);
    columns->add(QStringLiteral("BULLETIN_WHSJ"), QStringLiteral("维护时间"), 130);
    // Retention days and content stay as columns but are hidden from the list.
    columns->add(QStringLiteral("BULLETIN_BLTS"), QStringLiteral("保留天数"))->setVisible(false);
    columns->add(QStringLiteral("BULLETIN_NR"), QStringLiteral("公告内容"))->setVisible(false);

    dlgInfo = new TdlgBULLETINInfo(this);
    SetCardEdit(dlgInfo);
}

TfrmBULLETIN::~TfrmBULLETIN() {
    // Closes the list dataset while the form and its data module still exist.
    if (dml)
        dml->qryClientData->close();
}

// Keeps whatever is typed in the category box across the refill: clear() drops it, and
// setCurrentText puts it back even when it is not among the new items.
void TfrmBULLETIN::Initialise() {
    TfrmBaseCardGrid::Initialise();
    const QString typed = cboCategory->currentText();
    cboCategory->clear();
    cboCategory->addItems(dml->Categories());
    cboCategory->setCurrentText(typed);
    Query(0);
}

void TfrmBULLETIN::Query(int) {
    // Nothing is queried without a connection or while AcceptDateEntries rejects the two date
    // boxes. The text conditions are trimmed, so a subject of only spaces becomes empty.
    if (!dml || !dml->Connection || !AcceptDateEntries({edtDateFrom, edtDateTo}))
        return;
    TdmlBULLETIN_D::Filter filter;
    filter.Category = cboCategory->currentText().trimmed();
    filter.Subject = edtSubject->text().trimmed();
    filter.From = edtDateFrom->date();
    filter.To = edtDateTo->date();
    dml->Query(filter);
}

#include "moc_TfrmBULLETIN.cpp"
