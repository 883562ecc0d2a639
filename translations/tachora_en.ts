<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AdapterConnection</name>
    <message>
        <source>Serial port %1 is open.</source>
        <translation>Serial port %1 is open.</translation>
    </message>
    <message>
        <source>Serial port %1 stopped working (%2); it is opened again as soon as it is back.</source>
        <translation>Serial port %1 stopped working (%2); it is opened again as soon as it is back.</translation>
    </message>
    <message>
        <source>The adapter answered &quot;%1&quot; to &quot;%2&quot;; the connection starts again.</source>
        <translation>The adapter answered &quot;%1&quot; to &quot;%2&quot;; the connection starts again.</translation>
    </message>
</context>
<context>
    <name>ConsumptionChartWindow</name>
    <message>
        <source>Графики расхода</source>
        <translation>Consumption charts</translation>
    </message>
    <message>
        <source>сутки</source>
        <translation>day</translation>
    </message>
    <message>
        <source>неделя</source>
        <translation>week</translation>
    </message>
    <message>
        <source>месяц</source>
        <translation>month</translation>
    </message>
    <message>
        <source>год</source>
        <translation>year</translation>
    </message>
    <message>
        <source>все</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Сохранить PNG…</source>
        <translation>Save PNG…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Расход по поездкам</source>
        <translation>Consumption per trip</translation>
    </message>
    <message>
        <source>Расход по дням</source>
        <translation>Consumption per day</translation>
    </message>
    <message>
        <source>Топливо по неделям</source>
        <translation>Fuel per week</translation>
    </message>
    <message>
        <source>Топливо по месяцам</source>
        <translation>Fuel per month</translation>
    </message>
    <message>
        <source>Топливо в баке</source>
        <translation>Fuel in the tank</translation>
    </message>
    <message>
        <source>Стоимость по неделям</source>
        <translation>Cost per week</translation>
    </message>
    <message>
        <source>Стоимость по месяцам</source>
        <translation>Cost per month</translation>
    </message>
    <message>
        <source>Нет поездок за этот период.</source>
        <translation>No trips in this period.</translation>
    </message>
    <message>
        <source>Расход, л/100 км</source>
        <translation>Consumption, l/100 km</translation>
    </message>
    <message>
        <source>Пробег, км</source>
        <translation>Distance, km</translation>
    </message>
    <message>
        <source>л/100 км</source>
        <translation>l/100 km</translation>
    </message>
    <message>
        <source>км</source>
        <translation>km</translation>
    </message>
    <message>
        <source>%1 км, %2 л, в среднем %3 л/100 км</source>
        <translation>%1 km, %2 l, on average %3 l/100 km</translation>
    </message>
    <message>
        <source>Стоимость</source>
        <translation>Cost</translation>
    </message>
    <message>
        <source>Топливо, л</source>
        <translation>Fuel, l</translation>
    </message>
    <message>
        <source>стоимость</source>
        <translation>cost</translation>
    </message>
    <message>
        <source>л</source>
        <translation>l</translation>
    </message>
    <message>
        <source>Всего %1 (по %2 за литр)</source>
        <translation>Total %1 (at %2 a litre)</translation>
    </message>
    <message>
        <source>Всего %1 л</source>
        <translation>Total %1 l</translation>
    </message>
    <message>
        <source>Топливо в баке, л</source>
        <translation>Fuel in the tank, l</translation>
    </message>
    <message>
        <source>Последнее: %1 л</source>
        <translation>Latest: %1 l</translation>
    </message>
    <message>
        <source>the chart could not be drawn</source>
        <translation>the chart could not be drawn</translation>
    </message>
    <message>
        <source>%1 cannot be written</source>
        <translation>%1 cannot be written</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save the chart</translation>
    </message>
    <message>
        <source>Сохранено: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>Не сохранено: %1</source>
        <translation>Not saved: %1</translation>
    </message>
</context>
<context>
    <name>DisplayTexts</name>
    <message>
        <source>Пробег, км</source>
        <comment>Label13</comment>
        <translation>Distance, km</translation>
    </message>
    <message>
        <source>Расход топлива, л</source>
        <comment>Label15</comment>
        <translation>Fuel used, l</translation>
    </message>
    <message>
        <source>Ср. расход, л/100км</source>
        <comment>Label16</comment>
        <translation>Average, l/100km</translation>
    </message>
    <message>
        <source>км/ч</source>
        <comment>Label21</comment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Обороты, скорость</source>
        <comment>Label17</comment>
        <translation>RPM, speed</translation>
    </message>
    <message>
        <source>Мгн. расход</source>
        <comment>Label18</comment>
        <translation>Instant use</translation>
    </message>
    <message>
        <source>Топл. бак,%</source>
        <comment>Label19</comment>
        <translation>Tank, %</translation>
    </message>
    <message>
        <source>Т двиг, С</source>
        <comment>Label20</comment>
        <translation>Engine, °C</translation>
    </message>
    <message>
        <source>гр/сек</source>
        <comment>Label28</comment>
        <translation>g/s</translation>
    </message>
    <message>
        <source>Расх воздуха</source>
        <comment>Label22</comment>
        <translation>Air flow</translation>
    </message>
    <message>
        <source>л/час</source>
        <comment>Label29</comment>
        <translation>l/h</translation>
    </message>
    <message>
        <source>Уд. расход</source>
        <comment>Label23</comment>
        <translation>Fuel flow</translation>
    </message>
    <message>
        <source>гр.С</source>
        <comment>Label33</comment>
        <translation>°C</translation>
    </message>
    <message>
        <source>Темп. двиг.</source>
        <comment>Label24</comment>
        <translation>Engine temp.</translation>
    </message>
    <message>
        <source>В</source>
        <comment>Label32</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>Напряжение</source>
        <comment>Label25</comment>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>kPa</source>
        <comment>Label31</comment>
        <translation>kPa</translation>
    </message>
    <message>
        <source>Давл. впуск</source>
        <comment>Label26</comment>
        <translation>Intake press.</translation>
    </message>
    <message>
        <source>гр.С</source>
        <comment>Label34</comment>
        <translation>°C</translation>
    </message>
    <message>
        <source>Темп.впуска</source>
        <comment>Label27</comment>
        <translation>Intake temp.</translation>
    </message>
    <message>
        <source>обм/с</source>
        <comment>LinkCaptionRate</comment>
        <translation>exch/s</translation>
    </message>
    <message>
        <source>мс ср.</source>
        <comment>LinkCaptionMean</comment>
        <translation>ms avg.</translation>
    </message>
    <message>
        <source>мс макс. (10 с)</source>
        <comment>LinkCaptionWorst</comment>
        <translation>ms max. (10 s)</translation>
    </message>
    <message>
        <source>ошибок</source>
        <comment>LinkCaptionErrors</comment>
        <translation>errors</translation>
    </message>
    <message>
        <source>переподключений</source>
        <comment>LinkCaptionReconnections</comment>
        <translation>reconnections</translation>
    </message>
    <message>
        <source>Текущая поездка</source>
        <comment>LabelRezult</comment>
        <translation>Current trip</translation>
    </message>
    <message>
        <source>Суточный итог</source>
        <comment>LabelRezult</comment>
        <translation>Day total</translation>
    </message>
    <message>
        <source>Недельный итог</source>
        <comment>LabelRezult</comment>
        <translation>Week total</translation>
    </message>
    <message>
        <source>Месячный итог</source>
        <comment>LabelRezult</comment>
        <translation>Month total</translation>
    </message>
    <message>
        <source>Продолжительность соед.</source>
        <comment>Label39</comment>
        <translation>Connection time</translation>
    </message>
    <message>
        <source>Пробег</source>
        <comment>Label38</comment>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Топливо</source>
        <comment>Label37</comment>
        <translation>Fuel</translation>
    </message>
    <message>
        <source>Ср. расход</source>
        <comment>Label36</comment>
        <translation>Consumption</translation>
    </message>
    <message>
        <source>Ср. скорость</source>
        <comment>Label35</comment>
        <translation>Avg. speed</translation>
    </message>
    <message>
        <source>Макс. скорость</source>
        <comment>Label40</comment>
        <translation>Max. speed</translation>
    </message>
    <message>
        <source>Фильтр</source>
        <comment>RadioGroup1</comment>
        <translation>Period</translation>
    </message>
    <message>
        <source>Порт:</source>
        <comment>Label47</comment>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <comment>Label48</comment>
        <translation>Baud:</translation>
    </message>
    <message>
        <source>Протокол:</source>
        <comment>Label49</comment>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>MAP</source>
        <comment>GroupBoxMAP</comment>
        <translation>MAP</translation>
    </message>
    <message>
        <source>Коэфф.:</source>
        <comment>RxLabel9</comment>
        <translation>Factor:</translation>
    </message>
    <message>
        <source>Объем дв.:</source>
        <comment>RxLabel10</comment>
        <translation>Engine cc:</translation>
    </message>
    <message>
        <source>Емкость бака, л:</source>
        <comment>Label52</comment>
        <translation>Tank size, l:</translation>
    </message>
    <message>
        <source>Коэфф. скорости:</source>
        <comment>Label51</comment>
        <translation>Speed factor:</translation>
    </message>
    <message>
        <source>Прогрев, л:</source>
        <comment>Label50</comment>
        <translation>Warm-up, l:</translation>
    </message>
    <message>
        <source>Имитация</source>
        <comment>CheckBoxImitation</comment>
        <translation>Demo mode</translation>
    </message>
    <message>
        <source>Топливо в баке, л</source>
        <comment>Label53</comment>
        <translation>Fuel in tank, l</translation>
    </message>
    <message>
        <source>Прогноз хода</source>
        <comment>Label42</comment>
        <translation>Range</translation>
    </message>
    <message>
        <source>км</source>
        <comment>Label43</comment>
        <translation>km</translation>
    </message>
    <message>
        <source>Стоимость</source>
        <comment>LabelCostCaption</comment>
        <translation>Cost</translation>
    </message>
</context>
<context>
    <name>DurableFile</name>
    <message>
        <source>only %1 of %2 bytes were written</source>
        <translation>only %1 of %2 bytes were written</translation>
    </message>
</context>
<context>
    <name>ExtraSettingsFile</name>
    <message>
        <source>%1 &apos;%2&apos; is not a number</source>
        <translation>%1 &apos;%2&apos; is not a number</translation>
    </message>
    <message>
        <source>%1 %2 is outside %3 to %4</source>
        <translation>%1 %2 is outside %3 to %4</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is neither true nor false</source>
        <translation>%1 &apos;%2&apos; is neither true nor false</translation>
    </message>
    <message>
        <source>[%1] %2 is no preference of this program</source>
        <translation>[%1] %2 is no preference of this program</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no group heading</source>
        <translation>&apos;%1&apos; is no group heading</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no key=value line</source>
        <translation>&apos;%1&apos; is no key=value line</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>it cannot be read (%1)</translation>
    </message>
    <message>
        <source>it is longer than %1 bytes</source>
        <translation>it is longer than %1 bytes</translation>
    </message>
    <message>
        <source>Extra preferences %1: %2. The defaults stand for what is wrong; the file is left as it is and set aside under a new name before the preferences are saved again.</source>
        <translation>Extra preferences %1: %2. The defaults stand for what is wrong; the file is left as it is and set aside under a new name before the preferences are saved again.</translation>
    </message>
    <message>
        <source>Extra preferences %1: the damaged file could not be set aside as %2, so the preferences were not saved.</source>
        <translation>Extra preferences %1: the damaged file could not be set aside as %2, so the preferences were not saved.</translation>
    </message>
    <message>
        <source>The damaged extra preferences file was kept as %1.</source>
        <translation>The damaged extra preferences file was kept as %1.</translation>
    </message>
    <message>
        <source>Extra preferences %1 cannot be written: %2</source>
        <translation>Extra preferences %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>%1 more bad line(s)</source>
        <translation>%1 more bad line(s)</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is neither a number nor off</source>
        <translation>%1 &apos;%2&apos; is neither a number nor off</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; is no price above 0 (a number with a point)</source>
        <translation>%1 &apos;%2&apos; is no price above 0 (a number with a point)</translation>
    </message>
</context>
<context>
    <name>FileAccess</name>
    <message>
        <source>the directory %1 cannot be written (%2)</source>
        <translation>the directory %1 cannot be written (%2)</translation>
    </message>
    <message>
        <source>the file cannot be written (%1)</source>
        <translation>the file cannot be written (%1)</translation>
    </message>
    <message>
        <source>the directory %1 cannot be written</source>
        <translation>the directory %1 cannot be written</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>the file cannot be written</translation>
    </message>
    <message>
        <source>%1 is a symbolic link of another user (%2); it is not followed</source>
        <translation>%1 is a symbolic link of another user (%2); it is not followed</translation>
    </message>
</context>
<context>
    <name>FillUpCalibration</name>
    <message>
        <source>First full tank stored: the calibration starts from it.</source>
        <translation>First full tank stored: the calibration starts from it.</translation>
    </message>
    <message>
        <source>Full tank stored. The model counted %1 l since the previous one.</source>
        <translation>Full tank stored. The model counted %1 l since the previous one.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number of litres.</source>
        <translation>&apos;%1&apos; is not a number of litres.</translation>
    </message>
    <message>
        <source>The pump&apos;s litres must be above 0.</source>
        <translation>The pump&apos;s litres must be above 0.</translation>
    </message>
    <message>
        <source>%1 l is far more than the tank holds (%2 l).</source>
        <translation>%1 l is far more than the tank holds (%2 l).</translation>
    </message>
    <message>
        <source>No full tank is stored to take the litres.</source>
        <translation>No full tank is stored to take the litres.</translation>
    </message>
    <message>
        <source>%1 l stored. The calibration starts from this fill-up.</source>
        <translation>%1 l stored. The calibration starts from this fill-up.</translation>
    </message>
    <message>
        <source>%1 l stored; the model counted no fuel since the previous fill-up.</source>
        <translation>%1 l stored; the model counted no fuel since the previous fill-up.</translation>
    </message>
    <message>
        <source>Pump %1 l, model %2 l: error %3 %.</source>
        <translation>Pump %1 l, model %2 l: error %3 %.</translation>
    </message>
    <message>
        <source>Apply kor %1 (now %2)</source>
        <translation>Apply kor %1 (now %2)</translation>
    </message>
    <message>
        <source>Apply fuel factor %1 (now %2)</source>
        <translation>Apply fuel factor %1 (now %2)</translation>
    </message>
    <message>
        <source>Nothing to correct.</source>
        <translation>Nothing to correct.</translation>
    </message>
    <message>
        <source>kor %1 applied and saved.</source>
        <translation>kor %1 applied and saved.</translation>
    </message>
    <message>
        <source>Fuel factor %1 applied and saved.</source>
        <translation>Fuel factor %1 applied and saved.</translation>
    </message>
</context>
<context>
    <name>FuelModel</name>
    <message>
        <source>Volumetric correction</source>
        <translation>Volumetric correction</translation>
    </message>
    <message>
        <source>Engine displacement</source>
        <translation>Engine displacement</translation>
    </message>
</context>
<context>
    <name>FuelPage</name>
    <message>
        <source>Заправить полный бак</source>
        <translation>Fill up the tank</translation>
    </message>
    <message>
        <source>Колонка, л</source>
        <translation>Pump, l</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Store</translation>
    </message>
</context>
<context>
    <name>HostExport</name>
    <message>
        <source>did not answer an export record in time</source>
        <translation>did not answer an export record in time</translation>
    </message>
    <message>
        <source>left too many export records unread</source>
        <translation>left too many export records unread</translation>
    </message>
    <message>
        <source>The host program %1 %2 and was dropped; it receives values again once it registers again.</source>
        <translation>The host program %1 %2 and was dropped; it receives values again once it registers again.</translation>
    </message>
    <message>
        <source>The host export skips channel %1 (%2): its text has %3 characters, at most %4 fit.</source>
        <translation>The host export skips channel %1 (%2): its text has %3 characters, at most %4 fit.</translation>
    </message>
</context>
<context>
    <name>InstanceGuard</name>
    <message>
        <source>cannot open %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation>cannot lock %1: %2</translation>
    </message>
    <message>
        <source>cannot create the instance event: error %1</source>
        <translation>cannot create the instance event: error %1</translation>
    </message>
    <message>
        <source>cannot wait for the instance event: error %1</source>
        <translation>cannot wait for the instance event: error %1</translation>
    </message>
    <message>
        <source>no instance lock: the runtime directory %1 cannot be used</source>
        <translation>no instance lock: the runtime directory %1 cannot be used</translation>
    </message>
</context>
<context>
    <name>LocalHostTransport</name>
    <message>
        <source>cannot listen for a host on %1: %2</source>
        <translation>cannot listen for a host on %1: %2</translation>
    </message>
    <message>
        <source>cannot make the host socket %1 private: %2</source>
        <translation>cannot make the host socket %1 private: %2</translation>
    </message>
</context>
<context>
    <name>NumberFormat</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
</context>
<context>
    <name>PendingTrips</name>
    <message>
        <source>a symbolic link of another user (%1)</source>
        <translation>a symbolic link of another user (%1)</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>not a file</translation>
    </message>
</context>
<context>
    <name>PidPoller</name>
    <message>
        <source>The car does not report the manifold pressure (PID 0B) that the MAP method needs; the fuel is not counted.</source>
        <translation>The car does not report the manifold pressure (PID 0B) that the MAP method needs; the fuel is not counted.</translation>
    </message>
    <message>
        <source>The car does not report the air flow (PID 10) that the MAF method needs; the fuel is not counted.</source>
        <translation>The car does not report the air flow (PID 10) that the MAF method needs; the fuel is not counted.</translation>
    </message>
    <message>
        <source>It reports the air flow: choose the MAF method on the settings page.</source>
        <translation>It reports the air flow: choose the MAF method on the settings page.</translation>
    </message>
    <message>
        <source>It reports the manifold pressure: choose the MAP method on the settings page.</source>
        <translation>It reports the manifold pressure: choose the MAP method on the settings page.</translation>
    </message>
</context>
<context>
    <name>PortDiagnosis</name>
    <message>
        <source>No serial device is present: is the adapter plugged in (or its Bluetooth link bound)?</source>
        <translation>No serial device is present: is the adapter plugged in (or its Bluetooth link bound)?</translation>
    </message>
    <message>
        <source>Serial devices present: %1.</source>
        <translation>Serial devices present: %1.</translation>
    </message>
    <message>
        <source>You may not open %1 (%2, group %3). Add yourself to its group: sudo usermod -aG %3 %4, then log out and in again.</source>
        <translation>You may not open %1 (%2, group %3). Add yourself to its group: sudo usermod -aG %3 %4, then log out and in again.</translation>
    </message>
    <message>
        <source>Serial port %1 does not exist. %2</source>
        <translation>Serial port %1 does not exist. %2</translation>
    </message>
    <message>
        <source>Serial port %1: %2</source>
        <translation>Serial port %1: %2</translation>
    </message>
    <message>
        <source>%1 is a directory, not a serial device. %2</source>
        <translation>%1 is a directory, not a serial device. %2</translation>
    </message>
    <message>
        <source>%1 is a file, not a serial device. %2</source>
        <translation>%1 is a file, not a serial device. %2</translation>
    </message>
    <message>
        <source>Serial port %1 is busy: another program has it open.</source>
        <translation>Serial port %1 is busy: another program has it open.</translation>
    </message>
    <message>
        <source>Serial port %1 is busy: it is open in process %2.</source>
        <translation>Serial port %1 is busy: it is open in process %2.</translation>
    </message>
    <message>
        <source>Serial port %1 has no device behind it. %2</source>
        <translation>Serial port %1 has no device behind it. %2</translation>
    </message>
    <message>
        <source>%1 is not a serial device. %2</source>
        <translation>%1 is not a serial device. %2</translation>
    </message>
    <message>
        <source>%1 and the group %2</source>
        <translation>%1 and the group %2</translation>
    </message>
    <message>
        <source>You may not open %1 (%2, owner %3, group %4): only %5 may. A udev rule can give it to the serial adapters&apos; usual group, for example a line KERNEL==&quot;%6&quot;, GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot; in /etc/udev/rules.d/60-tachora.rules, then sudo usermod -aG dialout %7 and log out and in again.</source>
        <translation>You may not open %1 (%2, owner %3, group %4): only %5 may. A udev rule can give it to the serial adapters&apos; usual group, for example a line KERNEL==&quot;%6&quot;, GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot; in /etc/udev/rules.d/60-tachora.rules, then sudo usermod -aG dialout %7 and log out and in again.</translation>
    </message>
</context>
<context>
    <name>PortSetting</name>
    <message>
        <source>%1 is not a valid integer value</source>
        <translation>%1 is not a valid integer value</translation>
    </message>
    <message>
        <source>%1 is not a valid port number</source>
        <translation>%1 is not a valid port number</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid rate: choose one from the list</source>
        <translation>&apos;%1&apos; is not a valid rate: choose one from the list</translation>
    </message>
</context>
<context>
    <name>QtSerialPortDevice</name>
    <message>
        <source>Cannot set %1 baud on %2</source>
        <translation>Cannot set %1 baud on %2</translation>
    </message>
    <message>
        <source>Cannot open serial port %1: %2</source>
        <translation>Cannot open serial port %1: %2</translation>
    </message>
    <message>
        <source>Serial port %1 is not open</source>
        <translation>Serial port %1 is not open</translation>
    </message>
    <message>
        <source>Cannot write to serial port %1: %2</source>
        <translation>Cannot write to serial port %1: %2</translation>
    </message>
</context>
<context>
    <name>RuntimeDir</name>
    <message>
        <source>cannot create the runtime directory %1</source>
        <translation>cannot create the runtime directory %1</translation>
    </message>
    <message>
        <source>cannot inspect the runtime directory %1: %2</source>
        <translation>cannot inspect the runtime directory %1: %2</translation>
    </message>
    <message>
        <source>the runtime directory %1 is not a directory of this user</source>
        <translation>the runtime directory %1 is not a directory of this user</translation>
    </message>
    <message>
        <source>cannot make the runtime directory %1 private</source>
        <translation>cannot make the runtime directory %1 private</translation>
    </message>
</context>
<context>
    <name>SensorsPage</name>
    <message>
        <source>Коды
ошибок</source>
        <translation>Trouble
codes</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>No serial port is chosen: choose one on the settings page</source>
        <translation>No serial port is chosen: choose one on the settings page</translation>
    </message>
    <message>
        <source>Serial port %1 is not open</source>
        <translation>Serial port %1 is not open</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>%1 is not a valid integer value</source>
        <translation>%1 is not a valid integer value</translation>
    </message>
    <message>
        <source>%1 is not a valid baud rate; %2 is used</source>
        <translation>%1 is not a valid baud rate; %2 is used</translation>
    </message>
    <message>
        <source>no baud rate (the line has no &apos;baud=&apos;); %1 is used</source>
        <translation>no baud rate (the line has no &apos;baud=&apos;); %1 is used</translation>
    </message>
    <message>
        <source>cannot be written: %1</source>
        <translation>cannot be written: %1</translation>
    </message>
    <message>
        <source>no baud rate was read; %1 is used</source>
        <translation>no baud rate was read; %1 is used</translation>
    </message>
    <message>
        <source>the default settings are used and the file is left as it is</source>
        <translation>the default settings are used and the file is left as it is</translation>
    </message>
    <message>
        <source>the file is empty; </source>
        <translation>the file is empty; </translation>
    </message>
    <message>
        <source>cannot be read (%1); </source>
        <translation>cannot be read (%1); </translation>
    </message>
    <message>
        <source>; the default settings are used</source>
        <translation>; the default settings are used</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>holds more than %1 lines or %2 bytes; only its first %3 lines are used</source>
        <translation>holds more than %1 lines or %2 bytes; only its first %3 lines are used</translation>
    </message>
    <message>
        <source>longer than %1 characters; %2 line(s) cut to that length</source>
        <translation>longer than %1 characters; %2 line(s) cut to that length</translation>
    </message>
</context>
<context>
    <name>SettingsFileError</name>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, line %2: %3</translation>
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
        <translation>From file</translation>
    </message>
    <message>
        <source>Метод расчета</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Быстрый опрос</source>
        <translation>Fast polling</translation>
    </message>
    <message>
        <source>Mode 21 (Toyota)</source>
        <translation>Mode 21 (Toyota)</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Settings, &quot;%1&quot;: &quot;%2&quot; is not taken; the box takes a number from %3 to %4.</source>
        <translation>Settings, &quot;%1&quot;: &quot;%2&quot; is not taken; the box takes a number from %3 to %4.</translation>
    </message>
</context>
<context>
    <name>StatisticsPage</name>
    <message>
        <source>все/текущая</source>
        <translation>all/current</translation>
    </message>
    <message>
        <source>сутки</source>
        <translation>day</translation>
    </message>
    <message>
        <source>неделя</source>
        <translation>week</translation>
    </message>
    <message>
        <source>месяц</source>
        <translation>month</translation>
    </message>
    <message>
        <source>Очистить таблицу</source>
        <translation>Clear table</translation>
    </message>
    <message>
        <source>Экспорт в CSV…</source>
        <translation>Export to CSV…</translation>
    </message>
    <message numerus="yes">
        <source>%n trip(s) exported to %1.</source>
        <translation>
            <numerusform>%n trip exported to %1.</numerusform>
            <numerusform>%n trips exported to %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>CSV export failed: %1</source>
        <translation>CSV export failed: %1</translation>
    </message>
    <message>
        <source>Экспорт в CSV</source>
        <translation>Export to CSV</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Charts</translation>
    </message>
</context>
<context>
    <name>TraceLog</name>
    <message>
        <source>Cannot create the trace file %1: %2</source>
        <translation>Cannot create the trace file %1: %2</translation>
    </message>
    <message>
        <source>Cannot create the trace file %1: it is a symbolic link of another user (%2), not followed</source>
        <translation>Cannot create the trace file %1: it is a symbolic link of another user (%2), not followed</translation>
    </message>
</context>
<context>
    <name>TripCellInput</name>
    <message>
        <source>a distance</source>
        <translation>a distance</translation>
    </message>
    <message>
        <source>km</source>
        <translation>km</translation>
    </message>
    <message>
        <source>an amount of fuel</source>
        <translation>an amount of fuel</translation>
    </message>
    <message>
        <source>l</source>
        <translation>l</translation>
    </message>
    <message>
        <source>a consumption</source>
        <translation>a consumption</translation>
    </message>
    <message>
        <source>l/100 km</source>
        <translation>l/100 km</translation>
    </message>
    <message>
        <source>a speed</source>
        <translation>a speed</translation>
    </message>
    <message>
        <source>km/h</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>a date from %1 to %2, written as the column shows it or as YYYY-MM-DD</source>
        <translation>a date from %1 to %2, written as the column shows it or as YYYY-MM-DD</translation>
    </message>
    <message>
        <source>a time of day from %1 to %2</source>
        <translation>a time of day from %1 to %2</translation>
    </message>
    <message>
        <source>a trip time from %1 to %2 (whole days are not kept)</source>
        <translation>a trip time from %1 to %2 (whole days are not kept)</translation>
    </message>
    <message>
        <source>a moving time from %1 to %2</source>
        <translation>a moving time from %1 to %2</translation>
    </message>
    <message>
        <source>%1 from 0 to %2 %3</source>
        <translation>%1 from 0 to %2 %3</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nothing</translation>
    </message>
</context>
<context>
    <name>TripCsvExport</name>
    <message>
        <source>%1 exists already</source>
        <translation>%1 exists already</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>TripGrid</name>
    <message>
        <source>Delete record</source>
        <translation>Delete record</translation>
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
        <translation>it is a database of another program</translation>
    </message>
    <message>
        <source>it is not a trip log of this version (schema %1, expected %2)</source>
        <translation>it is not a trip log of this version (schema %1, expected %2)</translation>
    </message>
    <message>
        <source>it is damaged or not a database (%1)</source>
        <translation>it is damaged or not a database (%1)</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>it is damaged (integrity check: %1)</source>
        <translation>it is damaged (integrity check: %1)</translation>
    </message>
    <message>
        <source>it holds no trip table</source>
        <translation>it holds no trip table</translation>
    </message>
    <message>
        <source>its trip table has no column %1</source>
        <translation>its trip table has no column %1</translation>
    </message>
    <message>
        <source>its trip table has no record key</source>
        <translation>its trip table has no record key</translation>
    </message>
    <message>
        <source>Trip log %1: %2, and it could not be kept aside as %3; the trip log is not used until the file is moved away.</source>
        <translation>Trip log %1: %2, and it could not be kept aside as %3; the trip log is not used until the file is moved away.</translation>
    </message>
    <message>
        <source>Trip log %1: %2. It was kept as %3, but %4 could not be moved with it; the trip log is not used until it is moved away.</source>
        <translation>Trip log %1: %2. It was kept as %3, but %4 could not be moved with it; the trip log is not used until it is moved away.</translation>
    </message>
    <message>
        <source>Trip log %1: %2. It was kept as %3 and a new trip log was started.</source>
        <translation>Trip log %1: %2. It was kept as %3 and a new trip log was started.</translation>
    </message>
    <message>
        <source>it is not open</source>
        <translation>it is not open</translation>
    </message>
    <message>
        <source>Trip log %1 was deleted while the program ran; a new trip log was started in its place.</source>
        <translation>Trip log %1 was deleted while the program ran; a new trip log was started in its place.</translation>
    </message>
    <message>
        <source>Trip log %1 was replaced by another file while the program ran; trips are written to that file from now on.</source>
        <translation>Trip log %1 was replaced by another file while the program ran; trips are written to that file from now on.</translation>
    </message>
    <message>
        <source>Trip log %1 %2: %3</source>
        <translation>Trip log %1 %2: %3</translation>
    </message>
    <message>
        <source>cannot change the trip</source>
        <translation>cannot change the trip</translation>
    </message>
    <message>
        <source>cannot delete the trip</source>
        <translation>cannot delete the trip</translation>
    </message>
    <message>
        <source>cannot be cleared</source>
        <translation>cannot be cleared</translation>
    </message>
    <message>
        <source>There is no trip log %1.</source>
        <translation>There is no trip log %1.</translation>
    </message>
    <message>
        <source>Trip log %1 cannot be read: %2</source>
        <translation>Trip log %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>cannot take the fill-up</source>
        <translation>cannot take the fill-up</translation>
    </message>
    <message>
        <source>cannot change the fill-up</source>
        <translation>cannot change the fill-up</translation>
    </message>
</context>
<context>
    <name>TripLogModel</name>
    <message>
        <source>Дата старт</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>Время старт</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>Время </source>
        <translation>Trip time</translation>
    </message>
    <message>
        <source>Время.Дв</source>
        <translation>Mov. time</translation>
    </message>
    <message>
        <source>Пробег</source>
        <translation>Dist.</translation>
    </message>
    <message>
        <source>Топл.</source>
        <translation>Fuel</translation>
    </message>
    <message>
        <source>Расход</source>
        <translation>Cons.</translation>
    </message>
    <message>
        <source>Расход.Дв.</source>
        <translation>Cons.Mov.</translation>
    </message>
    <message>
        <source>Ср.Скор.</source>
        <translation>Avg.Spd.</translation>
    </message>
    <message>
        <source>Макс.Скор.</source>
        <translation>Max.Spd.</translation>
    </message>
    <message>
        <source>Trip grid, column &quot;%1&quot;: &quot;%2&quot; is not taken; the column takes %3.</source>
        <translation>Trip grid, column &quot;%1&quot;: &quot;%2&quot; is not taken; the column takes %3.</translation>
    </message>
    <message>
        <source>Стоимость</source>
        <translation>Cost</translation>
    </message>
</context>
<context>
    <name>TripSaver</name>
    <message>
        <source>%1: %2 kept trip(s) could not be read (cut short by a crash or damaged) and are lost.</source>
        <translation>%1: %2 kept trip(s) could not be read (cut short by a crash or damaged) and are lost.</translation>
    </message>
    <message>
        <source>Trip log %1 takes trips again: the %2 kept trip(s) are written now.</source>
        <translation>Trip log %1 takes trips again: the %2 kept trip(s) are written now.</translation>
    </message>
    <message>
        <source>Trip log %1 takes trips again.</source>
        <translation>Trip log %1 takes trips again.</translation>
    </message>
    <message>
        <source>Trips cannot be saved in %1 now (%2).</source>
        <translation>Trips cannot be saved in %1 now (%2).</translation>
    </message>
    <message>
        <source>it does not take them</source>
        <translation>it does not take them</translation>
    </message>
    <message>
        <source> Ended trips are kept until it takes them.</source>
        <translation> Ended trips are kept until it takes them.</translation>
    </message>
    <message>
        <source> %1 ended trip(s) are kept in %2 and written as soon as it takes them.</source>
        <translation> %1 ended trip(s) are kept in %2 and written as soon as it takes them.</translation>
    </message>
    <message>
        <source> %1 ended trip(s) are kept, %2 of them in memory only (%3: %4), and written as soon as it takes them.</source>
        <translation> %1 ended trip(s) are kept, %2 of them in memory only (%3: %4), and written as soon as it takes them.</translation>
    </message>
    <message>
        <source>Kept trips in %1 cannot be read (%2). The file is left as it is; new kept trips go to %3. Make it readable and start again to have its trips written into the trip log.</source>
        <translation>Kept trips in %1 cannot be read (%2). The file is left as it is; new kept trips go to %3. Make it readable and start again to have its trips written into the trip log.</translation>
    </message>
    <message>
        <source>%1 trip(s) that could not be kept beside the trip log were taken from %2.</source>
        <translation>%1 trip(s) that could not be kept beside the trip log were taken from %2.</translation>
    </message>
    <message>
        <source>The checkpoint of a trip, %1, cannot be read (%2); it is left as it is.</source>
        <translation>The checkpoint of a trip, %1, cannot be read (%2); it is left as it is.</translation>
    </message>
    <message>
        <source>The checkpoint of a trip, %1, is damaged; it is kept aside as %2.</source>
        <translation>The checkpoint of a trip, %1, is damaged; it is kept aside as %2.</translation>
    </message>
    <message>
        <source>The trip that was running when the program last stopped (started %1) cannot be kept now (%2); its checkpoint %3 stays until the trip log takes the trip.</source>
        <translation>The trip that was running when the program last stopped (started %1) cannot be kept now (%2); its checkpoint %3 stays until the trip log takes the trip.</translation>
    </message>
    <message>
        <source>The program did not close the last time (a power cut or a kill): the trip that was running, started %1, is saved as its checkpoint left it (%2 km, %3 l, %4 driven); what came after the checkpoint is lost.</source>
        <translation>The program did not close the last time (a power cut or a kill): the trip that was running, started %1, is saved as its checkpoint left it (%2 km, %3 l, %4 driven); what came after the checkpoint is lost.</translation>
    </message>
    <message>
        <source>The running trip cannot be checkpointed in %1 (%2): a power cut would lose it. It is saved as usual when it ends.</source>
        <translation>The running trip cannot be checkpointed in %1 (%2): a power cut would lose it. It is saved as usual when it ends.</translation>
    </message>
    <message>
        <source>%1 ended trip(s) could not be written into the trip log %2 (%3). They are kept in %4 and written at the next start here.</source>
        <translation>%1 ended trip(s) could not be written into the trip log %2 (%3). They are kept in %4 and written at the next start here.</translation>
    </message>
    <message>
        <source>%1 ended trip(s) could not be written into the trip log %2 (%3) nor kept in a file (%4): they are lost.</source>
        <translation>%1 ended trip(s) could not be written into the trip log %2 (%3) nor kept in a file (%4): they are lost.</translation>
    </message>
    <message>
        <source> %1 fill-up(s) are kept as well.</source>
        <translation> %1 fill-up(s) are kept as well.</translation>
    </message>
</context>
<context>
    <name>TroubleCodeText</name>
    <message>
        <source>Силовой агрегат</source>
        <translation>Powertrain</translation>
    </message>
    <message>
        <source>Шасси</source>
        <translation>Chassis</translation>
    </message>
    <message>
        <source>Кузов</source>
        <translation>Body</translation>
    </message>
    <message>
        <source>Сеть обмена данными</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>общий (SAE)</source>
        <translation>generic (SAE)</translation>
    </message>
    <message>
        <source>производителя</source>
        <translation>manufacturer</translation>
    </message>
    <message>
        <source>топливо и воздух, контроль выбросов</source>
        <translation>fuel and air, emission controls</translation>
    </message>
    <message>
        <source>топливо и учёт воздуха</source>
        <translation>fuel and air metering</translation>
    </message>
    <message>
        <source>топливо и воздух, цепи форсунок</source>
        <translation>fuel and air, injector circuits</translation>
    </message>
    <message>
        <source>зажигание, пропуски воспламенения</source>
        <translation>ignition, misfires</translation>
    </message>
    <message>
        <source>контроль выбросов</source>
        <translation>emission controls</translation>
    </message>
    <message>
        <source>скорость и холостой ход</source>
        <translation>speed and idle control</translation>
    </message>
    <message>
        <source>дополнительные входы</source>
        <translation>auxiliary inputs</translation>
    </message>
    <message>
        <source>блок управления, выходные цепи</source>
        <translation>control unit, output circuits</translation>
    </message>
    <message>
        <source>трансмиссия</source>
        <translation>transmission</translation>
    </message>
    <message>
        <source>гибридный привод</source>
        <translation>hybrid propulsion</translation>
    </message>
    <message>
        <source>электрика шины</source>
        <translation>network electrical</translation>
    </message>
    <message>
        <source>нет связи с блоком</source>
        <translation>lost communication with a unit</translation>
    </message>
    <message>
        <source>программы блоков</source>
        <translation>unit software</translation>
    </message>
    <message>
        <source>неверные данные</source>
        <translation>invalid data</translation>
    </message>
    <message>
        <source>сохранённый</source>
        <translation>stored</translation>
    </message>
    <message>
        <source>ожидающий</source>
        <translation>pending</translation>
    </message>
    <message>
        <source>постоянный</source>
        <translation>permanent</translation>
    </message>
    <message>
        <source>порт закрыт</source>
        <translation>the port is closed</translation>
    </message>
    <message>
        <source>ожидание адаптера</source>
        <translation>waiting for the adapter</translation>
    </message>
    <message>
        <source>выбор протокола</source>
        <translation>choosing the protocol</translation>
    </message>
    <message>
        <source>ожидание ЭБУ</source>
        <translation>waiting for the ECU</translation>
    </message>
    <message>
        <source>Нет связи с ЭБУ (%1): коды читаются только во время опроса.</source>
        <translation>No link with the ECU (%1): codes are read only while polling.</translation>
    </message>
    <message>
        <source>Чтение кодов…</source>
        <translation>Reading the codes…</translation>
    </message>
    <message>
        <source>Стирание кодов…</source>
        <translation>Clearing the codes…</translation>
    </message>
    <message>
        <source>Связь прервалась: коды прочитаны не полностью.</source>
        <translation>The link broke off: the codes were not all read.</translation>
    </message>
    <message>
        <source>Сохранённые</source>
        <translation>Stored</translation>
    </message>
    <message>
        <source>ожидающие</source>
        <translation>pending</translation>
    </message>
    <message>
        <source>постоянные</source>
        <translation>permanent</translation>
    </message>
    <message>
        <source>не прочитаны</source>
        <translation>not read</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>ошибка (%1)</source>
        <translation>error (%1)</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Коды стёрты.</source>
        <translation>The codes are cleared.</translation>
    </message>
    <message>
        <source>Стирание: блоки не ответили.</source>
        <translation>Clearing: no unit answered.</translation>
    </message>
    <message>
        <source>Стирание: нет ответа.</source>
        <translation>Clearing: no answer.</translation>
    </message>
    <message>
        <source>Стирание отклонено (%1): заглушите двигатель, зажигание оставьте включённым.</source>
        <translation>Clearing refused (%1): stop the engine and leave the ignition on.</translation>
    </message>
    <message>
        <source>Стирание отклонено (%1).</source>
        <translation>Clearing refused (%1).</translation>
    </message>
    <message>
        <source>Стереть коды неисправностей во всех блоках?

Двигатель должен быть заглушен, зажигание включено.
Мониторы готовности будут сброшены: пока автомобиль не проедет циклы их проверки, система не подтвердит исправность (например, на проверке выбросов).</source>
        <translation>Clear the trouble codes in every unit?

The engine must be stopped, the ignition on.
The readiness monitors will be reset: until the car has driven through their test cycles, the system will not confirm that all is well (at an emissions test, for example).</translation>
    </message>
</context>
<context>
    <name>TroubleCodesWindow</name>
    <message>
        <source>Коды неисправностей</source>
        <translation>Trouble codes</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Блок</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Прочитать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Стереть коды…</source>
        <translation>Clear codes…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Стирание кодов</source>
        <translation>Clearing codes</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>WarningBanner</name>
    <message>
        <source>Двигатель перегрет: %1 °C. Остановитесь и дайте ему остыть.</source>
        <translation>Engine overheating: %1 °C. Stop and let it cool down.</translation>
    </message>
    <message>
        <source>Нет зарядки: %1 В при работающем двигателе. Проверьте генератор и ремень.</source>
        <translation>Not charging: %1 V with the engine running. Have the alternator and its belt checked.</translation>
    </message>
    <message>
        <source>Перезаряд: %1 В. Проверьте регулятор напряжения.</source>
        <translation>Overcharging: %1 V. Have the voltage regulator checked.</translation>
    </message>
    <message>
        <source>Мало топлива: запас хода %1 км. Заправьтесь.</source>
        <translation>Low fuel: %1 km left. Refuel.</translation>
    </message>
    <message>
        <source>Скорость %1 км/ч: сбавьте.</source>
        <translation>Speed %1 km/h: slow down.</translation>
    </message>
</context>
<context>
    <name>WinHostTransport</name>
    <message>
        <source>cannot register the window class for hosts: error %1</source>
        <translation>cannot register the window class for hosts: error %1</translation>
    </message>
    <message>
        <source>cannot make the window for hosts: error %1</source>
        <translation>cannot make the window for hosts: error %1</translation>
    </message>
</context>
<context>
    <name>WinSerialPortDevice</name>
    <message>
        <source>Cannot open serial port %1: %2</source>
        <translation>Cannot open serial port %1: %2</translation>
    </message>
    <message>
        <source>Cannot set %1 baud on %2: %3</source>
        <translation>Cannot set %1 baud on %2: %3</translation>
    </message>
    <message>
        <source>Cannot read from serial port %1: %2</source>
        <translation>Cannot read from serial port %1: %2</translation>
    </message>
    <message>
        <source>Serial port %1 is not open</source>
        <translation>Serial port %1 is not open</translation>
    </message>
    <message>
        <source>Cannot write to serial port %1: %2</source>
        <translation>Cannot write to serial port %1: %2</translation>
    </message>
    <message>
        <source>Serial port %1: %2 failed: %3</source>
        <translation>Serial port %1: %2 failed: %3</translation>
    </message>
</context>
</TS>
