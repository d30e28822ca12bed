#pragma once

#include "ClientDataSet.h"

namespace db {

// Switches a data set's bound controls off for the life of the guard (they first write what they
// still hold) and on again however the scope is left, a rule's refusal or any other exception
// included: the one way to switch them off.
class ControlsFrozen {
public:
    explicit ControlsFrozen(ClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsFrozen() { m_dataSet.enableControls(); }
    ControlsFrozen(const ControlsFrozen&) = delete;
    ControlsFrozen& operator=(const ControlsFrozen&) = delete;

private:
    ClientDataSet& m_dataSet;
};

} // namespace db
