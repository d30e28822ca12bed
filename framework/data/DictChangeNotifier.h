#pragma once

#include <QObject>
#include <QString>

// Tells the windows of a module that the entries of a dictionary sort changed: the dictionary
// dialog or the dictionary window saved an entry. Class trees and lists that show a sort reload
// when it tells them, so a window that opened the dialog sees the new entry once it is saved,
// however the dialog was shown.
class DictChangeNotifier : public QObject {
    Q_OBJECT
public:
    static DictChangeNotifier& Instance();
    // Announces a change of the sort's entries; call after the change is committed.
    static void Notify(const QString& sortName);

signals:
    void changed(const QString& sortName);

private:
    DictChangeNotifier() = default;
};
