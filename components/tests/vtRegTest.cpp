/*
 * Checks the registry: exactly three classes, all on the same palette page, each built by name
 * into a widget whose Qt class name equals that name, while an unregistered name, or a registered
 * one in another letter case, gives nullptr.
 */
#include "vtReg.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

TEST(vtRegTest, EveryRegisteredClassIsCreatedByItsName) {
    ASSERT_EQ(RegisteredComponents().size(), 3u);
    for (const TvtComponentClass& c : RegisteredComponents()) {
        EXPECT_EQ(c.Page, QStringLiteral("界面控件"));
        std::unique_ptr<QWidget> widget(CreateComponent(c.ClassName));
        ASSERT_NE(widget, nullptr) << c.ClassName.toStdString();
        EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()), c.ClassName);
    }
}

TEST(vtRegTest, UnknownClassCreatesNothing) {
    EXPECT_EQ(CreateComponent(QStringLiteral("TvtPNGButton")), nullptr);
    EXPECT_EQ(CreateComponent(QStringLiteral("tvtbutton")), nullptr);
}
