#pragma once

#include "link/TroubleCode.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

// What the control units said to a request for trouble codes: stored (service 03), pending
// (07), permanent (0A), or to the request to clear them (04). The answer is read line by
// line, as the adapter sends it:
//  - without headers, each reply is a line of its own ("43 02 01 33 04 20"), a reply longer
//    than one CAN frame a byte count ("00E") followed by numbered lines ("0: 43 06 ..");
//  - with headers, each line starts with the sender (CAN "7E8", 29-bit "18 DA F1 10", older
//    buses three header bytes and a checksum at the end), and a long CAN reply comes as its
//    first frame and consecutive frames;
//  - CAN replies carry the number of codes after the service byte (and "43 00" is none), the
//    older buses three codes a line, padded with zeros.
// Echo, "SEARCHING..." and "BUS INIT: ...OK" lines carry nothing and are passed over.
class TroubleCodeAnswer
{
public:
    enum class Outcome
    {
        Answered, // at least one unit replied (possibly with no codes)
        NoData,   // no unit replied: nothing to report, not a fault of the link
        Failed    // the adapter or a unit refused: `failure` holds its words
    };
    struct Unit
    {
        // The sender: its header when the adapter shows headers, else its place in the
        // answer ("1", "2", ...).
        QString name;
        QList<TroubleCode> codes;
    };

    // service: 0x03, 0x07, 0x0A or 0x04; lines: the answer's lines, line ends removed.
    static TroubleCodeAnswer decode(quint8 service, const QByteArrayList& lines);

    Outcome outcome = Outcome::Failed;
    QList<Unit> units;
    QString failure;

    int codeCount() const;
};
