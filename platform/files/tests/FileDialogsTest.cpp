#include "FileDialogs.h"

#include "Connection.h"
#include "FileLocks.h"
#include "MessageBoxes.h"
#include "Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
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

// The embedded database holds a write transaction while the program's open dialog lists its folder
// and the clerk picks the database file itself: its locks stay, and the file is refused in words.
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
    conn.beginTransaction();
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
    conn.commit();
}
