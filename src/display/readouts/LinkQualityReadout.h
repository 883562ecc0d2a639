#pragma once

#include "display/readouts/Readout.h"

#include <QtGlobal>

// The link's own health on the sensors page, under the cards (and the host's channels
// 200-204): exchanges per second and the mean answer time with one decimal, the worst answer
// time, the error answers and the reconnections as whole numbers.
class LinkQualityReadout : public Readout
{
public:
    using Readout::Readout;

    void show(double exchangesPerSecond, double meanAnswerMs, quint32 worstAnswerMs,
              quint64 errorAnswers, quint64 reconnections);
};
