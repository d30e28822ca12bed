/*
 * Shows the chosen shops as a clickable caption, with the full names as its tooltip. A left-button
 * release emits clicked; Pick is a separate call that runs the department picker, limited to
 * Visible and preset with Picked. Picked and the caption change only on an accepted pick or on
 * Clear. ShopsOfRun reads both to choose the filter.
 */
#include "TShopPanel.h"

#include "AssemblyUtils.h"
#include "DeptUtils.h"
#include "PublicUtils.h"
#include "TdlgDeptSelector.h"
#include "TextUtils.h"
#include "UserRights.h"

#include <QMouseEvent>

TShopPanel::TShopPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("pnlDepts"));
    setMinimumWidth(160);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral(
        "QLabel { background: #FBFBFB; color: #2A69B7; border: 1px solid silver; padding: 2px; } "
        "QLabel:hover { background: palette(window); color: #999999; }"));
}

bool TShopPanel::Pick() {
    TdlgDeptSelector picker(this);
    picker.MultiSelect = true;
    picker.SetSelectedDeptIDs(Picked.join(QLatin1Char(',')));
    picker.AllowedDeptIDs = QuoteListItems(Visible.join(QLatin1Char(',')));
    picker.LoadShops();
    if (picker.exec() != QDialog::Accepted)
        return false;
    // SkipEmptyParts turns an empty answer into an empty list, not a list holding one empty ID.
    Picked = picker.SelectedDeptIDs.split(QLatin1Char(','), Qt::SkipEmptyParts);
    setToolTip(picker.SelectedDeptNames);
    // The caption is cut at the right to the panel's width less 46 pixels; qMax keeps the width at
    // zero or more on a very narrow panel.
    setText(fontMetrics().elidedText(picker.SelectedDeptNames, Qt::ElideRight, qMax(0, width() - 46)));
    return true;
}

void TShopPanel::Clear() {
    Picked.clear();
    setText({});
    setToolTip({});
}

QStringList TShopPanel::ShopsOfRun() const {
    // Example: Picked {"01","03"} with a caption gives those two; a blank caption or an empty
    // Picked gives Visible.
    return !text().trimmed().isEmpty() && !Picked.isEmpty() ? Picked : Visible;
}

void TShopPanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

QStringList LoggedInVisibleShops(const QString& canSeeDept, bool shopOfLogin) {
    db::Connection* conn = GetConnection();
    QString own;
    // own is the login department with shopOfLogin, else the employee's shop for a non-manager
    // when a connection exists; a manager, or no connection, leaves it empty.
    if (shopOfLogin)
        own = GetLoginDeptID();
    else if (conn && !IsUserManager())
        own = GetPersonShopID(*conn, GetCompID(), GetUserID());
    return VisibleShopIDs(canSeeDept, IsUserManager(), own);
}

#include "moc_TShopPanel.cpp"
