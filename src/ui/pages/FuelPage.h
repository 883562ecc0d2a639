#pragma once

#include <QWidget>

class DisplayBinder;
class DisplayState;
class FillUpCalibration;
class TripAccounting;

// sTabSheet5: the fuel in the tank in litres between the buttons that correct it, the button
// that fills the tank, and the distance the fuel left still allows. Under the range, once the
// tank was filled full, the fill-up calibration: the pump's litres, what came of them and the
// correction offered.
class FuelPage : public QWidget
{
    Q_OBJECT

public:
    FuelPage(DisplayState& display, TripAccounting& tank, FillUpCalibration& calibration,
             DisplayBinder& binder, QWidget* parent = nullptr);
};
