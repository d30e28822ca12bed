#pragma once

#include <QString>

// What one step of the login tells the user: nothing (it succeeded), a balloon hint at a field of
// the login dialog (named by the control's name), or a warning box.
struct LoginOutcome {
    enum class Kind { Ok, Balloon, Warning };

    Kind kind = Kind::Ok;
    QString field;
    QString text;

    static LoginOutcome Ok() { return {}; }
    static LoginOutcome Balloon(const QString& field, const QString& text) {
        return {Kind::Balloon, field, text};
    }
    static LoginOutcome Warning(const QString& text) { return {Kind::Warning, QString(), text}; }
    bool ok() const { return kind == Kind::Ok; }
};
