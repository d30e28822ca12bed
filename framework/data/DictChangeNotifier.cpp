/*
 * Holds one process-wide notifier, and Notify emits its changed signal carrying the sort name.
 */
#include "DictChangeNotifier.h"

DictChangeNotifier& DictChangeNotifier::Instance() {
    static DictChangeNotifier notifier;
    return notifier;
}

void DictChangeNotifier::Notify(const QString& sortName) {
    emit Instance().changed(sortName);
}

#include "moc_DictChangeNotifier.cpp"
