#include "TSysTab.h"

#include "AssemblyUtils.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace {

enum Piece { LeftEdge = -1, RightEdge = -2, Centre = -3, CloseImage = -4, ClickArea = -5 };

const QColor kActiveCaption(97, 104, 112);
const QColor kInactiveCaption(177, 226, 250);

template <class T> T* piece(const QFrame* panel, Piece tag) {
    for (QObject* child : panel->children())
        if (child->property("Tag").toInt() == tag)
            if (auto* w = qobject_cast<T*>(child))
                return w;
    return nullptr;
}

QLabel* captionLabel(const QFrame* panel) {
    return panel->findChild<QLabel*>(QStringLiteral("lblCaption"), Qt::FindDirectChildrenOnly);
}

QFont captionFont(const QWidget* host, bool bold) {
    QFont f = host->font();
    f.setBold(bold);
    return f;
}

} // namespace

TSysTab::TSysTab(QWidget* hostPanel) : QObject(hostPanel), hostPanel_(hostPanel) {}

TSysTab::~TSysTab() = default;

void TSysTab::AddTab(const QString& caption, int id, QWidget* form) {
    const int width = QFontMetrics(captionFont(hostPanel_, true)).horizontalAdvance(caption) + 40;
    auto* panel = new QFrame(hostPanel_);
    panel->hide();
    panel->setObjectName(QStringLiteral("tab%1").arg(id));
    panel->setProperty("Tag", id);
    panel->setFrameShape(QFrame::NoFrame);
    panel->resize(width, kTabHeight);

    auto makeImage = [panel](Piece tag, const char* name) {
        auto* image = new QLabel(panel);
        image->setObjectName(QLatin1String(name));
        image->setProperty("Tag", int(tag));
        image->setScaledContents(true);
        return image;
    };
    QLabel* centre = makeImage(Centre, "imgCentre");
    centre->setGeometry(0, 0, width, kTabHeight);
    auto* label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    const int textHeight = QFontMetrics(captionFont(hostPanel_, true)).height();
    label->move(16, (kTabHeight - textHeight) / 2);
    QLabel* right = makeImage(RightEdge, "imgRight");
    right->setGeometry(width - 3, 0, 3, kTabHeight);
    QLabel* left = makeImage(LeftEdge, "imgLeft");
    left->setGeometry(0, 0, 3, kTabHeight);
    auto* click = new QWidget(panel);
    click->setObjectName(QStringLiteral("pnlClick"));
    click->setProperty("Tag", int(ClickArea));
    click->setGeometry(0, 0, width, kTabHeight);
    click->setCursor(Qt::PointingHandCursor);
    click->setAttribute(Qt::WA_Hover);
    click->installEventFilter(this);
    auto* close = new TSkinImage(panel);
    close->setObjectName(QStringLiteral("imgClose"));
    close->setProperty("Tag", int(CloseImage));
    close->setGeometry(width - 18, 7, 14, 14);
    LoadSkinImage(close, QStringLiteral("tab_close"), TSkinImage::Glyph::Close);
    close->hide();
    connect(close, &TSkinImage::mouseEntered, close, [close] { close->SetCentered(true); });
    connect(close, &TSkinImage::mouseLeft, close, [close] { close->SetCentered(false); });
    connect(close, &TSkinImage::clicked, this, [this, panel] {
        const int index = IndexOfPanel(panel);
        if (index >= 0)
            CloseTab(index);
    });

    for (Entry& entry : tabs_)
        if (entry.Active) {
            SetLook(entry, false);
            entry.Active = false;
        }

    Entry entry;
    entry.Caption = caption;
    entry.ID = id;
    entry.Form = form;
    entry.Panel = panel;
    tabs_.push_back(entry);
    SetLook(tabs_.back(), false);
    Relayout();
    if (form)
        connect(form, &QObject::destroyed, this, &TSysTab::FormDestroyed);
    panel->show();
    Activate(int(tabs_.size()) - 1);
}

void TSysTab::SetEdges(const Entry& entry, const QString& left, const QString& centre, const QString& right) {
    piece<QLabel>(entry.Panel, LeftEdge)->setPixmap(LoadSkinPixmap(left));
    piece<QLabel>(entry.Panel, Centre)->setPixmap(LoadSkinPixmap(centre));
    piece<QLabel>(entry.Panel, RightEdge)->setPixmap(LoadSkinPixmap(right));
}

void TSysTab::SetLook(Entry& entry, bool active) {
    QLabel* label = captionLabel(entry.Panel);
    label->setFont(captionFont(hostPanel_, active));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, active ? kActiveCaption : kInactiveCaption);
    label->setPalette(pal);
    label->adjustSize();
    auto* close = piece<TSkinImage>(entry.Panel, CloseImage);
    if (active) {
        SetEdges(entry, QStringLiteral("tab_left"), QStringLiteral("tab_center"),
                 QStringLiteral("tab_right"));
        close->setVisible(entry.ID != 1);
    } else {
        const QString clear = QStringLiteral("tab_transparent");
        SetEdges(entry, clear, clear, clear);
        close->hide();
    }
}

void TSysTab::Relayout() {
    int left = kFirstTabLeft;
    for (const Entry& entry : tabs_) {
        entry.Panel->move(left, 0);
        left += entry.Panel->width();
    }
}

int TSysTab::CurrentIndex() const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Panel == current_)
            return int(i);
    return -1;
}

QWidget* TSysTab::CurrentForm() const {
    const int index = CurrentIndex();
    return index < 0 ? nullptr : tabs_[size_t(index)].Form;
}

int TSysTab::IndexOfForm(const QWidget* form) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Form == form)
            return int(i);
    return -1;
}

int TSysTab::IndexOfPanel(const QObject* piece) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Panel == piece || (piece && tabs_[i].Panel == piece->parent()))
            return int(i);
    return -1;
}

void TSysTab::Activate(int index) {
    if (index < 0 || size_t(index) >= tabs_.size())
        return;
    Entry& target = tabs_[size_t(index)];
    if (target.Panel == current_)
        return;
    const int previous = CurrentIndex();
    if (previous >= 0) {
        Entry& old = tabs_[size_t(previous)];
        SetLook(old, false);
        old.Active = false;
        if (old.Form)
            old.Form->hide();
    }
    SetLook(target, true);
    current_ = target.Panel;
    target.Active = true;
    if (target.Form) {
        target.Form->show();
        target.Form->raise();
    }
}

void TSysTab::ActivateForm(QWidget* form) {
    if (form && form == CurrentForm())
        return;
    Activate(IndexOfForm(form));
}

bool TSysTab::CloseTab(int index) {
    if (index < 0 || size_t(index) >= tabs_.size())
        return false;
    if (tabs_[size_t(index)].ID == kHomeConsoleID)
        return false;
    QWidget* form = tabs_[size_t(index)].Form;
    QFrame* panel = tabs_[size_t(index)].Panel;
    if (form) {
        disconnect(form, &QObject::destroyed, this, &TSysTab::FormDestroyed);
        if (!form->close()) {
            connect(form, &QObject::destroyed, this, &TSysTab::FormDestroyed);
            return false;
        }
        // Windows of closed tabs are freed, whether or not they free themselves.
        if (!form->testAttribute(Qt::WA_DeleteOnClose))
            form->deleteLater();
    }
    index = IndexOfPanel(panel);
    if (index < 0)
        return true;
    const int next = size_t(index) + 1 < tabs_.size() ? index : index - 1;
    if (panel == current_)
        current_ = nullptr;
    tabs_.erase(tabs_.begin() + index);
    panel->deleteLater();
    panel->hide();
    Relayout();
    if (next >= 0 && current_ == nullptr)
        Activate(next);
    return true;
}

void TSysTab::FormDestroyed(QObject* form) {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].Form != form)
            continue;
        QFrame* panel = tabs_[i].Panel;
        const bool wasCurrent = panel == current_;
        if (wasCurrent)
            current_ = nullptr;
        tabs_.erase(tabs_.begin() + long(i));
        panel->hide();
        panel->deleteLater();
        Relayout();
        if (wasCurrent && !tabs_.empty())
            Activate(int(i < tabs_.size() ? i : tabs_.size() - 1));
        return;
    }
}

bool TSysTab::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOfPanel(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    Entry& entry = tabs_[size_t(index)];
    switch (event->type()) {
    case QEvent::Enter:
        if (entry.Panel != current_)
            SetEdges(entry, QStringLiteral("tab_left_hover"), QStringLiteral("tab_center_hover"),
                     QStringLiteral("tab_right_hover"));
        break;
    case QEvent::Leave:
        if (entry.Panel != current_) {
            const QString clear = QStringLiteral("tab_transparent");
            SetEdges(entry, clear, clear, clear);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Activate(index);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_TSysTab.cpp"
