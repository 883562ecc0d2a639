// elmsim: a simulated OBD-II adapter on a pseudo-terminal or a TCP port, for the integration tests,
// the demo of ./run and the benchmarks. See usage() for the options and the stdin commands.

#include "Simulator.h"
#include "TcpListener.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

const char* const kUsage = R"(Usage: elmsim [options]

A simulated ELM327 v1.5 adapter on a pseudo-terminal. The first line on stdout is the
device path of the terminal a client opens (e.g. /dev/pts/7).

Options:
  --link PATH          also make PATH a symlink to the device (removed on exit)
  --tcp HOST:PORT      listen on a TCP port instead, as a Wi-Fi adapter does (an IPv6
                       host in brackets; port 0 takes a free one); the first line on
                       stdout is then the address listened on (e.g. 127.0.0.1:35000).
                       One client at a time: a new connection replaces the one before
  --scenario NAME      drive (default) or idle
  --time-scale X       run the scenario X times faster (default 1)
  --seed N             seed for the scenario's small variations (default 1)
  --fixed K=V[,K=V..]  pin readings; keys rpm, speed, map, maf, iat, coolant, volts
  --second-ecu         a second control unit answers every OBD request as well
  --protocol N         the car's protocol, 1 to 9, which the automatic search finds
                       (default 6, CAN 11/500). A mode 01 request for several PIDs
                       ("01 0C 0D 0B") is answered on CAN (6 to 9) with one reply a unit,
                       a long one as a byte count and numbered lines; on 1 to 5 NO DATA
  --latency MS         delay before each answer (default 0)
  --baud N             pace requests and answers as on a serial line at N baud
  --log-requests       print each received command as "REQ <text>"
  --replay FILE        answer with the answers recorded in FILE, a trace (.tst) written
                       by "tachora test", at the recorded pace; prints "END" at the first
                       request after the last recorded answer, which goes unanswered
                       (the scenario, --fixed, "set", "fault" and "dtc" do not apply)
  --fast               with --replay: answer at once instead of at the recorded pace
  --session FILE       answer as a real adapter did in a recorded session (banner, the
                       answer to 01 00, to AT RV, and answers to PIDs in order, each
                       "KEY: VALUE" with '|' between lines; see tests/data/adapter_sessions);
                       prints "END" once every recorded PID answer was given. Everything
                       else is answered as ever
  --quirks Q[,Q..]     what real adapters and cars do, each NAME=VALUE:
                       noDataEvery=N (NO DATA to every Nth request for one PID),
                       incompleteEvery=N (every Nth reply loses its last digit),
                       spaces=0 (as after AT S0), headers=1 (as after AT H1; CAN 11/29-bit
                       or K-line headers by the protocol), padding=1 (CAN frames padded to
                       8 bytes), negative=1 (a second unit answers "7F 01 12"),
                       unsupported=0B/0F (PIDs the car does not report: not in its bitmap,
                       NO DATA), secondUnitAlone=1 (a second unit answers those alone),
                       banner=TEXT (the reset banner, e.g. "ELM327 v2.1"),
                       searchingMs=N (the protocol search after a reset takes N ms:
                       "SEARCHING..." at once, the answer N ms later),
                       split=1 (every OBD answer in pieces a few ms apart)
  --fuel-error P       the engine burns P % more fuel (negative: less) than the trip
                       computer's model takes its air flow to burn; see "fuel"
  --help               this text

Commands on stdin, one a line, each acknowledged with "OK ..." or "ERR ...":
  set KEY VALUE        pin a reading (VALUE "auto" gives it back to the scenario)
  fault NAME [COUNT]   the next COUNT (default 1) OBD requests get the fault NAME:
                       nodata, unable, businit, stopped, question, garbage, split,
                       silence; "fault none" drops the pending faults
  dtc [KIND] [ecu2] [CODE ...]
                       the car's trouble codes (P0301, C0035, B1234, U0100): KIND is
                       stored (default), pending or permanent, ecu2 the second unit;
                       the codes replace that kind's; "dtc" alone clears them all.
                       Answered to 03, 07 and 0A (0A NO DATA while no unit has permanent
                       codes), cleared by 04 (stored and pending; permanent codes stay)
  hangup MS            the device disappears; after MS ms a new one appears and
                       "PATH <device>" is printed (over TCP: the connection is closed
                       and connections are refused for MS ms)
  latency MS           delay before each answer
  quirk NAME=VALUE     change one quirk (see --quirks) from the next answer on
  fuel                 "OK fuel LITRES": the fuel the engine really burnt since the start,
                       in real time (with --fuel-error), for comparing with the program's
                       figures
  fuel N               "OK fuel N LITRES": the fuel the first N answers to 01 10 imply,
                       each answer's flow held since the previous one: what a trip
                       computer that received them can count, however late they came
  quit                 end the program (so do SIGTERM and SIGINT; end of stdin does not)
)";

// Reports a bad command line on stderr and exits with status 2, the status every option error here
// ends with, before the simulator is made.
[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "elmsim: %s\nTry 'elmsim --help'.\n", message.c_str());
    std::exit(2);
}

// Parses the whole text as a T. Trailing characters, an empty text or a value outside T's range
// all end in a usage error. from_chars takes no leading spaces or '+', so " 5" and "+5" are
// refused as well.
template <typename T> T number(std::string_view option, std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        usageError(std::string(option) + ": not a number: '" + std::string(text) + "'");
    return value;
}

// Splits "rpm=800,speed=0" into key and value pairs appended to options.pinned in order. Only the
// first '=' splits an item, so "a=b=c" gives the key "a" and the value "b=c". Keys and values stay
// text here and are checked only by applyPins.
void addPins(Simulator::Options& options, std::string_view list)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            usageError("--fixed: expected key=value, got '" + std::string(item) + "'");
        options.pinned.emplace_back(item.substr(0, equals), item.substr(equals + 1));
        // A trailing comma leaves an empty rest and ends the loop without error, while an empty
        // item at the start or in the middle fails for lack of '='.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Simulator::Options options;
    // Options come as "--name value" or "--name=value". Only an argument starting with "--" is
    // split at its first '=', so "-h" never is.
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        std::string_view value;
        bool hasValue = false;
        if (const std::size_t equals = option.find('=');
            option.starts_with("--") && equals != std::string_view::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            hasValue = true;
        }
        // Returns the inline value if there was one; otherwise it consumes the next argument and
        // advances i so the loop skips it. Flags such as --second-ecu never call it, so
        // "--second-ecu=1" is accepted and its value ignored.
        const auto takeValue = [&]() {
            if (!hasValue) {
                if (i + 1 >= argc)
                    usageError(std::string(option) + " needs a value");
                value = argv[++i];
            }
            return value;
        };

        // Help prints and exits 0 as soon as it is met, so arguments after it are never checked.
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (option == "--link") {
            options.linkPath = takeValue();
        } else if (option == "--tcp") {
            // On failure the message quotes value, which takeValue has already filled in either
            // form.
            if (!TcpListener::splitAddress(std::string(takeValue()), options.tcpHost,
                                           options.tcpPort))
                usageError("--tcp: expected HOST:PORT, got '" + std::string(value) + "'");
        } else if (option == "--scenario") {
            const auto kind = DriveScenario::kindFromName(takeValue());
            if (!kind)
                usageError("--scenario: drive or idle");
            options.scenario = *kind;
        } else if (option == "--time-scale") {
            options.timeScale = number<double>(option, takeValue());
            // Written as !(x > 0) so that a NaN fails as well; from_chars accepts "inf" and "nan",
            // and isfinite turns away the infinities.
            if (!(options.timeScale > 0) || !std::isfinite(options.timeScale))
                usageError("--time-scale must be above 0");
        } else if (option == "--seed") {
            // The seed is unsigned, so a negative seed fails to parse instead of wrapping around.
            options.seed = number<std::uint32_t>(option, takeValue());
        } else if (option == "--fixed") {
            addPins(options, takeValue());
        } else if (option == "--second-ecu") {
            options.secondEcu = true;
        } else if (option == "--protocol") {
            options.carProtocol = number<int>(option, takeValue());
            if (options.carProtocol < 1 || options.carProtocol > 9)
                usageError("--protocol must be 1 to 9");
        } else if (option == "--latency") {
            options.latencyMs = number<int>(option, takeValue());
            if (options.latencyMs < 0)
                usageError("--latency must not be negative");
        } else if (option == "--baud") {
            options.baud = number<int>(option, takeValue());
            if (options.baud <= 0)
                usageError("--baud must be above 0");
        } else if (option == "--log-requests") {
            options.logRequests = true;
        } else if (option == "--replay") {
            // The path is only stored here; loadReplay reads the file after every option check has
            // passed.
            options.replayPath = takeValue();
        } else if (option == "--session") {
            options.sessionPath = takeValue();
        } else if (option == "--fuel-error") {
            options.fuelErrorPercent = number<double>(option, takeValue());
            // The accepted range is above -100 and at most 100; at -100 the engine would burn no
            // fuel at all.
            if (!std::isfinite(options.fuelErrorPercent) || options.fuelErrorPercent <= -100 ||
                options.fuelErrorPercent > 100)
                usageError("--fuel-error must be above -100 and at most 100");
        } else if (option == "--quirks") {
            const std::string list(takeValue());
            std::size_t start = 0;
            // The <= makes the text after the last comma count as an item too. Example
            // "spaces=0,headers=1": start 0 with the comma at 8 gives "spaces=0"; start 9, with
            // npos clamped to the size 18, gives "headers=1"; start then becomes 19 and the loop
            // ends. An empty list or a trailing comma passes an empty item, and parseQuirk decides
            // whether that is an error.
            while (start <= list.size()) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                const std::string error = ElmInterpreter::parseQuirk(
                    std::string_view(list).substr(start, comma - start), options.quirks);
                if (!error.empty())
                    usageError("--quirks: " + error);
                start = comma + 1;
            }
        } else if (option == "--fast") {
            options.replayFast = true;
        } else {
            // Any other argument, a bare word included, stops the program, and the message quotes
            // it as given, with its "=value".
            usageError("unknown option '" + std::string(argv[i]) + "'");
        }
    }

    // These checks run after every option is read, so they hold whatever order the options came
    // in.
    if (!options.tcpHost.empty() && !options.linkPath.empty())
        usageError("--link names a pseudo-terminal: not with --tcp");
    if (options.replayFast && options.replayPath.empty())
        usageError("--fast needs --replay");
    // The recorded answers carry their own timing and readings.
    if (!options.replayPath.empty() && (options.baud > 0 || options.latencyMs > 0))
        usageError("--replay keeps the recorded timing: no --baud or --latency with it");
    if (!options.replayPath.empty() && !options.sessionPath.empty())
        usageError("--replay and --session: one recording at a time");
    // The options are moved into the simulator. The recordings are loaded and the pins applied
    // before run is called, so any error in them exits with status 2 first.
    Simulator simulator(std::move(options));
    if (const std::string error = simulator.loadReplay(); !error.empty())
        usageError("--replay: " + error);
    if (const std::string error = simulator.loadSession(); !error.empty())
        usageError("--session: " + error);
    if (const std::string error = simulator.applyPins(); !error.empty())
        usageError("--fixed: " + error);
    // run's result becomes the exit status.
    return simulator.run();
}
