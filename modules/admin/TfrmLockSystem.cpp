#include "TfrmLockSystem.h"

TfrmLockSystem::TfrmLockSystem(QWidget* owner) : TfrmBaseForm(owner) {
    setObjectName(QStringLiteral("frmLockSystem"));
    setWindowTitle(QStringLiteral("系统锁定"));
    // Black at first; its creation turns it red.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::red);
    setPalette(pal);
}

#include "moc_TfrmLockSystem.cpp"
