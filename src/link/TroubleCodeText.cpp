#include "link/TroubleCodeText.h"

#include "link/TroubleCodeAnswer.h"

namespace TroubleCodeText {

QString system(TroubleCode code)
{
    switch (code.system()) {
    case TroubleCode::System::Powertrain:
        return QStringLiteral("Силовой агрегат");
    case TroubleCode::System::Chassis:
        return QStringLiteral("Шасси");
    case TroubleCode::System::Body:
        return QStringLiteral("Кузов");
    case TroubleCode::System::Network:
        return QStringLiteral("Сеть обмена данными");
    }
    return {};
}

QString origin(TroubleCode code)
{
    return code.origin() == TroubleCode::Origin::Generic ? QStringLiteral("общий (SAE)")
                                                         : QStringLiteral("производителя");
}

QString group(TroubleCode code)
{
    using Group = TroubleCode::Group;
    switch (code.group()) {
    case Group::None:
        break;
    case Group::FuelAirEmission:
        return QStringLiteral("топливо и воздух, контроль выбросов");
    case Group::FuelAir:
        return QStringLiteral("топливо и учёт воздуха");
    case Group::FuelAirInjectors:
        return QStringLiteral("топливо и воздух, цепи форсунок");
    case Group::IgnitionMisfire:
        return QStringLiteral("зажигание, пропуски воспламенения");
    case Group::EmissionControls:
        return QStringLiteral("контроль выбросов");
    case Group::SpeedIdle:
        return QStringLiteral("скорость и холостой ход");
    case Group::AuxiliaryInputs:
        return QStringLiteral("дополнительные входы");
    case Group::ComputerOutputs:
        return QStringLiteral("блок управления, выходные цепи");
    case Group::Transmission:
        return QStringLiteral("трансмиссия");
    case Group::Hybrid:
        return QStringLiteral("гибридный привод");
    case Group::NetworkElectrical:
        return QStringLiteral("электрика шины");
    case Group::NetworkCommunication:
        return QStringLiteral("нет связи с блоком");
    case Group::NetworkSoftware:
        return QStringLiteral("программы блоков");
    case Group::NetworkData:
        return QStringLiteral("неверные данные");
    }
    return {};
}

QString describe(TroubleCode code)
{
    QString text = system(code) + QStringLiteral(", ") + origin(code);
    const QString g = group(code);
    if (!g.isEmpty())
        text += QStringLiteral(": ") + g;
    return text;
}

QString kind(TroubleCodeReader::Kind kind)
{
    switch (kind) {
    case TroubleCodeReader::Kind::Stored:
        return QStringLiteral("сохранённый");
    case TroubleCodeReader::Kind::Pending:
        return QStringLiteral("ожидающий");
    case TroubleCodeReader::Kind::Permanent:
        return QStringLiteral("постоянный");
    }
    return {};
}

QString refused(LinkState state)
{
    QString where;
    switch (state) {
    case LinkState::Reconnect:
        where = QStringLiteral("порт закрыт");
        break;
    case LinkState::WaitAdapter:
        where = QStringLiteral("ожидание адаптера");
        break;
    case LinkState::SetProtocol:
        where = QStringLiteral("выбор протокола");
        break;
    case LinkState::WaitEcu:
        where = QStringLiteral("ожидание ЭБУ");
        break;
    case LinkState::Polling:
        return {};
    }
    return QStringLiteral("Нет связи с ЭБУ (%1): коды читаются только во время опроса.").arg(where);
}

QString reading()
{
    return QStringLiteral("Чтение кодов…");
}

QString clearing()
{
    return QStringLiteral("Стирание кодов…");
}

QString linkLost()
{
    return QStringLiteral("Связь прервалась: коды прочитаны не полностью.");
}

QString summary(const TroubleCodeReader& reader)
{
    static const char* const kNames[] = {"Сохранённые", "ожидающие", "постоянные"};
    QStringList parts;
    for (int k = 0; k < TroubleCodeReader::kKinds; ++k) {
        const auto kind = TroubleCodeReader::Kind(k);
        const TroubleCodeAnswer& answer = reader.answer(kind);
        QString value;
        if (!reader.readOf(kind)) {
            value = QStringLiteral("не прочитаны");
        } else if (answer.outcome == TroubleCodeAnswer::Outcome::Failed) {
            value = answer.failure.isEmpty() ? QStringLiteral("нет ответа")
                                             : QStringLiteral("ошибка (%1)").arg(answer.failure);
        } else if (answer.codeCount() == 0) {
            value = QStringLiteral("нет");
        } else {
            value = QString::number(answer.codeCount());
        }
        parts << QString::fromUtf8(kNames[k]) + QStringLiteral(": ") + value;
    }
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString clearResult(const TroubleCodeAnswer& answer)
{
    switch (answer.outcome) {
    case TroubleCodeAnswer::Outcome::Answered:
        return QStringLiteral("Коды стёрты.");
    case TroubleCodeAnswer::Outcome::NoData:
        return QStringLiteral("Стирание: блоки не ответили.");
    case TroubleCodeAnswer::Outcome::Failed:
        break;
    }
    if (answer.failure.isEmpty())
        return QStringLiteral("Стирание: нет ответа.");
    // 22: the unit's conditions are not right, which here means the engine runs.
    if (answer.failure.endsWith(QLatin1String(" 22")))
        return QStringLiteral("Стирание отклонено (%1): заглушите двигатель, зажигание "
                              "оставьте включённым.")
            .arg(answer.failure);
    return QStringLiteral("Стирание отклонено (%1).").arg(answer.failure);
}

QString clearWarning()
{
    return QStringLiteral(
        "Стереть коды неисправностей во всех блоках?\n\n"
        "Двигатель должен быть заглушен, зажигание включено.\n"
        "Мониторы готовности будут сброшены: пока автомобиль не проедет циклы их проверки, "
        "система не подтвердит исправность (например, на проверке выбросов).");
}

} // namespace TroubleCodeText
