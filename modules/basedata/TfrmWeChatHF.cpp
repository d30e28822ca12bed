#include "TfrmWeChatHF.h"

#include "AssemblyUtils.h"
#include "FormStyle.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "TdmlWeChatHF_D.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

TfrmWeChatHF::TfrmWeChatHF(QWidget* owner) : TfrmBaseForm(owner) {
    setObjectName(QStringLiteral("frmWeChatHF"));
    setWindowTitle(QStringLiteral("微信回复设置"));
    resize(720, 480);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PlatformColor(16710908));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    imgBack = new QLabel(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    LoadSkinImage(imgBack, QStringLiteral("SystemSet_Back"));
    layout->addWidget(imgBack);
    auto addBox = [&](const QString& caption, const char* name) {
        auto* label = new QLabel(caption, this);
        layout->addWidget(label);
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QLatin1String(name));
        layout->addWidget(box, 1);
        return box;
    };
    memYZHF = addBox(QStringLiteral("验证成功回复"), "memYZHF");
    memYYHF = addBox(QStringLiteral("预约成功回复"), "memYYHF");
    auto* bottom = new QHBoxLayout;
    imgBack2 = new QLabel(this);
    imgBack2->setObjectName(QStringLiteral("imgBack2"));
    LoadSkinImage(imgBack2, QStringLiteral("SystemSet_back2"));
    bottom->addWidget(imgBack2);
    bottom->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    bottom->addWidget(btnSave);
    layout->addLayout(bottom);
    connect(btnSave, &QPushButton::clicked, this, &TfrmWeChatHF::SaveReplies);

    dml = new TdmlWeChatHF_D(this);
    dml->SetConnection(GetConnection());
    LoadReplies();
}

void TfrmWeChatHF::LoadReplies() {
    QString verified;
    QString booked;
    try {
        IsNewRow = !dml->LoadReplies(verified, booked);
    } catch (const std::exception&) {
        IsNewRow = true;
    }
    memYZHF->setPlainText(verified);
    memYYHF->setPlainText(booked);
}

void TfrmWeChatHF::SaveReplies() {
    try {
        dml->SaveReplies(memYZHF->toPlainText(), memYYHF->toPlainText());
    } catch (const std::exception&) {
        ShowWarningBox(QStringLiteral("保存过程中出现错误，请稍后再试！"));
        return;
    }
    IsNewRow = false;
    ShowInfoBox(QStringLiteral("数据保存成功！"));
}

#include "moc_TfrmWeChatHF.cpp"
