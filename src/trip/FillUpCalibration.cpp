/*
 * Runs the fill-up calibration. fullTank stores a fill-up through the TripSaver, together with the
 * litres counted since the previous one. enterPumpLitres stores the pump's litres on the latest
 * fill-up, compares the two figures and may offer a corrected factor, which apply writes to the
 * settings. The step and the texts are set only through show, which emits changed. m_offered holds
 * the fill-up an offer was computed from; fullTank and enterPumpLitres clear it first, so apply
 * acts only on the offer of the latest enterPumpLitres.
 */
#include "trip/FillUpCalibration.h"

#include "common/NumberFormat.h"
#include "platform/Clock.h"
#include "settings/ExtraSettings.h"
#include "settings/SettingsState.h"
#include "trip/TripLog.h"
#include "trip/TripSaver.h"
#include "trip/TripTotals.h"

#include <algorithm>
#include <cmath>

namespace {

QString litres(double value)
{
    return NumberFormat::fixed(value, 2);
}

QString factorText(double factor)
{
    return NumberFormat::fixed(factor, ExtraSettings::kMafFuelFactorDecimals);
}

QString signedPercent(double value)
{
    const QString text = NumberFormat::fixed(value, 1);
    // The plus sign is added only when the rounded text is not "0.0", so 0.04 shows as "0.0", not
    // "+0.0".
    return value > 0 && text != QLatin1String("0.0") ? QLatin1Char('+') + text : text;
}

} // namespace

FillUpCalibration::FillUpCalibration(TripLog& log, TripSaver& saver, const TripTotals& totals,
                                     SettingsState& settings, ExtraSettings& extra, Clock& clock,
                                     QObject* parent)
    : QObject(parent), m_log(log), m_saver(saver), m_totals(totals), m_settings(settings),
      m_extra(extra), m_clock(clock)
{
}

double FillUpCalibration::errorPercent(double modelLitres, double pumpLitres)
{
    // Positive when the model counted more than the pump: a model figure of 42 l against a pump
    // figure of 40 l gives (42 - 40) / 40 * 100 = +5. Callers pass only pump litres above 0.
    return (modelLitres - pumpLitres) / pumpLitres * 100;
}

int FillUpCalibration::correctedKor(double kor, double minimum, double maximum, double pumpLitres,
                                    double modelLitres)
{
    // Scales kor by pump over model: kor 90, pump 40 l and model 42 l give 85.71, which rounds to
    // 86. The bounds are ceiled and floored so a whole result stays inside the range even when the
    // bounds are fractional.
    const double corrected = double(NumberFormat::roundHalfEven(kor * pumpLitres / modelLitres));
    return int(std::clamp(corrected, std::ceil(minimum), std::floor(maximum)));
}

double FillUpCalibration::correctedMafFuelFactor(double factor, double pumpLitres,
                                                 double modelLitres)
{
    const double scale = std::pow(10.0, ExtraSettings::kMafFuelFactorDecimals);
    // Rounds to the factor's decimals before clamping: with two decimals, 1 * 40 / 42 = 0.952
    // becomes 0.95.
    const double corrected = std::round(factor * pumpLitres / modelLitres * scale) / scale;
    return std::clamp(corrected, ExtraSettings::kMinMafFuelFactor,
                      ExtraSettings::kMaxMafFuelFactor);
}

double FillUpCalibration::countedSince(const FillUp& fillUp) const
{
    // Adds the log's fuel since countFrom, the fuel of pending trips starting at or after it, and
    // the running trip's fuel, then takes off what was carried in.
    double counted = m_log.fuelSince(fillUp.countFrom);
    for (const TripRecord& trip : m_saver.pending().records()) {
        if (trip.startDate && trip.startTime &&
            QDateTime(*trip.startDate, *trip.startTime) >= fillUp.countFrom)
            counted += trip.rashod.value_or(0.0);
    }
    if (m_totals.tripActive)
        counted += m_totals.fuelUsed;
    // A trip deleted from the log since may leave less than was carried.
    return std::max(0.0, counted - fillUp.carried);
}

std::optional<FillUp> FillUpCalibration::latest() const
{
    std::optional<FillUp> found = m_log.latestFillUp();
    for (const FillUp& kept : m_saver.pending().fillUps()) {
        // With >=, a kept fill-up replaces a log fill-up of the same time, and among kept ones the
        // later one in the list wins a tie.
        if (!found || kept.time >= found->time)
            found = kept;
    }
    return found;
}

std::optional<double> FillUpCalibration::modelLitresSinceFillUp() const
{
    const std::optional<FillUp> fillUp = latest();
    if (!fillUp)
        return std::nullopt;
    return countedSince(*fillUp);
}

void FillUpCalibration::show(Step step, const QString& status, const QString& offer)
{
    m_step = step;
    m_status = status;
    m_offer = offer;
    Q_EMIT changed();
}

void FillUpCalibration::fullTank()
{
    // Dropping the offer stops a correction computed for an earlier fill-up from being applied
    // after this one.
    m_offered.reset();
    FillUp fillUp;
    fillUp.time = m_clock.now();
    // Computed before putFillUp: once stored, this fill-up becomes the latest, and counting would
    // restart from it.
    fillUp.modelLitres = modelLitresSinceFillUp();
    const bool map = m_settings.mapMaf() == SettingsState::kMap;
    fillUp.method = map ? methodMap() : methodMaf();
    fillUp.factor = map ? m_settings.kor().value() : m_extra.mafFuelFactor();
    // The trip running now goes on counting into the next period, from what it has now.
    fillUp.countFrom = m_totals.tripActive ? m_totals.tripStart : fillUp.time;
    // For example, a trip that started at 10:00 and had used 2.5 l at a 10:40 fill-up gives a
    // countFrom of 10:00 and 2.5 l carried. The next period then counts that trip's fuel less the
    // 2.5 l.
    fillUp.carried = m_totals.tripActive ? m_totals.fuelUsed : 0.0;
    // A log that cannot take it now (locked, full, read-only) does not lose it: it is kept and
    // written like an ended trip, and the calibration goes on from it.
    m_saver.putFillUp(fillUp);
    if (!fillUp.modelLitres) {
        show(Step::AwaitingLitres, tr("First full tank stored: the calibration starts from it."));
        return;
    }
    show(Step::AwaitingLitres, tr("Full tank stored. The model counted %1 l since the previous "
                                  "one.")
                                   .arg(litres(*fillUp.modelLitres)));
}

void FillUpCalibration::enterPumpLitres(const QString& text)
{
    m_offered.reset();
    QString typed = text.trimmed();
    typed.replace(u',', u'.');
    const std::optional<double> pump = NumberFormat::tryParseDecimal(typed);
    // With a 60 l tank, anything above 1.5 * 60 = 90 l is refused.
    const double most = kMostTanksAtOnce * m_settings.fuelTank().value();
    if (!pump) {
        show(Step::AwaitingLitres, tr("'%1' is not a number of litres.").arg(text.trimmed()));
        return;
    }
    // Written as a negated comparison so a NaN from the parser is refused along with 0 and
    // negatives.
    if (!(*pump > 0)) {
        show(Step::AwaitingLitres, tr("The pump's litres must be above 0."));
        return;
    }
    if (*pump > most) {
        show(Step::AwaitingLitres, tr("%1 l is far more than the tank holds (%2 l).")
                                       .arg(litres(*pump), m_settings.fuelTank().text()));
        return;
    }
    // The litres go onto the latest fill-up, which may still be one kept by the saver rather than
    // in the log.
    std::optional<FillUp> fillUp = latest();
    if (!fillUp) {
        show(Step::Done, tr("No full tank is stored to take the litres."));
        return;
    }
    fillUp->pumpLitres = *pump;
    // New pump litres mark the fill-up as not applied until apply stores it again.
    fillUp->applied = false;
    m_saver.putFillUp(*fillUp);
    if (!fillUp->modelLitres) {
        show(Step::Done,
             tr("%1 l stored. The calibration starts from this fill-up.").arg(litres(*pump)));
        return;
    }
    const double model = *fillUp->modelLitres;
    // A model figure of 0 would divide by zero in both corrected factors.
    if (!(model > 0)) {
        show(Step::Done, tr("%1 l stored; the model counted no fuel since the previous fill-up.")
                             .arg(litres(*pump)));
        return;
    }
    const QString compared =
        tr("Pump %1 l, model %2 l: error %3 %.")
            .arg(litres(*pump), litres(model), signedPercent(errorPercent(model, *pump)));
    QString offer;
    if (fillUp->method == methodMap()) {
        const SpinEdit& kor = m_settings.kor();
        const int corrected =
            correctedKor(fillUp->factor, kor.minimum(), kor.maximum(), *pump, model);
        // A correction is offered only when it differs from the current value as shown: whole
        // percent for kor, the formatted decimals for the MAF factor.
        if (corrected != qRound(fillUp->factor))
            offer = tr("Apply kor %1 (now %2)").arg(corrected).arg(qRound(fillUp->factor));
    } else {
        const double corrected = correctedMafFuelFactor(fillUp->factor, *pump, model);
        if (factorText(corrected) != factorText(fillUp->factor))
            offer = tr("Apply fuel factor %1 (now %2)")
                        .arg(factorText(corrected), factorText(fillUp->factor));
    }
    if (offer.isEmpty()) {
        show(Step::Done, compared + QLatin1Char(' ') + tr("Nothing to correct."));
        return;
    }
    // The offer keeps the factor that was in force at the fill-up, and apply recomputes from that,
    // not from the current setting.
    m_offered = fillUp;
    show(Step::Offered, compared, offer);
}

void FillUpCalibration::apply()
{
    // Does nothing unless a correction is offered.
    if (m_step != Step::Offered || !m_offered)
        return;
    FillUp fillUp = *m_offered;
    m_offered.reset();
    const double pump = *fillUp.pumpLitres;
    const double model = *fillUp.modelLitres;
    QString done;
    if (fillUp.method == methodMap()) {
        const SpinEdit& kor = m_settings.kor();
        const int corrected =
            correctedKor(fillUp.factor, kor.minimum(), kor.maximum(), pump, model);
        m_settings.setSpinValue(SettingsState::Spin::Kor, corrected);
        done = tr("kor %1 applied and saved.").arg(corrected);
        Q_EMIT korApplied();
    } else {
        m_extra.setMafFuelFactor(correctedMafFuelFactor(fillUp.factor, pump, model));
        done = tr("Fuel factor %1 applied and saved.").arg(factorText(m_extra.mafFuelFactor()));
        Q_EMIT mafFuelFactorApplied();
    }
    // The fill-up is stored again marked applied, so the log shows which calibration took effect.
    fillUp.applied = true;
    m_saver.putFillUp(fillUp);
    show(Step::Done, done);
}
