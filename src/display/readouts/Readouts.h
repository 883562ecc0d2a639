#pragma once

#include "display/readouts/AirFlowReadout.h"
#include "display/readouts/AverageConsumptionReadout.h"
#include "display/readouts/AverageSpeedReadout.h"
#include "display/readouts/CoolantReadout.h"
#include "display/readouts/DistanceReadout.h"
#include "display/readouts/EngineSpeedReadout.h"
#include "display/readouts/FuelFlowReadout.h"
#include "display/readouts/FuelUsedReadout.h"
#include "display/readouts/InstantConsumptionReadout.h"
#include "display/readouts/IntakeTemperatureReadout.h"
#include "display/readouts/LinkQualityReadout.h"
#include "display/readouts/ManifoldPressureReadout.h"
#include "display/readouts/MaxSpeedReadout.h"
#include "display/readouts/RangeReadout.h"
#include "display/readouts/SampleIntervalReadout.h"
#include "display/readouts/TankReadout.h"
#include "display/readouts/TripSummaryReadout.h"
#include "display/readouts/TripTimeReadout.h"
#include "display/readouts/VehicleSpeedReadout.h"
#include "display/readouts/VoltageReadout.h"

// Every reading as the window shows it: one readout per reading, which alone knows its display
// items, its text format, its gauge and whether the statistics page shows the running trip.
// The parts that measure or compute hand it numbers. Readouts hold nothing of their own, so
// each part keeps its own set over the one display state.
struct Readouts
{
    explicit Readouts(DisplayState& display);

    // A new trip: the trip's figures and the live readings start again from zero. The
    // voltage, the range, the tank's content and the sensors page's coolant stay.
    void clearTrip();

    EngineSpeedReadout engineSpeed;
    VehicleSpeedReadout vehicleSpeed;
    ManifoldPressureReadout manifoldPressure;
    AirFlowReadout airFlow;
    IntakeTemperatureReadout intakeTemperature;
    CoolantReadout coolant;
    VoltageReadout voltage;
    FuelFlowReadout fuelFlow;
    InstantConsumptionReadout instantConsumption;
    AverageConsumptionReadout averageConsumption;
    FuelUsedReadout fuelUsed;
    DistanceReadout distance;
    TripTimeReadout tripTime;
    AverageSpeedReadout averageSpeed;
    MaxSpeedReadout maxSpeed;
    TankReadout tank;
    RangeReadout range;
    SampleIntervalReadout sampleInterval;
    LinkQualityReadout linkQuality;
    TripSummaryReadout tripSummary;
};
