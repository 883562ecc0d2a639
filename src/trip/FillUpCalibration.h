#pragma once

#include "trip/FillUp.h"

#include <QObject>
#include <QString>

#include <optional>

struct TripTotals;
class Clock;
class ExtraSettings;
class SettingsState;
class TripLog;
class TripSaver;

// Calibrates the fuel model from full fill-ups. Every "fill the tank full" is a fill-up in the
// trip log, and the fuel the model counts starts again from it. The user may then enter the
// litres the pump showed: they are compared with what the model counted since the previous
// full fill-up, the error is shown in percent, and a corrected factor is offered (the
// volumetric correction kor with the MAP method, the MAF fuel factor with MAF). Applying it is
// the user's confirmation, never automatic.
//
// The model's litres since a fill-up are not kept in a counter of their own: they are the fuel
// of the trips that started since (in the log, or kept until the log takes them) and of the
// running trip, less what the trip that ran at the fill-up had counted before it. So they
// outlive trips, restarts and crashes exactly as the trips do.
//
// The page shows status() and, while a correction is offered, offer() on its button.
class FillUpCalibration : public QObject
{
    Q_OBJECT

public:
    enum class Step
    {
        Idle,           // no fill-up in this run yet: nothing to show
        AwaitingLitres, // a fill-up is stored; the pump's litres may be entered
        Offered,        // a correction is offered
        Done,           // said what there is to say (an error, a result, an applied factor)
    };

    // The pump's litres are refused above this many times the tank's capacity.
    static constexpr double kMostTanksAtOnce = 1.5;

    FillUpCalibration(TripLog& log, TripSaver& saver, const TripTotals& totals,
                      SettingsState& settings, ExtraSettings& extra, Clock& clock,
                      QObject* parent = nullptr);

    Step step() const { return m_step; }
    QString status() const { return m_status; }
    QString offer() const { return m_offer; }

    // The litres the model counted since the latest full fill-up; none before the first.
    std::optional<double> modelLitresSinceFillUp() const;

    // The tank was filled full: the fill-up is stored with the litres the model counted since
    // the previous one, and counting starts again.
    void fullTank();
    // The pump's litres for the latest fill-up, as the user typed them (a point or a comma).
    // A text that is no number, not above 0 or absurdly more than the tank holds is refused
    // and nothing is stored.
    void enterPumpLitres(const QString& text);
    // Applies the offered correction.
    void apply();

    // The arithmetic: the error of the model against the pump in percent, and the corrected
    // factors (kor: nearest whole percent, an exact half to the even one, within the editor's
    // range; the MAF factor: to its decimals within its range).
    static double errorPercent(double modelLitres, double pumpLitres);
    static int correctedKor(double kor, double minimum, double maximum, double pumpLitres,
                            double modelLitres);
    static double correctedMafFuelFactor(double factor, double pumpLitres, double modelLitres);

    static QString methodMap() { return QStringLiteral("MAP"); }
    static QString methodMaf() { return QStringLiteral("MAF"); }

Q_SIGNALS:
    void changed();
    // An offered correction was applied to the setting; its file is the owner's to write.
    void korApplied();
    void mafFuelFactorApplied();

private:
    double countedSince(const FillUp& fillUp) const;
    // The latest fill-up: in the log, or kept until the log takes it.
    std::optional<FillUp> latest() const;
    void show(Step step, const QString& status, const QString& offer = {});

    TripLog& m_log;
    TripSaver& m_saver;
    const TripTotals& m_totals;
    SettingsState& m_settings;
    ExtraSettings& m_extra;
    Clock& m_clock;
    Step m_step = Step::Idle;
    QString m_status;
    QString m_offer;
    // The correction offered, as the fill-up it was computed from.
    std::optional<FillUp> m_offered;
};
