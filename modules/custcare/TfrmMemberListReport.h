#pragma once

#include "MemberListOptions.h"
#include "TfrmBaseReport.h"

class QButtonGroup;
class QResizeEvent;
namespace dbctrls {
class DateBox;
class NumberBox;
} // namespace dbctrls
class TCardRecordPanel;
class TdmlMemberList_D;

// Base of the member-list report windows: a read-only list over TdmlMemberList_D whose statement the
// window rebuilds on every run, the shops the user may see applied to every run. With a record panel,
// a click on a client name shows the card's consumption record over the right of the list (a second
// click on the same card hides it; another card's name reloads it) and the panel follows the current
// row while shown.
class TfrmMemberListReport : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmMemberListReport(QWidget* owner, bool recordPanel);

    void ShowMessage(quint8 kind, const QString& text) override;
    void grdEditCellClick(int row, const QString& field) override;
    void btnCloseClick();
    // The criteria every member list starts from: company, server date, visible shops, mode; with
    // the horizon and its date where the window has them.
    MemberListOptions BaseOptions(int mode) const;

    // The expiry horizon of the expiry reports (AddExpiryHorizon): a choice sets its date and runs.
    ExpiryHorizon Horizon() const;
    void chkEndDateClick();

    TdmlMemberList_D* List = nullptr;
    QButtonGroup* chkEndDate = nullptr;
    dbctrls::DateBox* datEndDate = nullptr;
    TCardRecordPanel* pnlBillRecode = nullptr;
    QString LastToggledCard;

protected:
    // Radio buttons in the options panel, named prefix + 0, 1, ...; a click runs onClick.
    QButtonGroup* AddOptionRadios(const QStringList& texts, int checked, const QString& prefix,
                                  const std::function<void()>& onClick);
    // The columns most member lists begin with: 车牌号 (footer "记录数："), 客户名称 (the row count), then
    // the mobile under phoneTitle.
    void AddMemberColumns(const QString& phoneTitle);
    // A whole-number box in the options panel between two captions.
    dbctrls::NumberBox* AddDaysBox(const QString& before, const QString& after, int value,
                                   QLabel** beforeLabel = nullptr, QLabel** afterLabel = nullptr);
    // "已过期", "未来三天过期", "未来一周过期", "未来一个月过期", "自定义过期时间" and the date box.
    void AddExpiryHorizon();
    // Selects a horizon and fills its date (the date box is editable for the user's own date only).
    void SetHorizon(ExpiryHorizon horizon);
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceRecordPanel();
};
