#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QTableWidget;
class QTimer;

namespace db {
class Connection;
}
namespace phonebox {
class PhoneBoxDriver;
}

// The incoming-call window: the caller's number with answer and hang-up buttons, and on demand the
// caller's paid bills at its right. Every call gets a window of its own, which frees itself when
// closed. Its pictures are the files png/bg.png, png/jt.png, png/gd.png and png/dh2.png beside the
// program; a missing one fails the window's creation.
class TdlgCustomerCall : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 300;
    static constexpr int kWideWidth = 850;
    static constexpr int kHeight = 532;
    static constexpr int kAnswerFunction = 20020;

    // Throws std::runtime_error when a picture file is missing.
    TdlgCustomerCall(db::Connection* connection, qint64 compId, phonebox::PhoneBoxDriver* driver,
                     const QString& pictureFolder);

    void SetPhone(const QString& number);
    QString Phone() const;
    QString Title() const;
    // The call-back visit of the caller: {"MobilePhone": number}.
    static QString AnswerParams(const QString& number);

    // Lifts the phone at once; the call-back visits open, and the window closes, once no job holds
    // the connection in a transaction.
    void Answer();
    void HangUp();
    // Widens the window to the caller's paid bills, read at once or, while a job holds the
    // connection in a transaction, as soon as it is free.
    void ShowHistory();
    QTableWidget* HistoryGrid() const { return grdHistory; }

    // One animation step of the title.
    void TimerTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadHistory();

    db::Connection* connection_;
    qint64 compId_;
    phonebox::PhoneBoxDriver* driver_;
    QLabel* imgBG = nullptr;
    QLabel* lblLD = nullptr;
    QLabel* lblPhone = nullptr;
    QLabel* imgPhone = nullptr;
    QLabel* imgGD = nullptr;
    QLabel* imgLD = nullptr;
    QLabel* lblHis = nullptr;
    QWidget* pnlHistory = nullptr;
    QTableWidget* grdHistory = nullptr;
    QTimer* Timer = nullptr;
};
