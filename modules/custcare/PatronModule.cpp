// Registration of the module Patron: clients, vehicles, VIP cards, points redemptions, appointments and
// call-back visits (function block 20000).
#include "TAssembly.h"
#include "TfrmBespeaks.h"
#include "TfrmCX_CardRemain.h"
#include "TfrmCX_ClientSource.h"
#include "TfrmCX_FillCard.h"
#include "TfrmCX_VipCard.h"
#include "TfrmCX_VipCardBirthday.h"
#include "TfrmCX_VipCardIntegral.h"
#include "TfrmCardDefine.h"
#include "TfrmClient.h"
#include "TfrmClientVisit.h"
#include "TfrmExpiredCard.h"
#include "TfrmExpiredServices.h"
#include "TfrmLostClient.h"
#include "TfrmLostVipCard.h"
#include "TfrmRedeemOrder.h"
#include "TfrmVehicle.h"
#include "TfrmVipCard.h"

namespace {

// The assembly is named, and one root entry, 20000, is added with parent 0 and kind 'C'. Every
// other entry hangs under 20000 with kind 'F'. Most carry the CreateForm factory of the window
// they open.
void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Patron"));
    a.Caption = QStringLiteral("顾客会员管理");
    const QChar form = QLatin1Char('F');
    a.AddModule(20000, 0, QStringLiteral("顾客会员管理"), QLatin1Char('C'));
    // CreateForm<T> is passed as a factory, so the window class is only built when its entry is
    // opened.
    a.AddModule(20001, 20000, QStringLiteral("会员卡定义"), form, &CreateForm<TfrmCardDefine>);
    a.AddModule(20002, 20000, QStringLiteral("会员发卡"), form, &CreateForm<TfrmVipCard>);
    a.AddModule(20003, 20000, QStringLiteral("客户会员登记"), form, &CreateForm<TfrmClient>);
    a.AddModule(20004, 20000, QStringLiteral("车辆登记"), form, &CreateForm<TfrmVehicle>);
    // Those without a window class open nothing.
    a.AddModule(20005, 20000, QStringLiteral("客户回访"), form);
    a.AddModule(20006, 20000, QStringLiteral("维修记录"), form);
    a.AddModule(20007, 20000, QStringLiteral("统计分析"), form);
    a.AddModule(20008, 20000, QStringLiteral("积分兑换"), form, &CreateForm<TfrmRedeemOrder>);
    a.AddModule(20009, 20000, QStringLiteral("过期会员统计"), form, &CreateForm<TfrmExpiredCard>);
    a.AddModule(20010, 20000, QStringLiteral("客户流失分析"), form, &CreateForm<TfrmLostClient>);
    a.AddModule(20011, 20000, QStringLiteral("会员流失分析"), form, &CreateForm<TfrmLostVipCard>);
    a.AddModule(20012, 20000, QStringLiteral("会员余额统计"), form, &CreateForm<TfrmCX_CardRemain>);
    a.AddModule(20013, 20000, QStringLiteral("会员生日提醒"), form, &CreateForm<TfrmCX_VipCardBirthday>);
    a.AddModule(20014, 20000, QStringLiteral("经营报告"), form, &CreateForm<TfrmCX_VipCard>);
    // Entry 20020 has the same caption as 20005. The two are told apart only by their IDs, and
    // only 20020 has a window.
    a.AddModule(20015, 20000, QStringLiteral("客户来源汇总分析"), form, &CreateForm<TfrmCX_ClientSource>);
    a.AddModule(20016, 20000, QStringLiteral("售卡充值统计"), form, &CreateForm<TfrmCX_FillCard>);
    a.AddModule(20017, 20000, QStringLiteral("会员积分统计"), form, &CreateForm<TfrmCX_VipCardIntegral>);
    a.AddModule(20018, 20000, QStringLiteral("过期项目统计"), form, &CreateForm<TfrmExpiredServices>);
    a.AddModule(20019, 20000, QStringLiteral("客户预约"), form, &CreateForm<TfrmBespeaks>);
    a.AddModule(20020, 20000, QStringLiteral("客户回访"), form, &CreateForm<TfrmClientVisit>);
}

} // namespace

// Register is handed to VT_MODULE_STARTUP as this module's startup routine, which fills the
// TAssembly it is given.
VT_MODULE_STARTUP(Register)
