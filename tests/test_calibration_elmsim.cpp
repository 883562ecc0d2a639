// A drive against the simulated adapter whose engine burns 8 % more fuel than the model
// assumes: one calibrated fill-up brings the model within 1 % of the pump. The pump's litres
// are what the air-flow answers the program received imply (the simulator counts them on the
// same samples), so a busy machine's late answers change both sides alike.
#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "link/AdapterConnection.h"
#include "link/SerialLink.h"
#include "platform/Clock.h"
#include "settings/ExtraSettings.h"
#include "support/ProgramOverSim.h"
#include "trip/FillUpCalibration.h"
#include "trip/TripAccounting.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Drive : ProgramOverSim
{
    double lastTrueLitres = 0;
    // The answers to the air-flow request the program has received whole, from what its port
    // delivered; the rest of an answer still on its way.
    int airFlowAnswers = 0;
    QByteArray partialAnswer;

    bool start(const QStringList& simArgs)
    {
        if (!ProgramOverSim::start(simArgs,
                                   SettingsFileBuilder().with("MapMaf", "MAF").with("Pause", "50")))
            return false;
        // Polling, and with it the first air-flow request, is some answers away yet.
        QObject::connect(&app->link(), &SerialLink::dataReceived,
                         [this](const QByteArray& bytes) { countAirFlowAnswers(bytes); });
        return true;
    }

    void countAirFlowAnswers(const QByteArray& bytes)
    {
        partialAnswer += bytes;
        for (qsizetype prompt; (prompt = partialAnswer.indexOf('>')) >= 0;) {
            QByteArray answer = partialAnswer.left(prompt);
            partialAnswer.remove(0, prompt + 1);
            answer.replace(' ', "").replace('\r', "").replace('\n', "");
            // The echo of "01 10", then the reply "41 10" and the data.
            if (answer.startsWith("0110") && answer.indexOf("4110", 4) >= 0)
                ++airFlowAnswers;
        }
    }

    // The litres the engine burnt as the air-flow answers the program has received imply,
    // as the simulator counts them.
    std::optional<double> trueLitres()
    {
        const QString answers = QString::number(airFlowAnswers);
        if (!sim.command(QStringLiteral("fuel ") + answers))
            return std::nullopt;
        const QString reply = QStringLiteral("OK fuel ") + answers + QLatin1Char(' ');
        for (qsizetype i = sim.lines.size() - 1; i >= 0; --i) {
            if (sim.lines[i].startsWith(reply))
                return sim.lines[i].mid(reply.size()).toDouble();
        }
        return std::nullopt;
    }

    // "Заправить полный бак" at the pump, then, when typed, the pump's litres since the
    // previous fill-up (what the engine really burnt up to the last sample the program
    // counted).
    FillUp fillUp(bool typed = true)
    {
        app->trip().accounting().SpeedButton5Click();
        const std::optional<double> burnt = trueLitres();
        if (!burnt)
            qFatal("the simulator does not say the fuel burnt");
        const double pump = *burnt - lastTrueLitres;
        lastTrueLitres = *burnt;
        if (typed)
            app->calibration().enterPumpLitres(QString::number(pump, 'f', 9));
        return app->tripLog().latestFillUp().value_or(FillUp());
    }
};

double errorOf(const FillUp& fillUp)
{
    return FillUpCalibration::errorPercent(fillUp.modelLitres.value_or(0),
                                           fillUp.pumpLitres.value_or(1));
}

} // namespace

class TestCalibrationElmSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEngineThatBurns8PercentMoreIsWithin1PercentAfterOneCalibratedFillUp()
    {
        Drive d;
        // The drive at five times its pace: idling, the town and the highway in a minute.
        QVERIFY(d.start({QStringLiteral("--fuel-error"), QStringLiteral("8"),
                         QStringLiteral("--time-scale"), QStringLiteral("5")}));
        QTRY_COMPARE_WITH_TIMEOUT(d.app->connection().linkState(), LinkState::Polling, 10000);

        // The first fill-up has no previous one: the litres the pump showed need not be typed.
        const FillUp first = d.fillUp(false);
        QCOMPARE(first.modelLitres, std::nullopt);
        QCOMPARE(d.app->calibration().step(), FillUpCalibration::Step::AwaitingLitres);

        QTest::qWait(25000);
        const FillUp second = d.fillUp();
        QVERIFY(second.modelLitres > 0.0);
        // The model counts what burns at the air/fuel ratio it assumes: 1/1.08 of the truth.
        QVERIFY2(qAbs(errorOf(second) - (1 / 1.08 - 1) * 100) < 0.5,
                 qPrintable(QString::number(errorOf(second))));
        QCOMPARE(d.app->calibration().step(), FillUpCalibration::Step::Offered);
        d.app->calibration().apply();
        QVERIFY2(qAbs(d.app->extraSettings().mafFuelFactor() - 1.08) <= 0.005,
                 qPrintable(QString::number(d.app->extraSettings().mafFuelFactor())));
        // Kept in the extra preferences; Tachora.ini is not touched.
        QFile extra(d.work.filePath(QStringLiteral("Tachora.ext.ini")));
        QVERIFY(extra.open(QIODevice::ReadOnly));
        QVERIFY(extra.readAll().contains(
            "MafFuelFactor=" + QByteArray::number(d.app->extraSettings().mafFuelFactor(), 'f', 3)));

        QTest::qWait(25000);
        const FillUp third = d.fillUp();
        QVERIFY2(qAbs(errorOf(third)) < 1.0, qPrintable(QString::number(errorOf(third))));
        QCOMPARE(d.app->errors().reportCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCalibrationElmSim)
#include "test_calibration_elmsim.moc"
