#!/usr/bin/env bash
# The Windows program under Wine end to end: the simulated adapter (paced at 38400 baud) as
# COM7, hostmon.exe started first as the host, tachora.exe with the trace on and port=COM7 in a
# fresh working directory. Polling is reached, a second start ends at once, hostmon receives
# the export record for record as a front-end would, and the close writes the trip.
source "$(dirname "$0")/wine-lib.sh"
RUN_MS=${RUN_MS:-15000}

start_sim --scenario drive --time-scale 20 --baud 38400
write_settings "$WORK"

(cd "$WORK" && exec wine "$BUILD/hostmon.exe" >hostmon.out 2>hostmon.err) &
started+=($!)
wait_for_line "$WORK/hostmon.err" 'hostmon: waiting' 60 ||
    fail "hostmon.exe did not start: $(cat "$WORK/hostmon.err")"

t0=$(now_ms)
# The platform goes as an argument: Wine passes no QT_* variable on to a Windows program.
(cd "$WORK" && exec timeout 120 wine "$BUILD/tachora.exe" -platform offscreen test \
    --screenshot main.png --delay "$RUN_MS" >stdout 2>stderr) &
app=$!
polling_ms=""
while kill -0 $app 2>/dev/null; do
    if [ -z "$polling_ms" ] && is_polling "$WORK"; then
        polling_ms=$(($(now_ms) - t0))
        # A second start meets the named event and ends at once, touching nothing.
        mkdir -p "$WORK/second"
        s0=$(now_ms)
        (cd "$WORK/second" && timeout 30 wine "$BUILD/tachora.exe" -platform offscreen \
            >/dev/null 2>&1)
        second_rc=$?
        second_ms=$(($(now_ms) - s0))
    fi
    sleep 0.05
done
wait $app
rc=$?
[ "$rc" = 0 ] && pass "tachora.exe ended by itself with exit 0" || fail "tachora.exe exit $rc"
[ -n "$polling_ms" ] && figure "${polling_ms} ms from launching tachora.exe to polling"
if [ -n "${second_rc:-}" ]; then
    if [ "$second_rc" = 0 ] && [ -z "$(ls -A "$WORK/second")" ]; then
        pass "a second instance ended at once ($second_ms ms, exit 0, no files)"
    else
        fail "a second instance: exit $second_rc, files: $(ls "$WORK/second" | tr '\n' ' ')"
    fi
fi

trace=$(trace_in "$WORK")
if [ -z "$trace" ]; then
    fail "no trace file"
else
    polling_times "$trace" >"$WORK/polling"
    count=$(wc -l <"$WORK/polling")
    if [ "$count" -gt 0 ]; then
        pass "polling reached $(head -n 1 "$WORK/polling") ms after the start ($count answers)"
        awk 'NR == 1 { f = $1 } { l = $1 } END {
            if (l > f) printf "figure: %.0f exchanges/s while polling (trace on)\n", (NR - 1) * 1000 / (l - f) }' \
            "$WORK/polling"
    else
        fail "polling never reached"
        tail -n 5 "$trace" | tr -d '\r'
    fi
    closed_in "$trace" && pass "the trace ends with the close" || fail "the trace has no close line"
fi

trips=$(trips_in "$WORK")
[ "$trips" -ge 1 ] && pass "the trip reached Tachora.cds ($trips record)" ||
    fail "Tachora.cds has no trip record"
[ -s "$WORK/main.png" ] && pass "screenshot written" || fail "no screenshot"

# The host's side: registered by window message, every record with the export's layout and
# its channel's caption, cbData = caption length + 31.
grep -q '^hostmon: registered as ' "$WORK/hostmon.err" &&
    pass "hostmon.exe registered: $(grep -m 1 '^hostmon: registered' "$WORK/hostmon.err")" ||
    fail "hostmon.exe did not register: $(cat "$WORK/hostmon.err")"
# The user's decimal separator is a comma (the session's regional settings); the values keep
# their point: air flow, fuel flow, consumptions, fuel used, distance, voltage.
commas=$(awk -F '\t' '$1 ~ /^(39|129|131|132|133|134|3)$/ && $3 ~ /,/' "$WORK/hostmon.out" | head -n 3)
points=$(awk -F '\t' '$1 ~ /^(39|129|131|132|133|134|3)$/ && $3 ~ /\./' "$WORK/hostmon.out" | wc -l)
if [ -z "$commas" ] && [ "$points" -gt 0 ]; then
    pass "decimal values keep their point under a decimal-comma user ($points records)"
else
    fail "decimal values under a decimal-comma user: $points with a point, commas: $commas"
fi
captions='1 скорость,км/ч
8 давление,kPa
11 обороты,об/мин
12 темп.впуска,град С
2 темп.двигателя,град С
39 воздух,г/сек
129 расход,л/час
131 мгн.расход,л/100км
132 расход,л/100км
133 израсходовано,л
134 проехали,км
135 max.скорость,км/ч
137 ср.скорость,км/ч
142 время в пути,чч:мм
3 напряжение,В
30 Уровень топлива,%
145 Уровень топлива,л
146 До заправки,км
200 обмены,1/с
201 ответ ср.,мс
202 ответ макс.,мс
203 ошибки связи
204 переподключения'
expected="$WORK/expected"
while read -r id caption; do
    printf '%s\t%s\t%s\n' "$id" "$(($(printf '%s' "$caption" | iconv -f utf-8 -t cp1251 | wc -c) + 31))" \
        "$caption"
done <<<"$captions" >"$expected"
records=$(wc -l <"$WORK/hostmon.out")
bad=$(awk -F '\t' 'NR == FNR { size[$1] = $2; caption[$1] = $3; next }
    !($1 in size) || $2 != size[$1] || $4 != caption[$1] || NF != 4 { print }' \
    "$expected" "$WORK/hostmon.out")
if [ "$records" -gt 0 ] && [ -z "$bad" ]; then
    pass "hostmon.exe received $records records, each with its channel's caption and size"
else
    fail "hostmon.exe received $records records; these do not fit: $(head -n 5 <<<"$bad")"
fi
seen=$(cut -f 1 "$WORK/hostmon.out" | sort -un | tr '\n' ' ')
for id in 1 11 3 142 134; do
    grep -qw "$id" <<<"$seen" || fail "no record of channel $id (channels: $seen)"
done
awk -F '\t' '$1 == 142 && $3 !~ /^[0-9][0-9]:[0-9][0-9]$/ { bad = 1 } END { exit bad }' \
    "$WORK/hostmon.out" && pass "the time channel carries hh:mm" ||
    fail "the time channel carries other than hh:mm"
grep -q 'dropped' "$WORK/stderr" && fail "a host was dropped: $(grep dropped "$WORK/stderr")"
exit $status
