#pragma once

#include "QueryCondition.h"

#include <QString>

// What the client list asks of its statement. Mode 0 is the quick search: member state, the
// vehicle filters (plate, vehicle model, price range of the model) and the search text; any other
// mode is the query-condition dialog's Condition alone.
struct ClientSearch {
    enum Member { NoMember = 0, Members = 1, AllClients = 2 };

    int Mode = 0;
    int Member = AllClients;
    QString Plate;        // contained in the plate (trimmed)
    QString VehicleStyle; // contained in the vehicle's model (trimmed)
    // Bounds on the model's prices, both inclusive; 0 leaves that side open. A vehicle passes the
    // lower bound when its model's lowest or highest price reaches it, and the upper bound when
    // either price stays within it; a model that is not listed counts both prices as 0.
    double PriceFrom = 0;
    double PriceTo = 0;
    QString Search; // name, mobile number or spell code contains it
    QueryCondition Condition;

    // The quick search narrows by the client's vehicles.
    bool HasVehicleFilter() const {
        return Mode == 0 && (!Plate.trimmed().isEmpty() || !VehicleStyle.trimmed().isEmpty() ||
                             PriceFrom != 0 || PriceTo != 0);
    }
};
