#include "FileDialogs.h"

#include "Connection.h"
#include "MessageBoxes.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <algorithm>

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

// The suffixes of a name filter's patterns ("Excel文件 (*.xls *.XLS)": xls, XLS); none for a pattern
// that matches any name.
QStringList filterSuffixes(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    const QString patterns =
        open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    QStringList suffixes;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString suffix = pattern.mid(2);
        if (!pattern.startsWith(QLatin1String("*.")) || suffix.isEmpty() ||
            std::any_of(suffix.begin(), suffix.end(),
                        [](QChar c) { return QStringLiteral("*?[").contains(c); }))
            return {};
        suffixes << suffix;
    }
    return suffixes;
}

class ProgramFileDialog : public QFileDialog {
public:
    ProgramFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        : QFileDialog(parent, title, folder, filter) {
        static NameOnlyIconProvider provider;
        setOption(QFileDialog::DontUseNativeDialog);
        // Qt asks about the name as typed, before the suffix is added: accept() asks about the file.
        setOption(QFileDialog::DontConfirmOverwrite);
        setIconProvider(&provider);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        // A folder typed or picked is opened by Qt's own accept.
        if (chosen.isEmpty() || QFileInfo(chosen.constFirst()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const bool save = acceptMode() == AcceptSave;
        const QString file = save ? withSuffix(chosen.constFirst()) : chosen.constFirst();
        const QFileInfo info(file);
        if (db::Connection::isOpenDatabaseFile(file)) {
            ShowWarningBox(QStringLiteral("【%1】是本程序正在使用的数据库文件，不能选择，请选择其它文件。")
                               .arg(info.fileName()));
            return;
        }
        if (save && info.isDir()) {
            setDirectory(file);
            return;
        }
        if (save && info.exists() &&
            !ShowYesNoBox(QStringLiteral("【%1】已存在，是否替换它？").arg(info.fileName())))
            return;
        m_file = file;
        QFileDialog::accept();
    }

    QString run() {
        if (exec() != QDialog::Accepted)
            return QString();
        return m_file;
    }

private:
    // The file a save writes: the name typed, with the chosen filter's first suffix added unless it
    // ends in one of the filter's suffixes (in any case).
    QString withSuffix(const QString& typed) const {
        const QStringList suffixes = filterSuffixes(selectedNameFilter());
        for (const QString& suffix : suffixes)
            if (typed.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
                return typed;
        return suffixes.isEmpty() ? typed : typed + QLatin1Char('.') + suffixes.constFirst();
    }

    QString m_file;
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
