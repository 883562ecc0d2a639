/*
 * Holds the settings page's values. Each setter of a shown value stores and signals only on a real
 * change, and index setters also drop out-of-range indexes. The four spin editors are found
 * through one lookup by Spin, and every spin change goes through emitSpinChanged to that editor's
 * own signal. The port, link port, pause and init command list are stored without any signal.
 */
#include "SettingsState.h"

#include <utility>

SettingsState::SettingsState(QObject* parent) : QObject(parent) {}

QStringList SettingsState::mapMafItems()
{
    // Built once and copied out on each call; the two leading spaces are part of the item text.
    static const QStringList kItems{QStringLiteral("  MAP"), QStringLiteral("  MAF")};
    return kItems;
}

QStringList SettingsState::comboBoxProtokolItems()
{
    // The order fixes each index: 0 is kProtokolAutomatic and the last, 10, is kProtokolFromFile.
    static const QStringList kItems{
        QStringLiteral("Automatic"),
        QStringLiteral("SAE J1850 PWM (41.6 Kbaud)"),
        QStringLiteral("SAE J1850 VPW (10.4 Kbaud)"),
        QStringLiteral("ISO 9141-2 (5 baud init, 10.4 Kbaud)"),
        QStringLiteral("ISO 14230-4 KWP (5 baud init, 10.4 Kbaud)"),
        QStringLiteral("ISO 14230-4 KWP (fast init, 10.4 Kbaud)"),
        QStringLiteral("ISO 15765-4 CAN (11 bit ID, 500 Kbaud)"),
        QStringLiteral("ISO 15765-4 CAN (29 bit ID, 500 Kbaud)"),
        QStringLiteral("ISO 15765-4 CAN (11 bit ID, 250 Kbaud)"),
        QStringLiteral("ISO 15765-4 CAN (29 bit ID, 250 Kbaud)"),
        QStringLiteral("Из файла"),
    };
    return kItems;
}

void SettingsState::setVd(const QString& text)
{
    if (text == m_vd)
        return;
    m_vd = text;
    Q_EMIT vdChanged(m_vd);
}

const SpinEdit& SettingsState::spinEdit(Spin which) const
{
    switch (which) {
    case Spin::Kor:
        return m_kor;
    case Spin::FuelTank:
        return m_fuelTank;
    case Spin::KSpeed:
        return m_kSpeed;
    case Spin::Progrev:
        // Progrev breaks out so that the return after the switch also serves any value outside the
        // enum.
        break;
    }
    return m_progrev;
}

SpinEdit& SettingsState::spinEditRef(Spin which)
{
    // Casting away const is sound here because the reference names a non-const member, so the
    // lookup is written once.
    return const_cast<SpinEdit&>(std::as_const(*this).spinEdit(which));
}

void SettingsState::emitSpinChanged(Spin which)
{
    // The value is read after the change, so the signal carries the bounded, rounded value rather
    // than what the caller passed.
    const double value = spinEdit(which).value();
    switch (which) {
    case Spin::Kor:
        Q_EMIT korChanged(value);
        break;
    case Spin::FuelTank:
        Q_EMIT fuelTankChanged(value);
        break;
    case Spin::KSpeed:
        Q_EMIT kSpeedChanged(value);
        break;
    case Spin::Progrev:
        Q_EMIT progrevChanged(value);
        break;
    }
}

void SettingsState::setSpinValue(Spin which, double value)
{
    // SpinEdit reports true only when its stored value moved, so an edit clamped or rounded to the
    // same value emits nothing.
    if (spinEditRef(which).setValue(value))
        emitSpinChanged(which);
}

void SettingsState::setSpinText(Spin which, const QString& text)
{
    if (spinEditRef(which).setText(text))
        emitSpinChanged(which);
}

void SettingsState::stepUp(Spin which)
{
    if (spinEditRef(which).stepUp())
        emitSpinChanged(which);
}

void SettingsState::stepDown(Spin which)
{
    if (spinEditRef(which).stepDown())
        emitSpinChanged(which);
}

void SettingsState::setMapMaf(int index)
{
    // Out-of-range indexes are dropped, which keeps m_mapMaf at 0 or 1.
    if (index < 0 || index >= mapMafItems().size() || index == m_mapMaf)
        return;
    m_mapMaf = index;
    Q_EMIT mapMafChanged(m_mapMaf);
}

QString SettingsState::comboBoxProtokolText() const
{
    // The index here is always one setComboBoxProtokol accepted, or the default 0, so at() stays
    // in range.
    return comboBoxProtokolItems().at(m_comboBoxProtokol);
}

void SettingsState::setComboBoxProtokol(int index)
{
    if (index < 0 || index >= comboBoxProtokolItems().size() || index == m_comboBoxProtokol)
        return;
    m_comboBoxProtokol = index;
    Q_EMIT comboBoxProtokolChanged(m_comboBoxProtokol);
}

void SettingsState::setFastPulling(bool checked)
{
    if (checked == m_fastPulling)
        return;
    m_fastPulling = checked;
    Q_EMIT fastPullingChanged(m_fastPulling);
}

void SettingsState::setToyota21(bool checked)
{
    if (checked == m_toyota21)
        return;
    m_toyota21 = checked;
    Q_EMIT toyota21Changed(m_toyota21);
}

void SettingsState::setPort(const PortSetting& port)
{
    m_port = port;
}

void SettingsState::setComPortNumText(const QString& text)
{
    if (text == m_comPortNumText)
        return;
    m_comPortNumText = text;
    Q_EMIT comPortTextsChanged();
}

void SettingsState::setComPortBaudText(const QString& text)
{
    if (text == m_comPortBaudText)
        return;
    m_comPortBaudText = text;
    Q_EMIT comPortTextsChanged();
}

void SettingsState::setComPortNumItems(const QStringList& items)
{
    if (items == m_comPortNumItems)
        return;
    m_comPortNumItems = items;
    Q_EMIT comPortItemsChanged();
}

void SettingsState::appendToListBox1(const QStringList& commands)
{
    // Appends as given, with no duplicate check and no signal.
    m_listBox1 += commands;
}
