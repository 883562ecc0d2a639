/*
 * Shows the codes a TroubleCodeReader holds in a separate, non-modal dialog, with buttons to read
 * and to clear. Each change the reader signals rebuilds the status, the button states and the list
 * through refresh. Clearing takes three steps: askClear calls requestClear, puts up a warning box,
 * and answers with confirmClear or cancelClear when the box finishes.
 */
#include "ui/TroubleCodesWindow.h"

#include "link/TroubleCodeReader.h"
#include "link/TroubleCodeText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TroubleCodesWindow::TroubleCodesWindow(TroubleCodeReader& reader, QWidget* parent)
    : QDialog(parent), m_reader(reader)
{
    setObjectName(QStringLiteral("TroubleCodesWindow"));
    // Titled as the button that opens it.
    setWindowTitle(tr("Коды ошибок"));
    setModal(false);
    resize(760, 320);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("TroubleCodesStatus"));
    m_status->setWordWrap(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("TroubleCodesList"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({tr("Код"), tr("Вид"), tr("Блок"), tr("Система")});
    m_list->header()->setStretchLastSection(true);

    m_read = new QPushButton(tr("Прочитать"), this);
    m_read->setObjectName(QStringLiteral("TroubleCodesRead"));
    m_clear = new QPushButton(tr("Стереть коды…"), this);
    m_clear->setObjectName(QStringLiteral("TroubleCodesClear"));
    auto* close = new QPushButton(tr("Закрыть"), this);
    connect(m_read, &QPushButton::clicked, this, [this] { m_reader.read(); });
    connect(m_clear, &QPushButton::clicked, this, &TroubleCodesWindow::askClear);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_read);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(&m_reader, &TroubleCodeReader::changed, this, &TroubleCodesWindow::refresh);
    refresh();
}

// raise and activateWindow bring the window to the front even when it is already open.
void TroubleCodesWindow::readAndShow()
{
    m_reader.read();
    show();
    raise();
    activateWindow();
}

void TroubleCodesWindow::refresh()
{
    m_status->setText(m_reader.status());
    // Both buttons stay disabled while the reader is busy and while a clear waits for
    // confirmation, so no second request can start in between.
    const bool idle = !m_reader.busy() && m_reader.phase() != TroubleCodeReader::Phase::Confirming;
    m_read->setEnabled(idle);
    m_clear->setEnabled(idle);

    // The list is rebuilt from the reader's codes on every change. The first three columns fit
    // their text, and the last one stretches over the rest.
    m_list->clear();
    for (const TroubleCodeReader::Found& found : m_reader.codes()) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, found.code.text());
        item->setText(1, TroubleCodeText::kind(found.kind));
        item->setText(2, found.unit);
        item->setText(3, TroubleCodeText::describe(found.code));
    }
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
}

void TroubleCodesWindow::askClear()
{
    // If the reader refuses the request, no question is put up.
    if (!m_reader.requestClear())
        return;
    m_question =
        new QMessageBox(QMessageBox::Warning, tr("Стирание кодов"), TroubleCodeText::clearWarning(),
                        QMessageBox::Yes | QMessageBox::No, this);
    m_question->setObjectName(QStringLiteral("TroubleCodesClearQuestion"));
    m_question->button(QMessageBox::Yes)->setText(tr("Стереть"));
    m_question->button(QMessageBox::No)->setText(tr("Отмена"));
    m_question->setDefaultButton(QMessageBox::No);
    // The box deletes itself when closed, and m_question, a QPointer, then reads null.
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    QMessageBox* box = m_question;
    // finished fires however the box closes. Anything but the Yes button, including Escape or
    // closing the window, cancels the clear.
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            m_reader.confirmClear();
        else
            m_reader.cancelClear();
    });
    // Not modal to the program: the readings and the export go on while the user decides.
    box->open();
}
