#include "BasisUtils.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBCheckBox.h"
#include "DBEdit.h"
#include "DBGridColumn.h"
#include "DBMemo.h"
#include "DBText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"
#include "TextUtils.h"
#include "db/Transaction.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStringList>

namespace {

db::Connection* connectionOr(db::Connection* connection) {
    return connection ? connection : GetConnection();
}

void bindAll(db::Query& query, const QVariantMap& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bind(it.key(), it.value());
}

} // namespace

bool TryExecSQL(const QString& sql, const QVariantMap& params, db::Connection* connection) {
    db::Connection* conn = connectionOr(connection);
    if (!conn)
        return false;
    // A level of its own (a savepoint inside the caller's transaction): on PostgreSQL a failed
    // statement would otherwise poison the caller's transaction.
    try {
        db::Transaction transaction(*conn);
        db::Query query(*conn, sql);
        bindAll(query, params);
        query.exec();
        transaction.commit();
        return true;
    } catch (...) {
        return false;
    }
}

void FillColumnLists(grid::DBGridColumn* column, const QString& sql, const QVariantMap& params, bool addFirst,
                     const QVariant& firstValue, const QString& firstText, db::Connection* connection) {
    if (!column)
        return;
    column->setPickList({}, {});
    db::Connection* conn = connectionOr(connection);
    if (!conn)
        return;
    db::Query query(*conn, sql);
    bindAll(query, params);
    query.exec();
    const int columns = query.record().count();
    QStringList keys;
    QStringList picks;
    if (addFirst) {
        if (columns <= 1) {
            picks << firstValue.toString();
        } else {
            keys << firstValue.toString();
            picks << firstText;
        }
    }
    while (query.next()) {
        if (columns <= 1) {
            picks << query.value(0).toString();
        } else {
            keys << query.value(0).toString();
            picks << query.value(1).toString();
        }
    }
    column->setPickList(picks, keys);
}

bool IsDictEntryDisabled(db::Connection& conn, int compId, const QString& sortName, const QString& content) {
    db::Query q(conn,
                QStringLiteral("SELECT Disabled FROM Dict WHERE CompID = :CompID AND SortName = :SortName "
                               "AND DictContent = :Content"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("SortName"), sortName)
        .bind(QStringLiteral("Content"), content);
    return q.scalar().toString() == QLatin1String("Y");
}

QLabel* NewCardCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

dbctrls::DBEdit* NewCardEdit(QWidget* parent, db::DataSource* source, const char* field) {
    auto* e = new dbctrls::DBEdit(parent);
    e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
    e->bind(source, QLatin1String(field));
    return e;
}

QWidget* NewEditBox(QWidget* parent, QWidget* control, QWidget* after) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    layout->addWidget(after);
    return box;
}

QPushButton* NewAutoNumberButton(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("自动编号"), parent);
    button->setObjectName(QStringLiteral("btnAutoNumber"));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

dbctrls::DBCheckBox* NewDisabledCheckBox(QWidget* parent, db::DataSource* source) {
    auto* check = new dbctrls::DBCheckBox(QStringLiteral("停用"), parent);
    check->setObjectName(QStringLiteral("chkDisabled"));
    check->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    check->bind(source, QStringLiteral("Disabled"));
    return check;
}

void AddCardMemoRow(QGridLayout* grid, int row, QWidget* parent, db::DataSource* source, int height) {
    auto* memo = new dbctrls::DBMemo(parent);
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setFixedHeight(height);
    memo->bind(source, QStringLiteral("Memo"));
    grid->addWidget(NewCardCaption(QStringLiteral("备注："), parent), row, 0);
    grid->addWidget(memo, row, 1, 1, 3);
}

void AddCardStamps(QWidget* footer, db::DataSource* source) {
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 4, 16, 4);
    const std::pair<const char*, const char*> stamps[] = {{"Creator", "创建人："},
                                                          {"CreateTime", "创建时间："},
                                                          {"Updater", "修改人："},
                                                          {"UpdateTime", "修改时间："}};
    for (const auto& [field, text] : stamps) {
        layout->addWidget(new QLabel(QString::fromUtf8(text), footer));
        auto* t = new dbctrls::DBText(footer);
        t->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        t->bind(source, QLatin1String(field));
        layout->addWidget(t, 1);
    }
}

QPushButton* AddSearchButton(QHBoxLayout* layout, QLineEdit* search) {
    auto* button = new QPushButton(QStringLiteral("查找(F5)"), search->parentWidget());
    button->setObjectName(QStringLiteral("btnSearch"));
    button->setShortcut(QKeySequence(Qt::Key_F5));
    layout->insertWidget(layout->count() - 1, button);
    QObject::connect(search, &QLineEdit::returnPressed, button, &QPushButton::click);
    return button;
}
