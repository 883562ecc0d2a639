/*
 * Writes the five link health figures as texts only, with no gauges. HostExport's extra channels
 * read these items and skip them while they are empty, so they send nothing until show runs once.
 */
#include "display/readouts/LinkQualityReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

// The two rates get one decimal; the worst time and the two counters are written as whole numbers.
void LinkQualityReadout::show(double exchangesPerSecond, double meanAnswerMs, quint32 worstAnswerMs,
                              quint64 errorAnswers, quint64 reconnections)
{
    m_display.setText(DisplayId::LinkExchangesPerSecond,
                      NumberFormat::fixed(exchangesPerSecond, 1));
    m_display.setText(DisplayId::LinkMeanAnswerMs, NumberFormat::fixed(meanAnswerMs, 1));
    m_display.setText(DisplayId::LinkWorstAnswerMs, QString::number(worstAnswerMs));
    m_display.setText(DisplayId::LinkErrorAnswers, QString::number(errorAnswers));
    m_display.setText(DisplayId::LinkReconnections, QString::number(reconnections));
}
