#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;
class ReminderStore;
class TSkinImage;

// The reminder window: the company's unread reminders by kind, each row opening its function or
// marking its kind read. One instance per process; closing only hides it.
class TfrmWarning : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 215;
    static constexpr int kTitleHeight = 30;
    static constexpr int kFooterHeight = 30;
    static constexpr int kRowHeight = 26;

    // opener opens a function with the user's right check.
    TfrmWarning(std::unique_ptr<ReminderStore> store, std::function<void(int)> opener);
    ~TfrmWarning() override;

    // Rebuilds the rows from the unread reminders and places the window at the bottom right.
    void Refresh();
    // Marks reminders of that kind read; empty for all.
    void MarkRead(const QString& msgType);
    void PlaceBottomRight();

    int RowCount() const { return int(rows_.size()); }
    QWidget* Row(int index) const { return rows_[size_t(index)]; }
    bool EmptyTextShown() const;

    void ClickCount(int row);
    void ClickIgnore(int row);
    void IgnoreAll();
    void RemindLater();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RemoveRow(QWidget* row);

    std::unique_ptr<ReminderStore> store_;
    std::function<void(int)> opener_;
    QWidget* pnlList = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QLabel* lblEmpty = nullptr;
    QLabel* lblIgnoreAll = nullptr;
    QLabel* lblLater = nullptr;
    TSkinImage* imgClose = nullptr;
    std::vector<QWidget*> rows_;
};
