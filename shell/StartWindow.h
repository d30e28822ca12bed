#pragma once

#include <QWidget>

class QLabel;

// The program's first window until the login and main window take its place: it shows which
// database the desktop works on and whether it is ready.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);
    void setStatus(const QString& database, const QString& status, bool ok);

private:
    QLabel* m_database;
    QLabel* m_status;
};
