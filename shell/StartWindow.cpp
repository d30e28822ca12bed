#include "StartWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartWindow::StartWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("汽车服务管理系统"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("汽车服务管理系统"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("lblDatabase"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(title);
    layout->addWidget(m_database);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 240);
}

void StartWindow::setStatus(const QString& database, const QString& status, bool ok) {
    m_database->setText(QStringLiteral("数据库：%1").arg(database));
    m_status->setText(status);
    m_status->setStyleSheet(ok ? QString() : QStringLiteral("color: #b00020;"));
}
