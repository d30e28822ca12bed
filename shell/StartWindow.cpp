/*
 * Builds the start window: a large title, three labels for the session, the database and the
 * status, and an exit button that closes the window. The constructor leaves the three labels
 * empty. setStatus and setSession fill them in afterwards.
 */
#include "StartWindow.h"

#include "DisplaySettings.h"
#include "LoginSession.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartWindow::StartWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(DisplaySettings::ApplicationTitle());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(DisplaySettings::ApplicationTitle(), this);
    QFont f = title->font();
    // The title is eight points larger than the default label font, and bold.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    m_session = new QLabel(this);
    m_session->setObjectName(QStringLiteral("lblSession"));
    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("lblDatabase"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    // A long status text, such as an error message, wraps instead of widening the window.
    m_status->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // The exit button only closes this window, through QWidget::close.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(title);
    layout->addWidget(m_session);
    layout->addWidget(m_database);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 240);
}

void StartWindow::setStatus(const QString& database, const QString& status, bool ok) {
    m_database->setText(QStringLiteral("数据库：%1").arg(database));
    m_status->setText(status);
    // A failure shows the status in red. A success sets an empty style sheet, which clears a red
    // set by an earlier failed call.
    m_status->setStyleSheet(ok ? QString() : QStringLiteral("color: #b00020;"));
}

void StartWindow::setSession(const LoginSession& session, const QString& database) {
    // compId goes through its own arg call. The three texts fill %2, %3 and %4 in one multi-arg
    // call, in that order: user name, user ID in the brackets, then the shop.
    m_session->setText(QStringLiteral("企业号：%1    当前用户：%2（%3）    门店：%4")
                           .arg(session.compId)
                           .arg(session.userName, session.userId, session.deptName));
    m_database->setText(QStringLiteral("数据库：%1").arg(database));
    // The status becomes the server's time at login, in a 24-hour format without a leading zero on
    // the hour. The style is reset so a red from an earlier setStatus does not remain.
    m_status->setText(QStringLiteral("登录成功，服务器时间 %1。")
                          .arg(session.serverTime.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"))));
    m_status->setStyleSheet(QString());
}
