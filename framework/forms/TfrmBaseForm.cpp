/*
 * Provides the base window for modules. It keeps rights and parameters as JSON text, turns the
 * rights into CanInsert-style flags, and looks up parameters in the logged-in values, then Params,
 * then Rights. A hidden loading panel is shown and hidden by module message events. While it is
 * up, the window is disabled and its focus is remembered, then restored once the panel is hidden.
 */
#include "TfrmBaseForm.h"

#include "AssemblyUtils.h"
#include "LoadingMessages.h"
#include "ModuleUtils.h"
#include "ParamUtils.h"
#include "PublicUtils.h"
#include "RuleOutcomes.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

bool inRange(const QString& name, const char* low, const char* high) {
    // The comparison is between strings, not numbers: "15" and "100010" both fall inside 10001 to
    // 19999, and "2500" inside 20001 to 29999.
    return name >= QLatin1String(low) && name <= QLatin1String(high);
}

QJsonObject parseObject(const QString& text, bool* ok) {
    // Empty text skips parsing and gives a null document, so ok is false, just as for text that is
    // not a JSON object.
    const QJsonDocument doc = text.isEmpty() ? QJsonDocument() : QJsonDocument::fromJson(text.toUtf8());
    *ok = doc.isObject();
    return doc.object();
}

QString jsonText(const QJsonValue& value) {
    // Going through QVariant turns numbers and booleans into text: 5 gives "5" and true gives
    // "true".
    return value.toVariant().toString();
}

// A small hourglass-like wait picture.
QPixmap waitPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 0), 2));
    // Angles are in sixteenths of a degree: the arc starts at 90° and runs 270°, leaving a quarter
    // open.
    p.drawArc(QRectF(2, 2, 12, 12), 90 * 16, 270 * 16);
    return pixmap;
}

} // namespace

TfrmBaseForm::TfrmBaseForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmBaseForm"));
    setWindowTitle(QStringLiteral("窗体基类"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    // Closing deletes the window, and that runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    pnlLoading = new QFrame(this);
    pnlLoading->setObjectName(QStringLiteral("pnlLoading"));
    pnlLoading->setFixedSize(280, 60);
    pnlLoading->setFrameShape(QFrame::Box);
    pnlLoading->setStyleSheet(QStringLiteral("#pnlLoading { background: #ffffe1; border: 1px solid gray; }"));
    ImgWait = new QLabel(pnlLoading);
    ImgWait->setObjectName(QStringLiteral("ImgWait"));
    ImgWait->setFixedSize(16, 16);
    ImgWait->setPixmap(waitPicture());
    lblInfo = new QLabel(QStringLiteral("正在提取数据，请稍后......"), pnlLoading);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    lblInfo->setStyleSheet(QStringLiteral("color: olive; background: transparent;"));
    auto* layout = new QHBoxLayout(pnlLoading);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(ImgWait);
    layout->addWidget(lblInfo, 1);
    // The panel stays hidden until ShowLoading.
    pnlLoading->hide();
}

TfrmBaseForm::~TfrmBaseForm() {
    // Tag identifies this window to ClearFormInstance, which runs on any destruction, including
    // deletion on close.
    ClearFormInstance(Tag);
}

void TfrmBaseForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a top-level window is brought forward; one docked inside another widget is left alone.
    if (isWindow())
        BringToFront(this);
}

void TfrmBaseForm::Initialise() {
    ApplyRights();
}

void TfrmBaseForm::SetRightsAndParams(const QString& rights, const QString& params) {
    Rights = rights;
    Params = params;
    bool ok = false;
    const QJsonObject json = parseObject(Rights, &ok);
    // If the rights are not a JSON object, the text is still stored but the Can flags keep their
    // previous values.
    if (!ok)
        return;
    auto right = [&json](const char* name) {
        // Only an exact "Y" grants a right. For {"CanEdit":"Y","CanDelete":"N"}, CanEdit becomes
        // true and CanInsert, CanDelete, CanPrint and CanExport become false.
        return jsonText(json.value(QLatin1String(name))) == QLatin1String("Y");
    };
    CanInsert = right("CanInsert");
    CanEdit = right("CanEdit");
    CanDelete = right("CanDelete");
    CanPrint = right("CanPrint");
    CanExport = right("CanExport");
}

QString TfrmBaseForm::GetParam(const QString& name) {
    if (inRange(name, "10001", "19999") || inRange(name, "20001", "29999"))
        return LoggedInParam(name);
    // If Params is not a JSON object, the lookup ends here without looking at Rights.
    bool paramsOk = false;
    const QJsonObject params = parseObject(Params, &paramsOk);
    if (!paramsOk)
        return {};
    if (params.contains(name))
        return jsonText(params.value(name));
    // A name missing from Params falls back to Rights. For example, Params {"a":"1"} and Rights
    // {"b":"2"} give "2" for "b" and an empty string for "c".
    bool rightsOk = false;
    const QJsonObject rights = parseObject(Rights, &rightsOk);
    if (rightsOk && rights.contains(name))
        return jsonText(rights.value(name));
    return {};
}

void TfrmBaseForm::ShowMessage(quint8 kind, const QString& text) {
    if (!ShowRefusalNotice(kind, text))
        HandleFieldError(kind, text, this);
}

void TfrmBaseForm::SetParams(const QString& params) {
    Params = params;
}

int TfrmBaseForm::GetCompID() const {
    return ::GetCompID();
}

QString TfrmBaseForm::GetUserID() const {
    return ::GetUserID();
}

QString TfrmBaseForm::GetUserName() const {
    return ::GetUserName();
}

bool TfrmBaseForm::event(QEvent* event) {
    if (event->type() == ModuleMessageEvent::EventType) {
        const int code = static_cast<ModuleMessageEvent*>(event)->code();
        if (code == WM_LOADING_SHOW)
            ShowLoading();
        else if (code == WM_LOADING_HIDE)
            HideLoading();
        // Every module message event is consumed, including codes other than the two loading ones.
        return true;
    }
    return QWidget::event(event);
}

void TfrmBaseForm::ShowLoading() {
    pnlLoading->move((width() - pnlLoading->width()) / 2, (height() - pnlLoading->height()) / 2);
    pnlLoading->show();
    pnlLoading->raise();
    // repaint paints at once, so the panel shows before control returns to the event loop.
    lblInfo->repaint();
    pnlLoading->repaint();
    // A disabled window gives its focus away, and a window docked in the main window loses it.
    if (isEnabled()) {
        QWidget* focus = QApplication::focusWidget();
        // Focus is remembered only when it is inside this window. A second ShowLoading while
        // already disabled keeps the focus recorded the first time.
        focusBeforeLoading_ = focus && (focus == this || isAncestorOf(focus)) ? focus : nullptr;
    }
    setEnabled(false);
}

void TfrmBaseForm::HideLoading() {
    pnlLoading->hide();
    setEnabled(true);
    // (It held the focus before, so it takes it whatever its focus policy.)
    if (QWidget* focus = focusBeforeLoading_;
        focus && !QApplication::focusWidget() && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    // Clearing it stops a later HideLoading from restoring a stale widget.
    focusBeforeLoading_ = nullptr;
}

#include "moc_TfrmBaseForm.cpp"
