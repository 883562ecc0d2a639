/*
 * Binds all twenty readouts to one display state and resets the trip's figures on a new trip.
 */
#include "display/readouts/Readouts.h"

Readouts::Readouts(DisplayState& display)
    : engineSpeed(display), vehicleSpeed(display), manifoldPressure(display), airFlow(display),
      intakeTemperature(display), coolant(display), voltage(display), fuelFlow(display),
      instantConsumption(display), averageConsumption(display), fuelUsed(display),
      distance(display), tripTime(display), averageSpeed(display), maxSpeed(display), tank(display),
      range(display), sampleInterval(display), linkQuality(display), tripSummary(display)
{
}

void Readouts::clearTrip()
{
    // Distance and fuel used clear only the main page, so the statistics labels wait for the
    // running trip to write them. The maximum speed's clear follows the statistics filter, and the
    // tank clears only its level display.
    distance.clear();
    fuelUsed.clear();
    averageConsumption.clear();
    tripTime.clear();
    coolant.clear();
    tank.clearLevel();
    vehicleSpeed.clear();
    manifoldPressure.clear();
    intakeTemperature.clear();
    engineSpeed.clear();
    averageSpeed.clear();
    maxSpeed.clear();
    instantConsumption.clear();
    fuelFlow.clear();
    airFlow.clear();
}
