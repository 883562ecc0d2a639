#pragma once

#include "link/LinkState.h"
#include "link/TroubleCode.h"
#include "link/TroubleCodeReader.h"

#include <QString>

class TroubleCodeAnswer;

// The words the window shows for trouble codes and for the reader's progress, in one place, in
// the window's language (the Russian words are the source texts of the catalogues).
namespace TroubleCodeText {

// "Силовой агрегат", "Шасси", "Кузов", "Сеть обмена данными".
QString system(TroubleCode code);
// "общий (SAE)" or "производителя".
QString origin(TroubleCode code);
// The group of the third character ("зажигание, пропуски воспламенения"); empty when the
// structure says nothing more.
QString group(TroubleCode code);
// The system, the origin and the group in one line.
QString describe(TroubleCode code);
// "сохранённый", "ожидающий", "постоянный".
QString kind(TroubleCodeReader::Kind kind);

// Why nothing is read in this state.
QString refused(LinkState state);
QString reading();
QString clearing();
QString linkLost();
// The count of each kind the latest read brought.
QString summary(const TroubleCodeReader& reader);
// What the units said to the clear request.
QString clearResult(const TroubleCodeAnswer& answer);
// The question before the codes are cleared.
QString clearWarning();

} // namespace TroubleCodeText
