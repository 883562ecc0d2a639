#pragma once

#include <QLabel>

class QLineEdit;

// Over the text of a port box while it is not being edited: the device's own name (the last
// part of the path: a by-id name, or ttyUSB0), shortened in the middle if it must be, where the
// box would show only the tail of a long path. The text itself, and so what is saved and opened,
// stays the whole path; the box shows it while the user edits it, and in its tooltip.
class DeviceNameLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DeviceNameLabel(QLineEdit* edit);

    // The name shown for a port text: its last path part, or the text itself (COM3, 3).
    static QString deviceName(const QString& portText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QLineEdit* m_edit;
    bool m_editing = false;
};
