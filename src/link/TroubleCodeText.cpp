/*
 * Builds the words shown for trouble codes and for the reader's progress. Every text goes through
 * QCoreApplication::translate in the "TroubleCodeText" context, so the Russian literals are the
 * lookup keys: a loaded catalogue replaces them, and the Russian is shown when none matches.
 * describe joins system, origin and group for one code, while summary and clearResult turn a
 * TroubleCodeReader's per-kind answers and the clear answer into a status line. No function keeps
 * state.
 */
#include "link/TroubleCodeText.h"

#include "link/TroubleCodeAnswer.h"

#include <QCoreApplication>

namespace TroubleCodeText {

QString system(TroubleCode code)
{
    switch (code.system()) {
    case TroubleCode::System::Powertrain:
        return QCoreApplication::translate("TroubleCodeText", "Силовой агрегат");
    case TroubleCode::System::Chassis:
        return QCoreApplication::translate("TroubleCodeText", "Шасси");
    case TroubleCode::System::Body:
        return QCoreApplication::translate("TroubleCodeText", "Кузов");
    case TroubleCode::System::Network:
        return QCoreApplication::translate("TroubleCodeText", "Сеть обмена данными");
    }
    // Reached only for a value outside the listed enumerators; the result is empty then.
    return {};
}

QString origin(TroubleCode code)
{
    // Any origin other than Generic counts as the manufacturer's.
    return code.origin() == TroubleCode::Origin::Generic
               ? QCoreApplication::translate("TroubleCodeText", "общий (SAE)")
               : QCoreApplication::translate("TroubleCodeText", "производителя");
}

QString group(TroubleCode code)
{
    using Group = TroubleCode::Group;
    switch (code.group()) {
    // None falls through to the empty result, which describe() takes as no group to add.
    case Group::None:
        break;
    case Group::FuelAirEmission:
        return QCoreApplication::translate("TroubleCodeText",
                                           "топливо и воздух, контроль выбросов");
    case Group::FuelAir:
        return QCoreApplication::translate("TroubleCodeText", "топливо и учёт воздуха");
    case Group::FuelAirInjectors:
        return QCoreApplication::translate("TroubleCodeText", "топливо и воздух, цепи форсунок");
    case Group::IgnitionMisfire:
        return QCoreApplication::translate("TroubleCodeText", "зажигание, пропуски воспламенения");
    case Group::EmissionControls:
        return QCoreApplication::translate("TroubleCodeText", "контроль выбросов");
    case Group::SpeedIdle:
        return QCoreApplication::translate("TroubleCodeText", "скорость и холостой ход");
    case Group::AuxiliaryInputs:
        return QCoreApplication::translate("TroubleCodeText", "дополнительные входы");
    case Group::ComputerOutputs:
        return QCoreApplication::translate("TroubleCodeText", "блок управления, выходные цепи");
    case Group::Transmission:
        return QCoreApplication::translate("TroubleCodeText", "трансмиссия");
    case Group::Hybrid:
        return QCoreApplication::translate("TroubleCodeText", "гибридный привод");
    case Group::NetworkElectrical:
        return QCoreApplication::translate("TroubleCodeText", "электрика шины");
    case Group::NetworkCommunication:
        return QCoreApplication::translate("TroubleCodeText", "нет связи с блоком");
    case Group::NetworkSoftware:
        return QCoreApplication::translate("TroubleCodeText", "программы блоков");
    case Group::NetworkData:
        return QCoreApplication::translate("TroubleCodeText", "неверные данные");
    }
    return {};
}

QString describe(TroubleCode code)
{
    // E.g. a generic powertrain code in the IgnitionMisfire group gives "Силовой агрегат, общий
    // (SAE): зажигание, пропуски воспламенения"; with no group the colon part is left off.
    QString text = system(code) + QStringLiteral(", ") + origin(code);
    const QString g = group(code);
    if (!g.isEmpty())
        text += QStringLiteral(": ") + g;
    return text;
}

// The singular names, for a single code; summary() keeps its own plural ones.
QString kind(TroubleCodeReader::Kind kind)
{
    switch (kind) {
    case TroubleCodeReader::Kind::Stored:
        return QCoreApplication::translate("TroubleCodeText", "сохранённый");
    case TroubleCodeReader::Kind::Pending:
        return QCoreApplication::translate("TroubleCodeText", "ожидающий");
    case TroubleCodeReader::Kind::Permanent:
        return QCoreApplication::translate("TroubleCodeText", "постоянный");
    }
    return {};
}

QString refused(LinkState state)
{
    QString where;
    switch (state) {
    case LinkState::Reconnect:
        where = QCoreApplication::translate("TroubleCodeText", "порт закрыт");
        break;
    case LinkState::WaitAdapter:
        where = QCoreApplication::translate("TroubleCodeText", "ожидание адаптера");
        break;
    case LinkState::SetProtocol:
        where = QCoreApplication::translate("TroubleCodeText", "выбор протокола");
        break;
    case LinkState::WaitEcu:
        where = QCoreApplication::translate("TroubleCodeText", "ожидание ЭБУ");
        break;
    // Polling has no refusal text; the reader asks for one only outside polling.
    case LinkState::Polling:
        return {};
    }
    // E.g. WaitEcu gives "Нет связи с ЭБУ (ожидание ЭБУ): коды читаются только во время опроса."
    return QCoreApplication::translate(
               "TroubleCodeText", "Нет связи с ЭБУ (%1): коды читаются только во время опроса.")
        .arg(where);
}

// The reader's status while the read is under way; finish() or linkLost() replaces it.
QString reading()
{
    return QCoreApplication::translate("TroubleCodeText", "Чтение кодов…");
}

QString clearing()
{
    return QCoreApplication::translate("TroubleCodeText", "Стирание кодов…");
}

QString linkLost()
{
    return QCoreApplication::translate("TroubleCodeText",
                                       "Связь прервалась: коды прочитаны не полностью.");
}

QString summary(const TroubleCodeReader& reader)
{
    // QT_TRANSLATE_NOOP only marks the names for the catalogue; the lookup happens below, under
    // the same context. The order follows Kind's values, and the first name is capitalised because
    // it opens the sentence.
    static const char* const kNames[] = {QT_TRANSLATE_NOOP("TroubleCodeText", "Сохранённые"),
                                         QT_TRANSLATE_NOOP("TroubleCodeText", "ожидающие"),
                                         QT_TRANSLATE_NOOP("TroubleCodeText", "постоянные")};
    QStringList parts;
    for (int k = 0; k < TroubleCodeReader::kKinds; ++k) {
        const auto kind = TroubleCodeReader::Kind(k);
        const TroubleCodeAnswer& answer = reader.answer(kind);
        QString value;
        // Checked first: a kind the read never reached still holds a default answer, whose Failed
        // outcome with no words would otherwise read as "нет ответа".
        if (!reader.readOf(kind)) {
            value = QCoreApplication::translate("TroubleCodeText", "не прочитаны");
        } else if (answer.outcome == TroubleCodeAnswer::Outcome::Failed) {
            // An empty failure text is shown as no answer; any other text is shown in brackets.
            value = answer.failure.isEmpty()
                        ? QCoreApplication::translate("TroubleCodeText", "нет ответа")
                        : QCoreApplication::translate("TroubleCodeText", "ошибка (%1)")
                              .arg(answer.failure);
        } else if (answer.codeCount() == 0) {
            // A zero count reads "нет" for either non-failed outcome.
            value = QCoreApplication::translate("TroubleCodeText", "нет");
        } else {
            value = QString::number(answer.codeCount());
        }
        parts << QCoreApplication::translate("TroubleCodeText", kNames[k]) + QStringLiteral(": ") +
                     value;
    }
    // E.g. "Сохранённые: 2, ожидающие: нет, постоянные: не прочитаны."
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString clearResult(const TroubleCodeAnswer& answer)
{
    // Only Failed goes on past the switch to look at the failure text.
    switch (answer.outcome) {
    case TroubleCodeAnswer::Outcome::Answered:
        return QCoreApplication::translate("TroubleCodeText", "Коды стёрты.");
    case TroubleCodeAnswer::Outcome::NoData:
        return QCoreApplication::translate("TroubleCodeText", "Стирание: блоки не ответили.");
    case TroubleCodeAnswer::Outcome::Failed:
        break;
    }
    if (answer.failure.isEmpty())
        return QCoreApplication::translate("TroubleCodeText", "Стирание: нет ответа.");
    // 22: the unit's conditions are not right, which here means the engine runs.
    if (answer.failure.endsWith(QLatin1String(" 22")))
        return QCoreApplication::translate(
                   "TroubleCodeText", "Стирание отклонено (%1): заглушите двигатель, зажигание "
                                      "оставьте включённым.")
            .arg(answer.failure);
    // Any other failure text is shown in brackets as it stands.
    return QCoreApplication::translate("TroubleCodeText", "Стирание отклонено (%1).")
        .arg(answer.failure);
}

QString clearWarning()
{
    // The reader's requestClear() sends nothing and leaves this question to the caller;
    // confirmClear() or cancelClear() then follows the user's choice.
    return QCoreApplication::translate(
        "TroubleCodeText",
        "Стереть коды неисправностей во всех блоках?\n\n"
        "Двигатель должен быть заглушен, зажигание включено.\n"
        "Мониторы готовности будут сброшены: пока автомобиль не проедет циклы их проверки, "
        "система не подтвердит исправность (например, на проверке выбросов).");
}

} // namespace TroubleCodeText
