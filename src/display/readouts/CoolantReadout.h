#pragma once

#include "display/readouts/Readout.h"

// The coolant temperature in whole °C, on two pages: LabelTempEng with the thermometer
// ThermometerEng on the main page, LabelTempEng1 with ThermometerTempEng1 on the sensors page.
class CoolantReadout : public Readout
{
public:
    using Readout::Readout;

    // Both pages.
    void show(int celsius);
    // The car does not report this reading: "--", the gauge as it is.
    void showUnsupported();
    // The main page's thermometer alone (the imitation draws it apart from the number).
    void showOnMainThermometer(int celsius);
    // A new trip clears the main page; the sensors page keeps the last temperature.
    void clear() { showOnMainPage(0); }

private:
    void showOnMainPage(int celsius);
    void showOnSensorsPage(int celsius);
};
