#pragma once

#include "settings/SettingsState.h"

#include <QDoubleSpinBox>

// The editor of one of the settings' spin edits: its range, step and decimals, the value the
// settings hold. An arrow's step goes to the settings at once; a typed value when it is
// committed (Enter, leaving the box), exactly as typed. A typed number outside the range, or
// with more decimals than the box has, is not taken: the box goes back to its value and
// `refused` tells what was typed. A change of the settings shows here without being sent back.
class SpinEditBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    SpinEditBox(SettingsState& settings, SettingsState::Spin which, QWidget* parent = nullptr);

    SettingsState::Spin which() const { return m_which; }

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

Q_SIGNALS:
    // A committed text was not taken; the box shows its value again.
    void refused(const QString& typed);

private:
    void showSettings();

    SettingsState& m_settings;
    SettingsState::Spin m_which;
    bool m_showing = false;
    // The text the last commit could not take, until the commit has ended.
    mutable QString m_refused;
};
