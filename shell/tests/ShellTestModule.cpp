// A module library for the main-window tests (never shipped), loaded from an Assembly folder the
// way the shell loads modules. Its windows keep what the shell hands them in properties, so the
// tests can read them without this library's classes.
#include "DbError.h"
#include "TAssembly.h"
#include "TfrmBaseDialog.h"
#include "TfrmBaseForm.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

// Params containing "Fail" make Initialise raise; "Refuse" makes the window refuse to close.
class TfrmProbe : public TfrmBaseForm {
public:
    explicit TfrmProbe(QWidget* owner) : TfrmBaseForm(owner) {}

    void SetRightsAndParams(const QString& rights, const QString& params) override {
        TfrmBaseForm::SetRightsAndParams(rights, params);
        setProperty("vtRights", rights);
        setProperty("vtParams", params);
    }
    void SetParams(const QString& params) override {
        TfrmBaseForm::SetParams(params);
        setProperty("vtParams", params);
        setProperty("vtSetParamsCalls", property("vtSetParamsCalls").toInt() + 1);
    }
    void Initialise() override {
        TfrmBaseForm::Initialise();
        if (Params.contains(QLatin1String("Fail")))
            throw db::Error(QStringLiteral("窗口初始化失败"));
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (Params.contains(QLatin1String("Refuse"))) {
            event->ignore();
            return;
        }
        TfrmBaseForm::closeEvent(event);
    }
};

// A modal function that closes itself as soon as it is shown, or fails while initialising.
class TdlgProbe : public TfrmBaseDialog {
public:
    explicit TdlgProbe(QWidget* owner) : TfrmBaseDialog(owner) {}

    void Initialise() override {
        if (Params.contains(QLatin1String("Fail")))
            throw db::Error(QStringLiteral("对话框初始化失败"));
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

void Register(TAssembly& a) {
    a.SetID(QStringLiteral("ShellTest"));
    a.Caption = QStringLiteral("外壳测试");
    a.AddModule(92000, 0, QStringLiteral("外壳测试"), QLatin1Char('C'));
    a.AddModule(92001, 92000, QStringLiteral("探针一"), QLatin1Char('F'), &CreateForm<TfrmProbe>);
    a.AddModule(92002, 92000, QStringLiteral("探针二"), QLatin1Char('F'), &CreateForm<TfrmProbe>);
    a.AddModule(92003, 92000, QStringLiteral("探针三"), QLatin1Char('F'), &CreateForm<TfrmProbe>);
    a.AddModule(92004, 92000, QStringLiteral("对话框"), QLatin1Char('D'), &CreateForm<TdlgProbe>);
    a.AddModule(92005, 92000, QStringLiteral("窗口式对话框"), QLatin1Char('D'), &CreateForm<TfrmProbe>);
    a.AddModule(92010, 92000, QStringLiteral("无窗口"), QLatin1Char('F'));
    a.AddModule(10007, 92000, QStringLiteral("主控台"), QLatin1Char('F'), &CreateForm<TfrmProbe>);
    a.AddModule(20020, 92000, QStringLiteral("客户回访"), QLatin1Char('F'), &CreateForm<TfrmProbe>);
}

} // namespace

VT_MODULE_STARTUP(Register)
