<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AdapterConnection</name>
    <message>
        <source>Serial port %1 is open.</source>
        <translation>Порт %1 открыт.</translation>
    </message>
    <message>
        <source>Serial port %1 stopped working (%2); it is opened again as soon as it is back.</source>
        <translation>Порт %1 перестал работать (%2); он будет открыт снова, как только вернётся.</translation>
    </message>
    <message>
        <source>The adapter answered &quot;%1&quot; to &quot;%2&quot;; the connection starts again.</source>
        <translation>Адаптер ответил &quot;%1&quot; на &quot;%2&quot;; связь устанавливается заново.</translation>
    </message>
</context>
<context>
    <name>ConsumptionChartWindow</name>
    <message>
        <source>Графики расхода</source>
        <translation>Графики расхода</translation>
    </message>
    <message>
        <source>сутки</source>
        <translation>сутки</translation>
    </message>
    <message>
        <source>неделя</source>
        <translation>неделя</translation>
    </message>
    <message>
        <source>месяц</source>
        <translation>месяц</translation>
    </message>
    <message>
        <source>год</source>
        <translation>год</translation>
    </message>
    <message>
        <source>все</source>
        <translation>все</translation>
    </message>
    <message>
        <source>Сохранить PNG…</source>
        <translation>Сохранить PNG…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Расход по поездкам</source>
        <translation>Расход по поездкам</translation>
    </message>
    <message>
        <source>Расход по дням</source>
        <translation>Расход по дням</translation>
    </message>
    <message>
        <source>Топливо по неделям</source>
        <translation>Топливо по неделям</translation>
    </message>
    <message>
        <source>Топливо по месяцам</source>
        <translation>Топливо по месяцам</translation>
    </message>
    <message>
        <source>Топливо в баке</source>
        <translation>Топливо в баке</translation>
    </message>
    <message>
        <source>Стоимость по неделям</source>
        <translation>Стоимость по неделям</translation>
    </message>
    <message>
        <source>Стоимость по месяцам</source>
        <translation>Стоимость по месяцам</translation>
    </message>
    <message>
        <source>Нет поездок за этот период.</source>
        <translation>Нет поездок за этот период.</translation>
    </message>
    <message>
        <source>Расход, л/100 км</source>
        <translation>Расход, л/100 км</translation>
    </message>
    <message>
        <source>Пробег, км</source>
        <translation>Пробег, км</translation>
    </message>
    <message>
        <source>л/100 км</source>
        <translation>л/100 км</translation>
    </message>
    <message>
        <source>км</source>
        <translation>км</translation>
    </message>
    <message>
        <source>%1 км, %2 л, в среднем %3 л/100 км</source>
        <translation>%1 км, %2 л, в среднем %3 л/100 км</translation>
    </message>
    <message>
        <source>Стоимость</source>
        <translation>Стоимость</translation>
    </message>
    <message>
        <source>Топливо, л</source>
        <translation>Топливо, л</translation>
    </message>
    <message>
        <source>стоимость</source>
        <translation>стоимость</translation>
    </message>
    <message>
        <source>л</source>
        <translation>л</translation>
    </message>
    <message>
        <source>Всего %1 (по %2 за литр)</source>
        <translation>Всего %1 (по %2 за литр)</translation>
    </message>
    <message>
        <source>Всего %1 л</source>
        <translation>Всего %1 л</translation>
    </message>
    <message>
        <source>Топливо в баке, л</source>
        <translation>Топливо в баке, л</translation>
    </message>
    <message>
        <source>Последнее: %1 л</source>
        <translation>Последнее: %1 л</translation>
    </message>
    <message>
        <source>the chart could not be drawn</source>
        <translation>график не удалось нарисовать</translation>
    </message>
    <message>
        <source>%1 cannot be written</source>
        <translation>%1 не удаётся записать</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Сохранить график</translation>
    </message>
    <message>
        <source>Сохранено: %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>Не сохранено: %1</source>
        <translation>Не сохранено: %1</translation>
    </message>
</context>
<context>
    <name>DisplayTexts</name>
    <message>
        <source>Пробег, км</source>
        <comment>Label13</comment>
        <translation>Пробег, км</translation>
    </message>
    <message>
        <source>Расход топлива, л</source>
        <comment>Label15</comment>
        <translation>Расход топлива, л</translation>
    </message>
    <message>
        <source>Ср. расход, л/100км</source>
        <comment>Label16</comment>
        <translation>Ср. расход, л/100км</translation>
    </message>
    <message>
        <source>км/ч</source>
        <comment>Label21</comment>
        <translation>км/ч</translation>
    </message>
    <message>
        <source>Обороты, скорость</source>
        <comment>Label17</comment>
        <translation>Обороты, скорость</translation>
    </message>
    <message>
        <source>Мгн. расход</source>
        <comment>Label18</comment>
        <translation>Мгн. расход</translation>
    </message>
    <message>
        <source>Топл. бак,%</source>
        <comment>Label19</comment>
        <translation>Топл. бак,%</translation>
    </message>
    <message>
        <source>Т двиг, С</source>
        <comment>Label20</comment>
        <translation>Т двиг, С</translation>
    </message>
    <message>
        <source>гр/сек</source>
        <comment>Label28</comment>
        <translation>гр/сек</translation>
    </message>
    <message>
        <source>Расх воздуха</source>
        <comment>Label22</comment>
        <translation>Расх воздуха</translation>
    </message>
    <message>
        <source>л/час</source>
        <comment>Label29</comment>
        <translation>л/час</translation>
    </message>
    <message>
        <source>Уд. расход</source>
        <comment>Label23</comment>
        <translation>Уд. расход</translation>
    </message>
    <message>
        <source>гр.С</source>
        <comment>Label33</comment>
        <translation>гр.С</translation>
    </message>
    <message>
        <source>Темп. двиг.</source>
        <comment>Label24</comment>
        <translation>Темп. двиг.</translation>
    </message>
    <message>
        <source>В</source>
        <comment>Label32</comment>
        <translation>В</translation>
    </message>
    <message>
        <source>Напряжение</source>
        <comment>Label25</comment>
        <translation>Напряжение</translation>
    </message>
    <message>
        <source>kPa</source>
        <comment>Label31</comment>
        <translation>kPa</translation>
    </message>
    <message>
        <source>Давл. впуск</source>
        <comment>Label26</comment>
        <translation>Давл. впуск</translation>
    </message>
    <message>
        <source>гр.С</source>
        <comment>Label34</comment>
        <translation>гр.С</translation>
    </message>
    <message>
        <source>Темп.впуска</source>
        <comment>Label27</comment>
        <translation>Темп.впуска</translation>
    </message>
    <message>
        <source>обм/с</source>
        <comment>LinkCaptionRate</comment>
        <translation>обм/с</translation>
    </message>
    <message>
        <source>мс ср.</source>
        <comment>LinkCaptionMean</comment>
        <translation>мс ср.</translation>
    </message>
    <message>
        <source>мс макс. (10 с)</source>
        <comment>LinkCaptionWorst</comment>
        <translation>мс макс. (10 с)</translation>
    </message>
    <message>
        <source>ошибок</source>
        <comment>LinkCaptionErrors</comment>
        <translation>ошибок</translation>
    </message>
    <message>
        <source>переподключений</source>
        <comment>LinkCaptionReconnections</comment>
        <translation>переподключений</translation>
    </message>
    <message>
        <source>Текущая поездка</source>
        <comment>LabelRezult</comment>
        <translation>Текущая поездка</translation>
    </message>
    <message>
        <source>Суточный итог</source>
        <comment>LabelRezult</comment>
        <translation>Суточный итог</translation>
    </message>
    <message>
        <source>Недельный итог</source>
        <comment>LabelRezult</comment>
        <translation>Недельный итог</translation>
    </message>
    <message>
        <source>Месячный итог</source>
        <comment>LabelRezult</comment>
        <translation>Месячный итог</translation>
    </message>
    <message>
        <source>Продолжительность соед.</source>
        <comment>Label39</comment>
        <translation>Продолжительность соед.</translation>
    </message>
    <message>
        <source>Пробег</source>
        <comment>Label38</comment>
        <translation>Пробег</translation>
    </message>
    <message>
        <source>Топливо</source>
        <comment>Label37</comment>
        <translation>Топливо</translation>
    </message>
    <message>
        <source>Ср. расход</source>
        <comment>Label36</comment>
        <translation>Ср. расход</translation>
    </message>
    <message>
        <source>Ср. скорость</source>
        <comment>Label35</comment>
        <translation>Ср. скорость</translation>
    </message>
    <message>
        <source>Макс. скорость</source>
        <comment>Label40</comment>
        <translation>Макс. скорость</translation>
    </message>
    <message>
        <source>Фильтр</source>
        <comment>RadioGroup1</comment>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Порт:</source>
        <comment>Label47</comment>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <comment>Label48</comment>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>Протокол:</source>
        <comment>Label49</comment>
        <translation>Протокол:</translation>
    </message>
    <message>
        <source>MAP</source>
        <comment>GroupBoxMAP</comment>
        <translation>MAP</translation>
    </message>
    <message>
        <source>Коэфф.:</source>
        <comment>RxLabel9</comment>
        <translation>Коэфф.:</translation>
    </message>
    <message>
        <source>Объем дв.:</source>
        <comment>RxLabel10</comment>
        <translation>Объем дв.:</translation>
    </message>
    <message>
        <source>Емкость бака, л:</source>
        <comment>Label52</comment>
        <translation>Емкость бака, л:</translation>
    </message>
    <message>
        <source>Коэфф. скорости:</source>
        <comment>Label51</comment>
        <translation>Коэфф. скорости:</translation>
    </message>
    <message>
        <source>Прогрев, л:</source>
        <comment>Label50</comment>
        <translation>Прогрев, л:</translation>
    </message>
    <message>
        <source>Имитация</source>
        <comment>CheckBoxImitation</comment>
        <translation>Имитация</translation>
    </message>
    <message>
        <source>Топливо в баке, л</source>
        <comment>Label53</comment>
        <translation>Топливо в баке, л</translation>
    </message>
    <message>
        <source>Прогноз хода</source>
        <comment>Label42</comment>
        <translation>Прогноз хода</translation>
    </message>
    <message>
        <source>км</source>
        <comment>Label43</comment>
        <translation>км</translation>
    </message>
    <message>
        <source>Стоимость</source>
        <comment>LabelCostCaption</comment>
        <translation>Стоимость</translation>
    </message>
</context>
<context>
    <name>DurableFile</name>
    <message>
        <source>only %1 of %2 bytes were written</source>
        <translation>записано только %1 байт из %2</translation>
    </message>
</context>
<context>
    <name>ExtraSettingsFile</name>
    <message>
        <source>%1 &apos;%2&apos; is not a number</source>
        <translation>%1 «%2» — не число</translation>
    </message>
    <message>
        <source>%1 %2 is outside %3 to %4</source>
        <translation>%1 %2 вне пределов от %3 до %4</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is neither true nor false</source>
        <translation>%1 «%2» — ни true, ни false</translation>
    </message>
    <message>
        <source>[%1] %2 is no preference of this program</source>
        <translation>[%1] %2 — не настройка этой программы</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no group heading</source>
        <translation>«%1» — не заголовок группы</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no key=value line</source>
        <translation>«%1» — не строка ключ=значение</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>его не удаётся прочитать (%1)</translation>
    </message>
    <message>
        <source>it is longer than %1 bytes</source>
        <translation>он длиннее %1 байт</translation>
    </message>
    <message>
        <source>Extra preferences %1: %2. The defaults stand for what is wrong; the file is left as it is and set aside under a new name before the preferences are saved again.</source>
        <translation>Дополнительные настройки %1: %2. Для ошибочных взяты значения по умолчанию; файл оставлен как есть и перед следующим сохранением настроек будет отложен под новым именем.</translation>
    </message>
    <message>
        <source>Extra preferences %1: the damaged file could not be set aside as %2, so the preferences were not saved.</source>
        <translation>Дополнительные настройки %1: повреждённый файл не удалось отложить как %2, поэтому настройки не сохранены.</translation>
    </message>
    <message>
        <source>The damaged extra preferences file was kept as %1.</source>
        <translation>Повреждённый файл дополнительных настроек отложен как %1.</translation>
    </message>
    <message>
        <source>Extra preferences %1 cannot be written: %2</source>
        <translation>Дополнительные настройки %1 не удаётся записать: %2</translation>
    </message>
    <message>
        <source>%1 more bad line(s)</source>
        <translation>ещё плохих строк: %1</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is neither a number nor off</source>
        <translation>%1 «%2» — ни число, ни off</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is no price above 0 (a number with a point)</source>
        <translation>%1 «%2» — не цена больше 0 (число с точкой)</translation>
    </message>
</context>
<context>
    <name>FileAccess</name>
    <message>
        <source>the directory %1 cannot be written (%2)</source>
        <translation>в папку %1 нельзя писать (%2)</translation>
    </message>
    <message>
        <source>the file cannot be written (%1)</source>
        <translation>в файл нельзя писать (%1)</translation>
    </message>
    <message>
        <source>the directory %1 cannot be written</source>
        <translation>в папку %1 нельзя писать</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>в файл нельзя писать</translation>
    </message>
    <message>
        <source>%1 is a symbolic link of another user (%2); it is not followed</source>
        <translation>%1 — символическая ссылка другого пользователя (%2); по ней не переходим</translation>
    </message>
</context>
<context>
    <name>FillUpCalibration</name>
    <message>
        <source>First full tank stored: the calibration starts from it.</source>
        <translation>Первая полная заправка записана: с неё начинается калибровка.</translation>
    </message>
    <message>
        <source>Full tank stored. The model counted %1 l since the previous one.</source>
        <translation>Полный бак записан. По модели с прошлой заправки: %1 л.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number of litres.</source>
        <translation>«%1» — не число литров.</translation>
    </message>
    <message>
        <source>The pump&apos;s litres must be above 0.</source>
        <translation>Литры по колонке должны быть больше 0.</translation>
    </message>
    <message>
        <source>%1 l is far more than the tank holds (%2 l).</source>
        <translation>%1 л — намного больше объёма бака (%2 л).</translation>
    </message>
    <message>
        <source>No full tank is stored to take the litres.</source>
        <translation>Нет записанной полной заправки для этих литров.</translation>
    </message>
    <message>
        <source>%1 l stored. The calibration starts from this fill-up.</source>
        <translation>%1 л записано. С этой заправки начинается калибровка.</translation>
    </message>
    <message>
        <source>%1 l stored; the model counted no fuel since the previous fill-up.</source>
        <translation>%1 л записано; по модели с прошлой заправки топливо не расходовалось.</translation>
    </message>
    <message>
        <source>Pump %1 l, model %2 l: error %3 %.</source>
        <translation>Колонка %1 л, модель %2 л: ошибка %3 %.</translation>
    </message>
    <message>
        <source>Apply kor %1 (now %2)</source>
        <translation>Применить kor %1 (сейчас %2)</translation>
    </message>
    <message>
        <source>Apply fuel factor %1 (now %2)</source>
        <translation>Применить коэфф. %1 (сейчас %2)</translation>
    </message>
    <message>
        <source>Nothing to correct.</source>
        <translation>Исправлять нечего.</translation>
    </message>
    <message>
        <source>kor %1 applied and saved.</source>
        <translation>kor %1 применён и сохранён.</translation>
    </message>
    <message>
        <source>Fuel factor %1 applied and saved.</source>
        <translation>Коэффициент топлива %1 применён и сохранён.</translation>
    </message>
</context>
<context>
    <name>FuelModel</name>
    <message>
        <source>Volumetric correction</source>
        <translation>Коэффициент наполнения</translation>
    </message>
    <message>
        <source>Engine displacement</source>
        <translation>Объём двигателя</translation>
    </message>
</context>
<context>
    <name>FuelPage</name>
    <message>
        <source>Заправить полный бак</source>
        <translation>Заправить полный бак</translation>
    </message>
    <message>
        <source>Колонка, л</source>
        <translation>Колонка, л</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Записать</translation>
    </message>
</context>
<context>
    <name>HostExport</name>
    <message>
        <source>did not answer an export record in time</source>
        <translation>не ответила вовремя на запись экспорта</translation>
    </message>
    <message>
        <source>left too many export records unread</source>
        <translation>оставила непрочитанными слишком много записей экспорта</translation>
    </message>
    <message>
        <source>The host program %1 %2 and was dropped; it receives values again once it registers again.</source>
        <translation>Программа-приёмник %1 %2 и отключена; она снова получит значения, когда зарегистрируется заново.</translation>
    </message>
    <message>
        <source>The host export skips channel %1 (%2): its text has %3 characters, at most %4 fit.</source>
        <translation>Экспорт пропускает канал %1 (%2): в его тексте %3 знаков, помещается не более %4.</translation>
    </message>
</context>
<context>
    <name>InstanceGuard</name>
    <message>
        <source>cannot open %1: %2</source>
        <translation>не удаётся открыть %1: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation>не удаётся заблокировать %1: %2</translation>
    </message>
    <message>
        <source>cannot create the instance event: error %1</source>
        <translation>не удаётся создать событие экземпляра программы: ошибка %1</translation>
    </message>
    <message>
        <source>cannot wait for the instance event: error %1</source>
        <translation>не удаётся дождаться события экземпляра программы: ошибка %1</translation>
    </message>
    <message>
        <source>no instance lock: the runtime directory %1 cannot be used</source>
        <translation>нет блокировки экземпляра: рабочую папку %1 использовать нельзя</translation>
    </message>
</context>
<context>
    <name>LocalHostTransport</name>
    <message>
        <source>cannot listen for a host on %1: %2</source>
        <translation>не удаётся ждать программу-приёмник на %1: %2</translation>
    </message>
    <message>
        <source>cannot make the host socket %1 private: %2</source>
        <translation>не удаётся закрыть сокет программы-приёмника %1 от других пользователей: %2</translation>
    </message>
</context>
<context>
    <name>NumberFormat</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — не целое число</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>«%1» — не число</translation>
    </message>
</context>
<context>
    <name>PendingTrips</name>
    <message>
        <source>a symbolic link of another user (%1)</source>
        <translation>символическая ссылка другого пользователя (%1)</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>не файл</translation>
    </message>
</context>
<context>
    <name>PidPoller</name>
    <message>
        <source>The car does not report the manifold pressure (PID 0B) that the MAP method needs; the fuel is not counted.</source>
        <translation>Автомобиль не сообщает давление во впускном коллекторе (PID 0B), нужное методу MAP; расход топлива не считается.</translation>
    </message>
    <message>
        <source>The car does not report the air flow (PID 10) that the MAF method needs; the fuel is not counted.</source>
        <translation>Автомобиль не сообщает массовый расход воздуха (PID 10), нужный методу MAF; расход топлива не считается.</translation>
    </message>
    <message>
        <source>It reports the air flow: choose the MAF method on the settings page.</source>
        <translation>Он сообщает расход воздуха: выберите метод MAF на странице настроек.</translation>
    </message>
    <message>
        <source>It reports the manifold pressure: choose the MAP method on the settings page.</source>
        <translation>Он сообщает давление в коллекторе: выберите метод MAP на странице настроек.</translation>
    </message>
</context>
<context>
    <name>PortDiagnosis</name>
    <message>
        <source>No serial device is present: is the adapter plugged in (or its Bluetooth link bound)?</source>
        <translation>Последовательных портов нет: подключён ли адаптер (или привязан ли его канал Bluetooth)?</translation>
    </message>
    <message>
        <source>Serial devices present: %1.</source>
        <translation>Есть порты: %1.</translation>
    </message>
    <message>
        <source>You may not open %1 (%2, group %3). Add yourself to its group: sudo usermod -aG %3 %4, then log out and in again.</source>
        <translation>У вас нет права открыть %1 (%2, группа %3). Добавьте себя в его группу: sudo usermod -aG %3 %4, затем выйдите из системы и войдите снова.</translation>
    </message>
    <message>
        <source>Serial port %1 does not exist. %2</source>
        <translation>Порта %1 нет. %2</translation>
    </message>
    <message>
        <source>Serial port %1: %2</source>
        <translation>Порт %1: %2</translation>
    </message>
    <message>
        <source>%1 is a directory, not a serial device. %2</source>
        <translation>%1 — папка, а не последовательный порт. %2</translation>
    </message>
    <message>
        <source>%1 is a file, not a serial device. %2</source>
        <translation>%1 — файл, а не последовательный порт. %2</translation>
    </message>
    <message>
        <source>Serial port %1 is busy: another program has it open.</source>
        <translation>Порт %1 занят: его открыла другая программа.</translation>
    </message>
    <message>
        <source>Serial port %1 is busy: it is open in process %2.</source>
        <translation>Порт %1 занят: он открыт в процессе %2.</translation>
    </message>
    <message>
        <source>Serial port %1 has no device behind it. %2</source>
        <translation>За портом %1 нет устройства. %2</translation>
    </message>
    <message>
        <source>%1 is not a serial device. %2</source>
        <translation>%1 — не последовательный порт. %2</translation>
    </message>
    <message>
        <source>%1 and the group %2</source>
        <translation>%1 и группа %2</translation>
    </message>
    <message>
        <source>You may not open %1 (%2, owner %3, group %4): only %5 may. A udev rule can give it to the serial adapters&apos; usual group, for example a line KERNEL==&quot;%6&quot;, GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot; in /etc/udev/rules.d/60-tachora.rules, then sudo usermod -aG dialout %7 and log out and in again.</source>
        <translation>Вам нельзя открыть %1 (%2, владелец %3, группа %4): это может только %5. Правило udev может отдать его обычной группе последовательных адаптеров, например строка KERNEL==&quot;%6&quot;, GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot; в /etc/udev/rules.d/60-tachora.rules, затем sudo usermod -aG dialout %7, выйти из системы и войти снова.</translation>
    </message>
</context>
<context>
    <name>PortSetting</name>
    <message>
        <source>%1 is not a valid integer value</source>
        <translation>%1 — не целое число</translation>
    </message>
    <message>
        <source>%1 is not a valid port number</source>
        <translation>%1 — неверный номер порта</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid rate: choose one from the list</source>
        <translation>«%1» — неверная скорость порта: выберите её из списка</translation>
    </message>
</context>
<context>
    <name>QtSerialPortDevice</name>
    <message>
        <source>Cannot set %1 baud on %2</source>
        <translation>Не удаётся задать скорость %1 бод порту %2</translation>
    </message>
    <message>
        <source>Cannot open serial port %1: %2</source>
        <translation>Не удаётся открыть порт %1: %2</translation>
    </message>
    <message>
        <source>Serial port %1 is not open</source>
        <translation>Порт %1 не открыт</translation>
    </message>
    <message>
        <source>Cannot write to serial port %1: %2</source>
        <translation>Не удаётся записать в порт %1: %2</translation>
    </message>
</context>
<context>
    <name>RuntimeDir</name>
    <message>
        <source>cannot create the runtime directory %1</source>
        <translation>не удаётся создать рабочую папку сеанса %1</translation>
    </message>
    <message>
        <source>cannot inspect the runtime directory %1: %2</source>
        <translation>не удаётся проверить рабочую папку сеанса %1: %2</translation>
    </message>
    <message>
        <source>the runtime directory %1 is not a directory of this user</source>
        <translation>рабочая папка сеанса %1 — не папка этого пользователя</translation>
    </message>
    <message>
        <source>cannot make the runtime directory %1 private</source>
        <translation>не удаётся закрыть рабочую папку сеанса %1 от других пользователей</translation>
    </message>
</context>
<context>
    <name>SensorsPage</name>
    <message>
        <source>Коды
ошибок</source>
        <translation>Коды
ошибок</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>No serial port is chosen: choose one on the settings page</source>
        <translation>Порт не выбран: выберите его на странице настроек</translation>
    </message>
    <message>
        <source>Serial port %1 is not open</source>
        <translation>Порт %1 не открыт</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>%1 is not a valid integer value</source>
        <translation>%1 — не целое число</translation>
    </message>
    <message>
        <source>%1 is not a valid baud rate; %2 is used</source>
        <translation>%1 — неверная скорость порта; используется %2</translation>
    </message>
    <message>
        <source>no baud rate (the line has no &apos;baud=&apos;); %1 is used</source>
        <translation>скорость порта не задана (в строке нет «baud=»); используется %1</translation>
    </message>
    <message>
        <source>cannot be written: %1</source>
        <translation>не удаётся записать: %1</translation>
    </message>
    <message>
        <source>no baud rate was read; %1 is used</source>
        <translation>скорость порта не прочитана; используется %1</translation>
    </message>
    <message>
        <source>the default settings are used and the file is left as it is</source>
        <translation>используются настройки по умолчанию, а файл оставлен как есть</translation>
    </message>
    <message>
        <source>the file is empty; </source>
        <translation>файл пуст; </translation>
    </message>
    <message>
        <source>cannot be read (%1); </source>
        <translation>не удаётся прочитать (%1); </translation>
    </message>
    <message>
        <source>; the default settings are used</source>
        <translation>; используются настройки по умолчанию</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>holds more than %1 lines or %2 bytes; only its first %3 lines are used</source>
        <translation>больше %1 строк или %2 байт; используются только первые %3 строк</translation>
    </message>
    <message>
        <source>longer than %1 characters; %2 line(s) cut to that length</source>
        <translation>длиннее %1 знаков; обрезано строк: %2</translation>
    </message>
</context>
<context>
    <name>SettingsFileError</name>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, строка %2: %3</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Из файла</source>
        <translation>Из файла</translation>
    </message>
    <message>
        <source>Метод расчета</source>
        <translation>Метод расчета</translation>
    </message>
    <message>
        <source>Быстрый опрос</source>
        <translation>Быстрый опрос</translation>
    </message>
    <message>
        <source>Mode 21 (Toyota)</source>
        <translation>Mode 21 (Toyota)</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Settings, &quot;%1&quot;: &quot;%2&quot; is not taken; the box takes a number from %3 to %4.</source>
        <translation>Настройки, «%1»: «%2» не принято; поле принимает число от %3 до %4.</translation>
    </message>
</context>
<context>
    <name>StatisticsPage</name>
    <message>
        <source>все/текущая</source>
        <translation>все/текущая</translation>
    </message>
    <message>
        <source>сутки</source>
        <translation>сутки</translation>
    </message>
    <message>
        <source>неделя</source>
        <translation>неделя</translation>
    </message>
    <message>
        <source>месяц</source>
        <translation>месяц</translation>
    </message>
    <message>
        <source>Очистить таблицу</source>
        <translation>Очистить таблицу</translation>
    </message>
    <message>
        <source>Экспорт в CSV…</source>
        <translation>Экспорт в CSV…</translation>
    </message>
    <message numerus="yes">
        <source>%n trip(s) exported to %1.</source>
        <translation>
            <numerusform>%n поездка выгружена в %1.</numerusform>
            <numerusform>%n поездки выгружены в %1.</numerusform>
            <numerusform>%n поездок выгружено в %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>CSV export failed: %1</source>
        <translation>Экспорт в CSV не удался: %1</translation>
    </message>
    <message>
        <source>Экспорт в CSV</source>
        <translation>Экспорт в CSV</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Графики</translation>
    </message>
</context>
<context>
    <name>TraceLog</name>
    <message>
        <source>Cannot create the trace file %1: %2</source>
        <translation>Не удаётся создать файл трассировки %1: %2</translation>
    </message>
    <message>
        <source>Cannot create the trace file %1: it is a symbolic link of another user (%2), not followed</source>
        <translation>Не удаётся создать файл трассировки %1: это символическая ссылка другого пользователя (%2), по ней не переходим</translation>
    </message>
</context>
<context>
    <name>TripCellInput</name>
    <message>
        <source>a distance</source>
        <translation>расстояние</translation>
    </message>
    <message>
        <source>km</source>
        <translation>км</translation>
    </message>
    <message>
        <source>an amount of fuel</source>
        <translation>количество топлива</translation>
    </message>
    <message>
        <source>l</source>
        <translation>л</translation>
    </message>
    <message>
        <source>a consumption</source>
        <translation>расход</translation>
    </message>
    <message>
        <source>l/100 km</source>
        <translation>л/100 км</translation>
    </message>
    <message>
        <source>a speed</source>
        <translation>скорость</translation>
    </message>
    <message>
        <source>km/h</source>
        <translation>км/ч</translation>
    </message>
    <message>
        <source>a date from %1 to %2, written as the column shows it or as YYYY-MM-DD</source>
        <translation>дату от %1 до %2, записанную как в столбце или как ГГГГ-ММ-ДД</translation>
    </message>
    <message>
        <source>a time of day from %1 to %2</source>
        <translation>время суток от %1 до %2</translation>
    </message>
    <message>
        <source>a trip time from %1 to %2 (whole days are not kept)</source>
        <translation>время поездки от %1 до %2 (целые сутки не хранятся)</translation>
    </message>
    <message>
        <source>a moving time from %1 to %2</source>
        <translation>время движения от %1 до %2</translation>
    </message>
    <message>
        <source>%1 from 0 to %2 %3</source>
        <translation>%1 от 0 до %2 %3</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>ничего</translation>
    </message>
</context>
<context>
    <name>TripCsvExport</name>
    <message>
        <source>%1 exists already</source>
        <translation>%1 уже существует</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>не удаётся записать %1: %2</translation>
    </message>
</context>
<context>
    <name>TripGrid</name>
    <message>
        <source>Delete record</source>
        <translation>Удалить запись</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Delete record?</translation>
    </message>
</context>
<context>
    <name>TripLog</name>
    <message>
        <source>it is a database of another program</source>
        <translation>это база данных другой программы</translation>
    </message>
    <message>
        <source>it is not a trip log of this version (schema %1, expected %2)</source>
        <translation>это журнал поездок другой версии (схема %1, ожидалась %2)</translation>
    </message>
    <message>
        <source>it is damaged or not a database (%1)</source>
        <translation>он повреждён или не является базой данных (%1)</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не удаётся прочитать</translation>
    </message>
    <message>
        <source>it is damaged (integrity check: %1)</source>
        <translation>он повреждён (проверка целостности: %1)</translation>
    </message>
    <message>
        <source>it holds no trip table</source>
        <translation>в нём нет таблицы поездок</translation>
    </message>
    <message>
        <source>its trip table has no column %1</source>
        <translation>в его таблице поездок нет столбца %1</translation>
    </message>
    <message>
        <source>its trip table has no record key</source>
        <translation>в его таблице поездок нет ключа записей</translation>
    </message>
    <message>
        <source>Trip log %1: %2, and it could not be kept aside as %3; the trip log is not used until the file is moved away.</source>
        <translation>Журнал поездок %1: %2, и его не удалось отложить как %3; журнал не используется, пока файл не убран.</translation>
    </message>
    <message>
        <source>Trip log %1: %2. It was kept as %3, but %4 could not be moved with it; the trip log is not used until it is moved away.</source>
        <translation>Журнал поездок %1: %2. Он отложен как %3, но %4 не удалось перенести вместе с ним; журнал не используется, пока этот файл не убран.</translation>
    </message>
    <message>
        <source>Trip log %1: %2. It was kept as %3 and a new trip log was started.</source>
        <translation>Журнал поездок %1: %2. Он отложен как %3, начат новый журнал.</translation>
    </message>
    <message>
        <source>it is not open</source>
        <translation>он не открыт</translation>
    </message>
    <message>
        <source>Trip log %1 was deleted while the program ran; a new trip log was started in its place.</source>
        <translation>Журнал поездок %1 удалён во время работы программы; на его месте начат новый журнал.</translation>
    </message>
    <message>
        <source>Trip log %1 was replaced by another file while the program ran; trips are written to that file from now on.</source>
        <translation>Журнал поездок %1 заменён другим файлом во время работы программы; поездки теперь записываются в этот файл.</translation>
    </message>
    <message>
        <source>Trip log %1 %2: %3</source>
        <translation>Журнал поездок %1 — %2: %3</translation>
    </message>
    <message>
        <source>cannot change the trip</source>
        <translation>не удаётся изменить поездку</translation>
    </message>
    <message>
        <source>cannot delete the trip</source>
        <translation>не удаётся удалить поездку</translation>
    </message>
    <message>
        <source>cannot be cleared</source>
        <translation>не удаётся очистить</translation>
    </message>
    <message>
        <source>There is no trip log %1.</source>
        <translation>Журнала поездок %1 нет.</translation>
    </message>
    <message>
        <source>Trip log %1 cannot be read: %2</source>
        <translation>Не удаётся прочитать журнал поездок %1: %2</translation>
    </message>
    <message>
        <source>cannot take the fill-up</source>
        <translation>не удаётся записать заправку</translation>
    </message>
    <message>
        <source>cannot change the fill-up</source>
        <translation>не удаётся изменить заправку</translation>
    </message>
</context>
<context>
    <name>TripLogModel</name>
    <message>
        <source>Дата старт</source>
        <translation>Дата старт</translation>
    </message>
    <message>
        <source>Время старт</source>
        <translation>Время старт</translation>
    </message>
    <message>
        <source>Время </source>
        <translation>Время </translation>
    </message>
    <message>
        <source>Время.Дв</source>
        <translation>Время.Дв</translation>
    </message>
    <message>
        <source>Пробег</source>
        <translation>Пробег</translation>
    </message>
    <message>
        <source>Топл.</source>
        <translation>Топл.</translation>
    </message>
    <message>
        <source>Расход</source>
        <translation>Расход</translation>
    </message>
    <message>
        <source>Расход.Дв.</source>
        <translation>Расход.Дв.</translation>
    </message>
    <message>
        <source>Ср.Скор.</source>
        <translation>Ср.Скор.</translation>
    </message>
    <message>
        <source>Макс.Скор.</source>
        <translation>Макс.Скор.</translation>
    </message>
    <message>
        <source>Trip grid, column &quot;%1&quot;: &quot;%2&quot; is not taken; the column takes %3.</source>
        <translation>Таблица поездок, столбец «%1»: «%2» не принято; столбец принимает %3.</translation>
    </message>
    <message>
        <source>Стоимость</source>
        <translation>Стоимость</translation>
    </message>
</context>
<context>
    <name>TripSaver</name>
    <message>
        <source>%1: %2 kept trip(s) could not be read (cut short by a crash or damaged) and are lost.</source>
        <translation>%1: сохранённых поездок не удалось прочитать (оборваны при сбое или повреждены) и они потеряны: %2.</translation>
    </message>
    <message>
        <source>Trip log %1 takes trips again: the %2 kept trip(s) are written now.</source>
        <translation>Журнал поездок %1 снова принимает поездки: сохранённые поездки (%2) записаны.</translation>
    </message>
    <message>
        <source>Trip log %1 takes trips again.</source>
        <translation>Журнал поездок %1 снова принимает поездки.</translation>
    </message>
    <message>
        <source>Trips cannot be saved in %1 now (%2).</source>
        <translation>Сейчас поездки нельзя записать в %1 (%2).</translation>
    </message>
    <message>
        <source>it does not take them</source>
        <translation>он их не принимает</translation>
    </message>
    <message>
        <source> Ended trips are kept until it takes them.</source>
        <translation> Завершённые поездки хранятся, пока он их не примет.</translation>
    </message>
    <message>
        <source> %1 ended trip(s) are kept in %2 and written as soon as it takes them.</source>
        <translation> Завершённые поездки (%1) хранятся в %2 и будут записаны, как только он их примет.</translation>
    </message>
    <message>
        <source> %1 ended trip(s) are kept, %2 of them in memory only (%3: %4), and written as soon as it takes them.</source>
        <translation> Завершённые поездки (%1) хранятся, %2 из них только в памяти (%3: %4), и будут записаны, как только он их примет.</translation>
    </message>
    <message>
        <source>Kept trips in %1 cannot be read (%2). The file is left as it is; new kept trips go to %3. Make it readable and start again to have its trips written into the trip log.</source>
        <translation>Сохранённые поездки в %1 не удаётся прочитать (%2). Файл оставлен как есть; новые сохраняемые поездки идут в %3. Сделайте его доступным для чтения и запустите программу снова, чтобы его поездки попали в журнал.</translation>
    </message>
    <message>
        <source>%1 trip(s) that could not be kept beside the trip log were taken from %2.</source>
        <translation>Поездки, которые не удалось сохранить рядом с журналом (%1), взяты из %2.</translation>
    </message>
    <message>
        <source>The checkpoint of a trip, %1, cannot be read (%2); it is left as it is.</source>
        <translation>Контрольную точку поездки %1 не удаётся прочитать (%2); она оставлена как есть.</translation>
    </message>
    <message>
        <source>The checkpoint of a trip, %1, is damaged; it is kept aside as %2.</source>
        <translation>Контрольная точка поездки %1 повреждена; она отложена как %2.</translation>
    </message>
    <message>
        <source>The trip that was running when the program last stopped (started %1) cannot be kept now (%2); its checkpoint %3 stays until the trip log takes the trip.</source>
        <translation>Поездку, шедшую при прошлой остановке программы (начата %1), сейчас не удаётся сохранить (%2); её контрольная точка %3 остаётся, пока журнал не примет поездку.</translation>
    </message>
    <message>
        <source>The program did not close the last time (a power cut or a kill): the trip that was running, started %1, is saved as its checkpoint left it (%2 km, %3 l, %4 driven); what came after the checkpoint is lost.</source>
        <translation>В прошлый раз программа не была закрыта (отключение питания или принудительное завершение): шедшая поездка, начатая %1, сохранена по своей контрольной точке (%2 км, %3 л, в пути %4); то, что было после контрольной точки, потеряно.</translation>
    </message>
    <message>
        <source>The running trip cannot be checkpointed in %1 (%2): a power cut would lose it. It is saved as usual when it ends.</source>
        <translation>Контрольную точку текущей поездки не удаётся записать в %1 (%2): при отключении питания поездка была бы потеряна. По окончании она записывается как обычно.</translation>
    </message>
    <message>
        <source>%1 ended trip(s) could not be written into the trip log %2 (%3). They are kept in %4 and written at the next start here.</source>
        <translation>Завершённые поездки (%1) не удалось записать в журнал поездок %2 (%3). Они сохранены в %4 и будут записаны при следующем запуске здесь.</translation>
    </message>
    <message>
        <source>%1 ended trip(s) could not be written into the trip log %2 (%3) nor kept in a file (%4): they are lost.</source>
        <translation>Завершённые поездки (%1) не удалось ни записать в журнал поездок %2 (%3), ни сохранить в файле (%4): они потеряны.</translation>
    </message>
    <message>
        <source> %1 fill-up(s) are kept as well.</source>
        <translation> Заправки (%1) тоже сохранены.</translation>
    </message>
</context>
<context>
    <name>TroubleCodeText</name>
    <message>
        <source>Силовой агрегат</source>
        <translation>Силовой агрегат</translation>
    </message>
    <message>
        <source>Шасси</source>
        <translation>Шасси</translation>
    </message>
    <message>
        <source>Кузов</source>
        <translation>Кузов</translation>
    </message>
    <message>
        <source>Сеть обмена данными</source>
        <translation>Сеть обмена данными</translation>
    </message>
    <message>
        <source>общий (SAE)</source>
        <translation>общий (SAE)</translation>
    </message>
    <message>
        <source>производителя</source>
        <translation>производителя</translation>
    </message>
    <message>
        <source>топливо и воздух, контроль выбросов</source>
        <translation>топливо и воздух, контроль выбросов</translation>
    </message>
    <message>
        <source>топливо и учёт воздуха</source>
        <translation>топливо и учёт воздуха</translation>
    </message>
    <message>
        <source>топливо и воздух, цепи форсунок</source>
        <translation>топливо и воздух, цепи форсунок</translation>
    </message>
    <message>
        <source>зажигание, пропуски воспламенения</source>
        <translation>зажигание, пропуски воспламенения</translation>
    </message>
    <message>
        <source>контроль выбросов</source>
        <translation>контроль выбросов</translation>
    </message>
    <message>
        <source>скорость и холостой ход</source>
        <translation>скорость и холостой ход</translation>
    </message>
    <message>
        <source>дополнительные входы</source>
        <translation>дополнительные входы</translation>
    </message>
    <message>
        <source>блок управления, выходные цепи</source>
        <translation>блок управления, выходные цепи</translation>
    </message>
    <message>
        <source>трансмиссия</source>
        <translation>трансмиссия</translation>
    </message>
    <message>
        <source>гибридный привод</source>
        <translation>гибридный привод</translation>
    </message>
    <message>
        <source>электрика шины</source>
        <translation>электрика шины</translation>
    </message>
    <message>
        <source>нет связи с блоком</source>
        <translation>нет связи с блоком</translation>
    </message>
    <message>
        <source>программы блоков</source>
        <translation>программы блоков</translation>
    </message>
    <message>
        <source>неверные данные</source>
        <translation>неверные данные</translation>
    </message>
    <message>
        <source>сохранённый</source>
        <translation>сохранённый</translation>
    </message>
    <message>
        <source>ожидающий</source>
        <translation>ожидающий</translation>
    </message>
    <message>
        <source>постоянный</source>
        <translation>постоянный</translation>
    </message>
    <message>
        <source>порт закрыт</source>
        <translation>порт закрыт</translation>
    </message>
    <message>
        <source>ожидание адаптера</source>
        <translation>ожидание адаптера</translation>
    </message>
    <message>
        <source>выбор протокола</source>
        <translation>выбор протокола</translation>
    </message>
    <message>
        <source>ожидание ЭБУ</source>
        <translation>ожидание ЭБУ</translation>
    </message>
    <message>
        <source>Нет связи с ЭБУ (%1): коды читаются только во время опроса.</source>
        <translation>Нет связи с ЭБУ (%1): коды читаются только во время опроса.</translation>
    </message>
    <message>
        <source>Чтение кодов…</source>
        <translation>Чтение кодов…</translation>
    </message>
    <message>
        <source>Стирание кодов…</source>
        <translation>Стирание кодов…</translation>
    </message>
    <message>
        <source>Связь прервалась: коды прочитаны не полностью.</source>
        <translation>Связь прервалась: коды прочитаны не полностью.</translation>
    </message>
    <message>
        <source>Сохранённые</source>
        <translation>Сохранённые</translation>
    </message>
    <message>
        <source>ожидающие</source>
        <translation>ожидающие</translation>
    </message>
    <message>
        <source>постоянные</source>
        <translation>постоянные</translation>
    </message>
    <message>
        <source>не прочитаны</source>
        <translation>не прочитаны</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>нет ответа</translation>
    </message>
    <message>
        <source>ошибка (%1)</source>
        <translation>ошибка (%1)</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Коды стёрты.</source>
        <translation>Коды стёрты.</translation>
    </message>
    <message>
        <source>Стирание: блоки не ответили.</source>
        <translation>Стирание: блоки не ответили.</translation>
    </message>
    <message>
        <source>Стирание: нет ответа.</source>
        <translation>Стирание: нет ответа.</translation>
    </message>
    <message>
        <source>Стирание отклонено (%1): заглушите двигатель, зажигание оставьте включённым.</source>
        <translation>Стирание отклонено (%1): заглушите двигатель, зажигание оставьте включённым.</translation>
    </message>
    <message>
        <source>Стирание отклонено (%1).</source>
        <translation>Стирание отклонено (%1).</translation>
    </message>
    <message>
        <source>Стереть коды неисправностей во всех блоках?

Двигатель должен быть заглушен, зажигание включено.
Мониторы готовности будут сброшены: пока автомобиль не проедет циклы их проверки, система не подтвердит исправность (например, на проверке выбросов).</source>
        <translation>Стереть коды неисправностей во всех блоках?

Двигатель должен быть заглушен, зажигание включено.
Мониторы готовности будут сброшены: пока автомобиль не проедет циклы их проверки, система не подтвердит исправность (например, на проверке выбросов).</translation>
    </message>
</context>
<context>
    <name>TroubleCodesWindow</name>
    <message>
        <source>Коды неисправностей</source>
        <translation>Коды неисправностей</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Блок</source>
        <translation>Блок</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Прочитать</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Стереть коды…</source>
        <translation>Стереть коды…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Стирание кодов</source>
        <translation>Стирание кодов</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Стереть</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>WarningBanner</name>
    <message>
        <source>Двигатель перегрет: %1 °C. Остановитесь и дайте ему остыть.</source>
        <translation>Двигатель перегрет: %1 °C. Остановитесь и дайте ему остыть.</translation>
    </message>
    <message>
        <source>Нет зарядки: %1 В при работающем двигателе. Проверьте генератор и ремень.</source>
        <translation>Нет зарядки: %1 В при работающем двигателе. Проверьте генератор и ремень.</translation>
    </message>
    <message>
        <source>Перезаряд: %1 В. Проверьте регулятор напряжения.</source>
        <translation>Перезаряд: %1 В. Проверьте регулятор напряжения.</translation>
    </message>
    <message>
        <source>Мало топлива: запас хода %1 км. Заправьтесь.</source>
        <translation>Мало топлива: запас хода %1 км. Заправьтесь.</translation>
    </message>
    <message>
        <source>Скорость %1 км/ч: сбавьте.</source>
        <translation>Скорость %1 км/ч: сбавьте.</translation>
    </message>
</context>
<context>
    <name>WinHostTransport</name>
    <message>
        <source>cannot register the window class for hosts: error %1</source>
        <translation>не удаётся зарегистрировать класс окна для программ-приёмников: ошибка %1</translation>
    </message>
    <message>
        <source>cannot make the window for hosts: error %1</source>
        <translation>не удаётся создать окно для программ-приёмников: ошибка %1</translation>
    </message>
</context>
<context>
    <name>WinSerialPortDevice</name>
    <message>
        <source>Cannot open serial port %1: %2</source>
        <translation>Не удаётся открыть порт %1: %2</translation>
    </message>
    <message>
        <source>Cannot set %1 baud on %2: %3</source>
        <translation>Не удаётся задать скорость %1 бод порту %2: %3</translation>
    </message>
    <message>
        <source>Cannot read from serial port %1: %2</source>
        <translation>Не удаётся прочитать из порта %1: %2</translation>
    </message>
    <message>
        <source>Serial port %1 is not open</source>
        <translation>Порт %1 не открыт</translation>
    </message>
    <message>
        <source>Cannot write to serial port %1: %2</source>
        <translation>Не удаётся записать в порт %1: %2</translation>
    </message>
    <message>
        <source>Serial port %1: %2 failed: %3</source>
        <translation>Порт %1: ошибка %2: %3</translation>
    </message>
</context>
</TS>
