#pragma once

#include <QWidget>

class DisplayBinder;
class TroubleCodeReader;
class TroubleCodesWindow;

// sTabSheet2: six columns of cards, each a gauge over its number — air flow, fuel flow,
// coolant temperature, battery voltage, manifold pressure, intake air temperature — and the
// engine speed text for the host export at the page's foot; the link's health under the cards
// and the trouble codes button right of them.
class SensorsPage : public QWidget
{
    Q_OBJECT

public:
    SensorsPage(DisplayBinder& binder, TroubleCodeReader& troubleCodes, QWidget* parent = nullptr);

private:
    TroubleCodesWindow* m_codesWindow = nullptr;
};
