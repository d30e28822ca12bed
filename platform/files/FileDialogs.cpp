#include "FileDialogs.h"

#include "Connection.h"
#include "MessageBoxes.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

namespace files {

namespace {

// Icons and types from a file's kind and name, never from its contents (Qt's own provider reads a
// file whose name does not tell its type).
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }
};

class ProgramFileDialog : public QFileDialog {
public:
    ProgramFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        : QFileDialog(parent, title, folder, filter) {
        static NameOnlyIconProvider provider;
        setOption(QFileDialog::DontUseNativeDialog);
        setIconProvider(&provider);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && db::Connection::isOpenDatabaseFile(chosen.constFirst())) {
            ShowWarningBox(QStringLiteral("【%1】是本程序正在使用的数据库文件，不能选择，请选择其它文件。")
                               .arg(QFileInfo(chosen.constFirst()).fileName()));
            return;
        }
        QFileDialog::accept();
    }

    QString run() {
        if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
            return QString();
        return selectedFiles().constFirst();
    }
};

} // namespace

QString chooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    ProgramFileDialog dialog(parent, QString(), folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return dialog.run();
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& proposed,
                       const QString& filter) {
    ProgramFileDialog dialog(parent, title, proposed, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return dialog.run();
}

} // namespace files
