#pragma once

#include <QWidget>

class QLabel;
struct LoginSession;

// The window shown after the login until the main window takes its place: it shows who is logged
// in and which database the desktop works on.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);
    void setStatus(const QString& database, const QString& status, bool ok);
    // The logged-in company, user and shop, and the database the desktop works on.
    void setSession(const LoginSession& session, const QString& database);

private:
    QLabel* m_session;
    QLabel* m_database;
    QLabel* m_status;
};
