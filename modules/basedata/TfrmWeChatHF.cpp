/*
 * Edits two WeChat reply texts shown as plain text boxes over skin pictures, with a save bar
 * below. The constructor connects the data module and loads the texts once. IsNewRow records
 * whether a stored row exists: LoadReplies sets it from the data module's answer, an exception
 * counts as no row, and a successful save clears it.
 */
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

    // The skin's two pictures are backgrounds: "SystemSet_Back" behind the two replies,
    // "SystemSet_back2" behind the bar of the save button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    imgBack = new QLabel(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    // Scaled contents stretch the skin picture to the label's size.
    imgBack->setScaledContents(true);
    LoadSkinImage(imgBack, QStringLiteral("SystemSet_Back"));
    // Only the picture behind the replies gets stretch 1, so the save bar keeps its own height.
    layout->addWidget(imgBack, 1);
    // The layout belongs to the label, so the boxes sit over the picture.
    auto* replies = new QVBoxLayout(imgBack);
    replies->setContentsMargins(24, 16, 24, 16);
    auto addBox = [&](const QString& caption, const char* name) {
        replies->addWidget(new QLabel(caption, imgBack));
        auto* box = new QPlainTextEdit(imgBack);
        box->setObjectName(QLatin1String(name));
        // Each box gets stretch 1, so the two replies share the height equally.
        replies->addWidget(box, 1);
        return box;
    };
    memYZHF = addBox(QStringLiteral("验证成功回复"), "memYZHF");
    memYYHF = addBox(QStringLiteral("预约成功回复"), "memYYHF");
    imgBack2 = new QLabel(this);
    imgBack2->setObjectName(QStringLiteral("imgBack2"));
    imgBack2->setScaledContents(true);
    LoadSkinImage(imgBack2, QStringLiteral("SystemSet_back2"));
    layout->addWidget(imgBack2);
    auto* bottom = new QHBoxLayout(imgBack2);
    bottom->setContentsMargins(24, 8, 24, 8);
    bottom->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保存"), imgBack2);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    bottom->addWidget(btnSave);
    connect(btnSave, &QPushButton::clicked, this, &TfrmWeChatHF::SaveReplies);

    dml = new TdmlWeChatHF_D(this);
    // The connection must be set before LoadReplies reads from it.
    dml->SetConnection(GetConnection());
    LoadReplies();
}

void TfrmWeChatHF::LoadReplies() {
    QString verified;
    QString booked;
    try {
        // LoadReplies fills both strings and returns false when there is no row, which marks the
        // row as new.
        IsNewRow = !dml->LoadReplies(verified, booked);
    } catch (const std::exception&) {
        // An exception counts as a missing row, and the boxes get the two strings as they stand.
        IsNewRow = true;
    }
    memYZHF->setPlainText(verified);
    memYYHF->setPlainText(booked);
}

void TfrmWeChatHF::SaveReplies() {
    try {
        dml->SaveReplies(memYZHF->toPlainText(), memYYHF->toPlainText());
    } catch (const std::exception&) {
        // After a failure IsNewRow is unchanged and the typed texts stay in the boxes.
        ShowWarningBox(QStringLiteral("保存过程中出现错误，请稍后再试！"));
        return;
    }
    IsNewRow = false;
    ShowInfoBox(QStringLiteral("数据保存成功！"));
}

#include "moc_TfrmWeChatHF.cpp"
