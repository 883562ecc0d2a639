#include "ui/SpinEditBox.h"

#include "common/NumberFormat.h"

#include <QLineEdit>
#include <QRegularExpression>

SpinEditBox::SpinEditBox(SettingsState& settings, SettingsState::Spin which, QWidget* parent)
    : QDoubleSpinBox(parent), m_settings(settings), m_which(which)
{
    // The settings write numbers with a point; so does the editor, whatever the locale.
    setLocale(QLocale::c());
    // Typing does not reach the settings key by key: a value half typed ("1" of "1.14") would
    // come back from them and overwrite the text being typed.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    // The arrows of the buttons, whatever the editor lies on.
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);

    const SpinEdit& edit = settings.spinEdit(which);
    setDecimals(edit.decimals());
    setRange(edit.minimum(), edit.maximum());
    setSingleStep(edit.increment());
    showSettings();

    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_showing)
            m_settings.setSpinValue(m_which, value);
    });
    void (SettingsState::*changed)(double) = nullptr;
    switch (which) {
    case SettingsState::Spin::Kor:
        changed = &SettingsState::korChanged;
        break;
    case SettingsState::Spin::FuelTank:
        changed = &SettingsState::fuelTankChanged;
        break;
    case SettingsState::Spin::KSpeed:
        changed = &SettingsState::kSpeedChanged;
        break;
    case SettingsState::Spin::Progrev:
        changed = &SettingsState::progrevChanged;
        break;
    }
    connect(&settings, changed, this, &SpinEditBox::showSettings);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_refused.isEmpty())
            return;
        Q_EMIT refused(std::exchange(m_refused, QString()));
    });
}

QValidator::State SpinEditBox::validate(QString& text, int& /*pos*/) const
{
    // Digits with at most the box's decimals can be typed on; a number outside the range is
    // left for the commit to refuse, so that it can say so.
    static const QRegularExpression kTyping(QStringLiteral("^\\s*[+-]?\\d*(\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch typing = kTyping.match(text);
    if (!typing.hasMatch() || typing.capturedLength(2) > decimals())
        return QValidator::Invalid;
    const std::optional<double> number = NumberFormat::tryParseDecimal(text);
    if (!number || *number < minimum() || *number > maximum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void SpinEditBox::fixup(QString& text) const
{
    // Asked when a commit finds a text it cannot take; the box then shows its value again.
    if (!text.trimmed().isEmpty())
        m_refused = text.trimmed();
}

double SpinEditBox::valueFromText(const QString& text) const
{
    return NumberFormat::tryParseDecimal(text).value_or(value());
}

QString SpinEditBox::textFromValue(double value) const
{
    return NumberFormat::fixed(value, decimals());
}

void SpinEditBox::showSettings()
{
    m_showing = true;
    setValue(m_settings.spinEdit(m_which).value());
    m_showing = false;
}
