#include "FileDialogs.h"

#include "Connection.h"
#include "FileLocks.h"
#include "MessageBoxes.h"
#include "Query.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::HoldsLock;

QFileDialog* ShownFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Waits until the dialog's list has told the type of the file it shows. The types of a folder's files
// are told in one pass, the hidden ones' too, which is when a list that reads files reads them.
bool Listed(QFileDialog* dialog, const QString& shown) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    QElapsedTimer clock;
    clock.start();
    while (model && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!model->type(model->index(shown)).isEmpty())
            return true;
    }
    return false;
}

} // namespace

// The embedded database's file is locked for a write while the program's open dialog lists its
// folder and the clerk picks the database file itself: its locks stay, and the file is refused in
// words. (The program opens no dialog inside a transaction of its own; the write is begun on the
// driver, standing for the strongest locks the file can have while the dialog lists it.)
TEST(FileDialogsTest, TheDatabasesFolderIsListedWithoutTouchingItsFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("shop.db"));
    db::Connection conn;
    db::ConnectionParams params;
    params.engine = db::Engine::SQLite;
    params.database = file;
    conn.open(params);
    db::Query(conn, QStringLiteral("CREATE TABLE Note (Body TEXT)")).exec();
    QSqlQuery write(conn.database());
    ASSERT_TRUE(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
    db::Query(conn, QStringLiteral("INSERT INTO Note VALUES (1)")).exec();
    const QString shm = file + QStringLiteral("-shm");
    ASSERT_TRUE(HoldsLock(file));
    ASSERT_TRUE(HoldsLock(shm));
    QFile sheet(folder.filePath(QStringLiteral("goods.xls")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.close();

    QStringList boxes;
    const MessageAnswerer before = SetMessageAnswerer([&](const MessageRequest& r) {
        boxes << r.text;
        return true;
    });
    bool listed = false;
    bool stayedOpen = false;
    QStringList lockedAfter;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = ShownFileDialog();
        if (!dialog)
            return;
        listed = Listed(dialog, sheet.fileName());
        for (const QString& f : {file, shm})
            if (HoldsLock(f))
                lockedAfter << f;
        // The clerk types the database's path as the file to import.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        static_cast<QDialog*>(dialog)->accept(); // 打开, as the clerk would
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    const QString chosen =
        files::chooseOpenFile(nullptr, folder.path(), QStringLiteral("*.XLS (*.xls *.XLS)"));
    SetMessageAnswerer(before);

    EXPECT_TRUE(listed);
    EXPECT_EQ(lockedAfter, (QStringList{file, shm}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "【shop.db】是本程序正在使用的数据库文件，不能选择，请选择其它文件。")});
    EXPECT_TRUE(write.exec(QStringLiteral("COMMIT")));
}

namespace {

// Qt's own boxes (its overwrite question, its file-not-found warning) would hold the dialog's
// accept: each one shown is noted and closed.
class QtBoxCloser {
public:
    QtBoxCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                box->reject();
            }
        });
        m_timer.start(20);
    }
    const QStringList& texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

} // namespace

// What the save dialog writes is the name typed with the chosen type's suffix added; that file, not
// the name typed, is refused as the database's and asked about when it is there.
TEST(FileDialogsTest, TheSaveDialogAsksAboutAndRefusesTheFileItWillWrite) {
    const QString excel = QStringLiteral("Excel文件 (*.xls)");
    const QString refused = QStringLiteral("【%1】是本程序正在使用的数据库文件，不能选择，请选择其它文件。");
    const QString question = QStringLiteral("【%1】已存在，是否替换它？");
    const struct Case {
        const char* name;
        QString filter;
        QString database;    // the open embedded database's file in the folder; empty: none
        QStringList present; // files in the folder ("/" ending: a folder)
        QString typed;
        bool yes;          // the clerk's answer to a question
        QStringList boxes; // what the clerk read
        QString written;   // the file returned; empty: the dialog stayed open
    } cases[] = {
        {"a name without the suffix, the file with it there: asked about that file",
         excel,
         {},
         {"shop.xls"},
         "shop",
         true,
         {question.arg("shop.xls")},
         "shop.xls"},
        {"the clerk keeps the file: the dialog stays open",
         excel,
         {},
         {"shop.xls"},
         "shop",
         false,
         {question.arg("shop.xls")},
         {}},
        {"a name without the suffix gets it", excel, {}, {}, "shop", true, {}, "shop.xls"},
        {"the suffix in another case is kept", excel, {}, {}, "shop.XLS", true, {}, "shop.XLS"},
        {"another suffix gets the type's after it", excel, {}, {}, "shop.xlsx", true, {}, "shop.xlsx.xls"},
        {"the type's suffix, not Excel's",
         QStringLiteral("PDF文件 (*.pdf)"),
         {},
         {"shop.pdf"},
         "shop",
         true,
         {question.arg("shop.pdf")},
         "shop.pdf"},
        {"a file under the typed name is not the one written: nothing asked",
         excel,
         {},
         {"shop.db"},
         "shop.db",
         true,
         {},
         "shop.db.xls"},
        {"the database's name typed: the file written is another, beside it",
         excel,
         "shop.db",
         {},
         "shop.db",
         true,
         {},
         "shop.db.xls"},
        {"the database's file is the one the suffix makes: refused, nothing asked",
         excel,
         "ledger.xls",
         {},
         "ledger",
         true,
         {refused.arg("ledger.xls")},
         {}},
        {"a folder typed is opened, not written", excel, {}, {"exports/"}, "exports", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        db::Connection conn;
        if (!c.database.isEmpty()) {
            db::ConnectionParams params;
            params.engine = db::Engine::SQLite;
            params.database = folder.filePath(c.database);
            conn.open(params);
        }
        for (const QString& name : c.present) {
            if (name.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(QDir(folder.path()).mkdir(name.chopped(1)));
                continue;
            }
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }

        QStringList boxes;
        const MessageAnswerer before = SetMessageAnswerer([&](const MessageRequest& r) {
            boxes << r.text;
            return c.yes;
        });
        const QtBoxCloser qtBoxes;
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = ShownFileDialog();
            if (!dialog)
                return;
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(c.typed);
            static_cast<QDialog*>(dialog)->accept(); // 保存, as the clerk would
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                dialog->reject();
        });
        const QString chosen = files::chooseSaveFile(nullptr, QStringLiteral("导出"),
                                                     folder.filePath(QStringLiteral("proposed")), c.filter);
        SetMessageAnswerer(before);

        EXPECT_TRUE(qtBoxes.texts().isEmpty()) << qtBoxes.texts().join('\n').toStdString();
        EXPECT_EQ(boxes.join('\n').toStdString(), c.boxes.join('\n').toStdString());
        EXPECT_EQ(chosen.toStdString(),
                  (c.written.isEmpty() ? QString() : folder.filePath(c.written)).toStdString());
        EXPECT_EQ(stayedOpen, c.written.isEmpty());
    }
}
