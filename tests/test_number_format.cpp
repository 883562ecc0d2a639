/*
 * Checks the text and number helpers from NumberFormat and the windows-1251 converter through Qt
 * Test data tables. `fixed` is expected to round a double half away from zero on its decimal
 * digits rather than on its binary value. `roundHalfEven` and `multiplyTwoDecimalsHalfEven` are
 * expected to send exact halves to the even neighbour. The parsers must accept only plain ASCII
 * forms, with a point as the separator, whatever the C and Qt locales say. The Win1251 tests
 * compare the hand-made table against Qt's own code page, byte by byte in both directions.
 */
#include "common/NumberFormat.h"
#include "common/Win1251.h"

#include <QLocale>
#include <QStringDecoder>
#include <QTest>

#include <clocale>

using namespace NumberFormat;

class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a double, a count of decimals and the exact text `fixed` must return. The
    // trailing comments give the binary value actually stored. The rows show that rounding acts on
    // that value cut to 18 significant digits, with an exact half going away from zero.
    void fixedRoundsHalfAwayFromZeroAfter18Digits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1726.5") << 1726.5 << 0 << "1727";
        QTest::newRow("1727.5") << 1727.5 << 0 << "1728";
        QTest::newRow("1726.0") << 1726.0 << 0 << "1726";
        QTest::newRow("0.5") << 0.5 << 0 << "1";
        QTest::newRow("-0.5") << -0.5 << 0 << "-1";
        // 2.5 gives 3, not 2: unlike `roundHalfEven` below, `fixed` does not go to the even
        // neighbour.
        QTest::newRow("2.5") << 2.5 << 0 << "3";
        QTest::newRow("0.125 two") << 0.125 << 2 << "0.13";
        // Cut to 18 digits, the stored value is 0.0500000000000000003, which is above the half, so
        // one decimal gives 0.1.
        QTest::newRow("0.05 one") << 0.05 << 1 << "0.1"; // 0.05000000000000000277
        // The stored value already fits in 18 digits, 0.149999999999999994, so it is below the
        // half and rounds down to 0.1, not 0.2.
        QTest::newRow("0.15 one") << 0.15 << 1 << "0.1"; // 0.149999999999999994
        // 0.12449999999999999955 cut to 18 significant digits rounds up to 0.124500000000000000,
        // an exact half, which then goes away from zero to 0.125.
        QTest::newRow("18 digits make the half")
            << 0.1245 << 3 << "0.125"; // 0.12449999999999999955
        QTest::newRow("18 digits make the half 2") << 0.0195 << 3 << "0.020";
        // The stored value, 1.00499999999999989, stays below the half when cut to 18 digits, so
        // the result is 1.00.
        QTest::newRow("1.005 two") << 1.005 << 2 << "1.00"; // 1.00499999999999989
        QTest::newRow("25.6375") << 25.6375 << 1 << "25.6";
        QTest::newRow("7.55155") << 7.55155 << 1 << "7.6";
        // The carry runs through every digit: 99.99 becomes 100.0, one digit longer than the
        // input.
        QTest::newRow("99.99") << 99.99 << 1 << "100.0";
        QTest::newRow("9.995 two") << 9.995 << 2 << "9.99"; // 9.99499999999999922
        QTest::newRow("9.9951 two") << 9.9951 << 2 << "10.00";
        QTest::newRow("carry to new digit") << 999.96 << 1 << "1000.0";
        QTest::newRow("zero") << 0.0 << 2 << "0.00";
        // A negative zero is printed without its sign.
        QTest::newRow("negative zero") << -0.0 << 1 << "0.0";
        // -0.04 rounds to zero at one decimal, and the result carries no minus sign: "0.0", not
        // "-0.0".
        QTest::newRow("tiny negative") << -0.04 << 1 << "0.0";
        QTest::newRow("negative") << -12.345 << 1 << "-12.3";
        QTest::newRow("small") << 0.001 << 2 << "0.00";
        QTest::newRow("large") << 123456789012.0 << 0 << "123456789012";
        // 1e20 must come out as all 21 digits, with no exponent form.
        QTest::newRow("1e20") << 1e20 << 0 << "100000000000000000000";
    }
    void fixedRoundsHalfAwayFromZeroAfter18Digits()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(fixed(value, decimals), expected);
    }

    // Exact binary halves must go to the even integer, and anything off the half goes to the
    // nearer integer. A value beyond the qint64 range clamps to its maximum, and NaN gives 0.
    void roundHalfEvenTakesTheEvenNeighbourOnExactHalves_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("4.5") << 4.5 << qint64(4);
        QTest::newRow("7.5") << 7.5 << qint64(8);
        // 1.5 * 3 is exactly 4.5 in binary, so the product is a true half and goes to 4.
        QTest::newRow("1.5*3") << 1.5 * 3 << qint64(4);
        QTest::newRow("1.5*5") << 1.5 * 5 << qint64(8);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("2.4999") << 2.4999 << qint64(2);
        QTest::newRow("2.5001") << 2.5001 << qint64(3);
        QTest::newRow("huge") << 1e30 << std::numeric_limits<qint64>::max();
        QTest::newRow("nan") << std::nan("") << qint64(0);
    }
    void roundHalfEvenTakesTheEvenNeighbourOnExactHalves()
    {
        QFETCH(double, value);
        QFETCH(qint64, expected);
        QCOMPARE(roundHalfEven(value), expected);
    }

    // The factor has two decimals and is taken as whole hundredths, so 1.10 × 55 is 110 × 55 =
    // 6050 hundredths, an exact 60.50. That goes to the even 60 instead of the 61 that the double
    // product would give.
    void aTwoDecimalFactorTimesAWholeNumberRoundsExactHalvesToEven_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<qint32>("value");
        QTest::addColumn<qint32>("expected");
        // Binary doubles send these halves the wrong way: 1.10 * 55 = 60.500000000000007.
        QTest::newRow("1.10 x 55 = 60.50") << 1.10 << 55 << 60;
        QTest::newRow("1.14 x 75 = 85.50") << 1.14 << 75 << 86;
        QTest::newRow("1.50 x 3 = 4.50") << 1.50 << 3 << 4;
        QTest::newRow("1.50 x 5 = 7.50") << 1.50 << 5 << 8;
        // 101 × 255 = 25755 hundredths, 257.55, which is not a half and rounds to the nearer 258.
        QTest::newRow("1.01 x 255") << 1.01 << 255 << 258; // 257.55
        QTest::newRow("0.99 x 50 = 49.50") << 0.99 << 50 << 50;
        // -150 × 3 = -450 hundredths, -4.50, goes to the even -4.
        QTest::newRow("-1.50 x 3") << -1.50 << 3 << -4;
        QTest::newRow("1.00 x 0") << 1.00 << 0 << 0;
    }
    void aTwoDecimalFactorTimesAWholeNumberRoundsExactHalvesToEven()
    {
        QFETCH(double, factor);
        QFETCH(qint32, value);
        QFETCH(qint32, expected);
        QCOMPARE(multiplyTwoDecimalsHalfEven(factor, value), expected);
    }

    // Computes the expected result in integers alone: factor k hundredths times byte raw gives
    // k*raw hundredths, and only products ending in 50 are exact halves. For example, k=150 and
    // raw=5 give 750, below=7, which is odd, so 8 is expected.
    void everyExactHalfOfTheSpeedFactorsGoesToTheEvenNeighbour()
    {
        // Every factor the editor can hold from 1.00 to 2.00 against every byte of a speed.
        int halves = 0;
        for (int k = 100; k <= 200; ++k) {
            for (int raw = 0; raw <= 255; ++raw) {
                const int hundredths = k * raw;
                if (hundredths % 100 != 50)
                    continue;
                ++halves;
                const int below = hundredths / 100;
                const int expected = below % 2 == 0 ? below : below + 1;
                QCOMPARE(multiplyTwoDecimalsHalfEven(k / 100.0, raw), expected);
            }
        }
        // Pins the number of halves found, so a change to the loop bounds that skips cases shows
        // up as a failure.
        QCOMPARE(halves, 684);
    }

    // Only an optional sign followed by ASCII digits within the qint32 range is accepted. A blank
    // anywhere, a point, letters, an empty text, a bare sign and a value one past the maximum are
    // all refused.
    void wholeNumbersParseOnlyDigitsWithASign_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << "38400" << true << 38400;
        QTest::newRow("signed") << "-12" << true << -12;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        // The minimum is built from a 64-bit literal and cast, because the text's value is one
        // beyond the largest positive int.
        QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("overflow") << "2147483648" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("blank inside") << "38 400" << false << 0;
        QTest::newRow("leading blank") << " 4" << false << 0;
        QTest::newRow("decimal") << "2.3" << false << 0;
        QTest::newRow("letters") << "M4" << false << 0;
        // A non-ASCII digit is refused even though Unicode counts it as a digit.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0664") << false << 0;
    }
    // Runs both parsers on each text: the optional form and the Result form must agree. A refusal
    // must carry an error message that quotes the input in single quotes.
    void wholeNumbersParseOnlyDigitsWithASign()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, expected);
        const auto v = tryParseWholeNumber(text);
        QCOMPARE(v.has_value(), ok);
        if (ok) {
            QCOMPARE(*v, expected);
            QCOMPARE(parseWholeNumber(text).value(), expected);
        } else {
            const Result<qint32> parsed = parseWholeNumber(text);
            QVERIFY(!parsed.ok());
            QVERIFY(parsed.error().contains(QLatin1Char('\'') + text + QLatin1Char('\'')));
        }
    }

    // Surrounding blanks and an exponent are accepted. A comma, a trailing unit, NaN, infinity and
    // a value too large for a double are refused.
    void decimalsParseWithAPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("12.6") << "12.6" << true << 12.6;
        QTest::newRow("blanks") << " 12.6 " << true << 12.6;
        QTest::newRow("int") << "14" << true << 14.0;
        QTest::newRow("exp") << "1.5e1" << true << 15.0;
        QTest::newRow("question") << "?" << false << 0.0;
        QTest::newRow("comma") << "12,6" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("unit left") << "12.6V" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("overflow") << "1e999" << false << 0.0;
    }
    void decimalsParseWithAPoint()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        const auto v = tryParseDecimal(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, expected);
        else
            QVERIFY(!parseDecimal(text).ok());
    }

    // QCoreApplication takes the C library's locale from the environment: under ru_RU.UTF-8
    // printf and its kind write "2900" as "2,9e+03".
    void numbersKeepThePointUnderALocaleWithADecimalComma()
    {
        // Copied into a QByteArray because `setlocale` returns a pointer to storage that the
        // following `setlocale` calls may overwrite.
        const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
        const char* comma = nullptr;
        // Tries the common spellings of a comma locale and keeps the first that the C library
        // accepts. The test is skipped when none is installed.
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                comma = name;
                break;
            }
        }
        if (!comma)
            QSKIP("no locale with a decimal comma is installed (scripts/setup.sh makes one)");
        // Confirms that the C library now really writes a comma, so the checks below test
        // something.
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
        // Also sets Qt's default locale to one with a decimal comma, so neither library's default
        // can supply the point.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

        QCOMPARE(fixed(2900, 0), QStringLiteral("2900"));
        QCOMPARE(fixed(1726.5, 0), QStringLiteral("1727"));
        QCOMPARE(fixed(1.14, 2), QStringLiteral("1.14"));
        QCOMPARE(fixed(0.7, 2), QStringLiteral("0.70"));
        QCOMPARE(fixed(23.8, 1), QStringLiteral("23.8"));
        QCOMPARE(fixed(-12.345, 1), QStringLiteral("-12.3"));
        QCOMPARE(fixed(0.0195, 3), QStringLiteral("0.020"));
        QCOMPARE(tryParseDecimal(QStringLiteral("1.14")), std::optional<double>(1.14));
        // A comma is refused even though the current locale uses it.
        QCOMPARE(tryParseDecimal(QStringLiteral("1,14")), std::nullopt);
        QCOMPARE(tryParseWholeNumber(QStringLiteral("75")), std::optional<qint32>(75));

        // What the program does at its start.
        usePointAsDecimalSeparator();
        // `usePointAsDecimalSeparator` must leave both the C library and Qt's default locale
        // writing a point.
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray("."));
        QCOMPARE(QLocale().toString(1.5, 'f', 2), QStringLiteral("1.50"));
        // Puts back the numeric locale saved at the start, so later tests run under it again.
        std::setlocale(LC_NUMERIC, before.constData());
    }

    void win1251RoundTripsCyrillic()
    {
        // Thirteen characters, Cyrillic and ASCII mixed, must encode to thirteen bytes, one byte
        // each, and decode back to the same text.
        const QString text = QString::fromUtf8("скорость,км/ч");
        const QByteArray bytes = Win1251::encode(text);
        QCOMPARE(bytes.size(), 13);
        QCOMPARE(quint8(bytes[0]), quint8(0xF1)); // с
        QCOMPARE(Win1251::decode(bytes), text);
        // `encodeLines` ends every line, the last included, with CR LF.
        QCOMPARE(Win1251::encodeLines({QStringLiteral("a"), QStringLiteral("Из файла")}),
                 QByteArray("a\r\n\xC8\xE7 \xF4\xE0\xE9\xEB\xE0\r\n"));
    }

    // The Windows build has no ICU and uses the table: every byte must mean what Qt's code
    // page says, both ways.
    void win1251TableAgreesWithQtsCodePageOnEveryByte()
    {
        // This decoder only checks that the Qt build has the code page. Each byte then gets a
        // fresh decoder, so no state carries from one byte to the next.
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            QSKIP("this Qt has no windows-1251 to compare with");
        for (int b = 0; b < 256; ++b) {
            if (b == 0x98) // unassigned in the code page
                continue;
            const QByteArray byte(1, char(b));
            const QString qt = QStringDecoder("windows-1251").decode(byte);
            QCOMPARE(Win1251::decodeByTable(byte), qt);
            QCOMPARE(Win1251::encodeByTable(qt), byte);
        }
        // A character outside the code page is encoded as '?', the same as encoding the text with
        // a literal question mark.
        QCOMPARE(Win1251::encodeByTable(QString::fromUtf8("Программа закрыта ☺")),
                 Win1251::encode(QString::fromUtf8("Программа закрыта ?")));
    }
};

// Runs with a QCoreApplication, which is what takes the C library's locale from the environment.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
