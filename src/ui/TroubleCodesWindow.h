#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QMessageBox;
class QPushButton;
class QTreeWidget;
class TroubleCodeReader;

// The trouble codes as the latest read found them: each code with its kind, the unit that
// reported it and the system it belongs to; the reader's status above them. A window of its
// own beside the main one (the designed pages have no room for a list), not modal: the
// readings go on meanwhile. Clearing asks first, with the reader's warning.
class TroubleCodesWindow : public QDialog
{
    Q_OBJECT

public:
    TroubleCodesWindow(TroubleCodeReader& reader, QWidget* parent);

    // Starts a read (or lets the status say why not) and brings the window up.
    void readAndShow();

private:
    void refresh();
    void askClear();

    TroubleCodeReader& m_reader;
    QLabel* m_status = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_clear = nullptr;
    QPointer<QMessageBox> m_question;
};
