/*
 * Runs the simulated adapter: one loop polls a wake pipe, the device's client watch, the stdin
 * control channel, the report output and the pty master, with a timeout set by the next timed
 * event. Each CR-terminated client line goes either to the trace replay or to the interpreter with
 * the scenario's readings at that moment. The echo and answer are queued in m_output with the
 * times they fall due, and writeClient sends whatever is due. Control lines on stdin pin readings,
 * queue faults, change latency and quirks, manage trouble codes, query fuel, hang up or quit.
 * Hang-ups and client changes clear m_output, m_line and m_writeBlocked together, so no stale
 * bytes reach the next client.
 */
#include "Simulator.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

// The size handed to the output queue when it is built.
constexpr std::size_t kOutputLimit = 64 * 1024;
// Characters of a control line past this many are dropped, and the shortened line still runs.
constexpr std::size_t kControlLineLimit = 4096;
// A split answer goes out in up to this many pieces, this far apart.
constexpr auto kSplitGap = std::chrono::milliseconds(6);
constexpr int kSplitPieces = 4;
// One hour: the upper bound for hangup and latency times and, since parseMs reads them too, for
// fault counts.
constexpr int kMaxMs = 3'600'000;
// How late a replayed request may come while polling and the answers after it still keep
// their recorded times.
constexpr auto kReplayCatchUp = std::chrono::seconds(1);

// Write end for the signal handler, read end polled first in the loop; any byte there ends the
// loop.
int s_wakePipe[2] = {-1, -1};

void onSignal(int)
{
    // write may change errno, and the code the signal interrupted may be about to read it.
    const int saved = errno;
    const char byte = 1;
    // The pipe is non-blocking, so a full pipe only drops this byte, and a byte already waiting
    // still wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(s_wakePipe[1], &byte, 1);
    errno = saved;
}

// Client bytes may be anything; keep the REQ line one line of plain text.
std::string printable(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, so "\x" in the log always starts an escape; a CR inside
        // the line shows as \x0D.
        if (b < 0x20 || b >= 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::optional<std::size_t> parseCount(std::string_view text)
{
    std::size_t value = 0;
    // An unsigned parse of the whole text: an empty text, a sign, trailing characters ("12ms") and
    // overflow all give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> parseMs(std::string_view text)
{
    const std::optional<std::size_t> value = parseCount(text);
    // "3600000" is accepted, "3600001" is not.
    if (!value || *value > std::size_t(kMaxMs))
        return std::nullopt;
    return int(*value);
}

// Nine decimals with a point, whatever the C locale.
std::string litresText(double litres)
{
    char text[64];
    // Fixed notation with 9 decimals: 0.5 becomes "0.500000000"; only a value too long for 64
    // characters falls back to "nan".
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, litres, std::chars_format::fixed, 9);
    return error == std::errc() ? std::string(text, end) : std::string("nan");
}

// An engine-unit request for the air flow alone (PID 10 of mode 01; the fast form ends in
// the number of replies, 1), and an answer that carries it.
bool asksAirFlowAlone(const std::string& line)
{
    std::string text;
    // Blanks are stripped first, so "01 10", "0110" and "0110 1" all match.
    for (const char c : line) {
        if (c != ' ')
            text += c;
    }
    return text == "0110" || text == "01101";
}

bool carriesAirFlow(const std::string& answer)
{
    // Both spellings, so the answer is found whether AT S has blanks on or off.
    return answer.find("41 10") != std::string::npos || answer.find("4110") != std::string::npos;
}

} // namespace

// The later initializers read m_options, so they rely on it being declared before the members
// built from it.
Simulator::Simulator(Options options)
    : m_options(std::move(options)), m_scenario(m_options.scenario, m_options.seed),
      m_fuel(m_options.fuelErrorPercent), m_interpreter(m_options.secondEcu, m_options.seed),
      m_output(kOutputLimit), m_pty(m_options.linkPath), m_started(Clock::now()),
      m_latency(std::chrono::milliseconds(m_options.latencyMs))
{
    m_interpreter.setCarProtocol(m_options.carProtocol);
    m_interpreter.setQuirks(m_options.quirks);
    m_output.setBaud(m_options.baud);
    // Ten bits a byte (start, eight data, stop): at 38400 baud a byte takes about 260417 ns. With
    // baud 0 or less m_byteTime is left as it is, and readClient paces only while it is not zero.
    if (m_options.baud > 0)
        m_byteTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(static_cast<long long>(10'000'000'000.0 / m_options.baud)));
}

std::string Simulator::applyPins()
{
    // The first failing pin stops the loop and returns its error; pins already applied stay.
    for (const auto& [key, value] : m_options.pinned) {
        const std::string error = m_scenario.pin(lower(key), value);
        if (!error.empty())
            return error;
    }
    return {};
}

std::string Simulator::loadReplay()
{
    if (m_options.replayPath.empty())
        return {};
    m_replay.emplace();
    return m_replay->load(m_options.replayPath);
}

std::string Simulator::loadSession()
{
    if (m_options.sessionPath.empty())
        return {};
    AdapterSession session;
    // The session reaches the interpreter only when it loads without error.
    if (std::string error = session.load(m_options.sessionPath); !error.empty())
        return error;
    m_interpreter.setSession(std::move(session));
    return {};
}

int Simulator::run()
{
    // The pipe exists before the handlers are installed, so a signal never writes to fd -1.
    if (::pipe2(s_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::perror("elmsim: pipe");
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // A test that stops reading our stdout must not kill us.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    if (!m_pty.open(error)) {
        std::fprintf(stderr, "elmsim: %s\n", error.c_str());
        return 1;
    }
    // The slave path is the first report line, telling a test where to connect.
    say(m_pty.slavePath());

    while (!m_quit) {
        Clock::time_point now = Clock::now();
        // A hang-up's delay has run out: the device comes back.
        if (m_reopenAt && now >= *m_reopenAt)
            reopen();
        // Due output is written before the poll set is built, so m_writeBlocked already reflects
        // this round's writes.
        writeClient(now);

        pollfd fds[5];
        nfds_t count = 0;
        fds[count++] = {s_wakePipe[0], POLLIN, 0};
        int watchIndex = -1;
        if (m_pty.watchFd() >= 0) {
            watchIndex = static_cast<int>(count);
            fds[count++] = {m_pty.watchFd(), POLLIN, 0};
        }
        int controlIndex = -1;
        if (m_controlOpen) {
            controlIndex = static_cast<int>(count);
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        int reportIndex = -1;
        if (m_report.pendingFd() >= 0) {
            reportIndex = static_cast<int>(count);
            fds[count++] = {m_report.pendingFd(), POLLOUT, 0};
        }
        int clientIndex = -1;
        if (m_pty.isOpen()) {
            clientIndex = static_cast<int>(count);
            // POLLOUT is asked for only after a write hit EAGAIN; otherwise a writable master
            // would wake poll at once every round.
            const short events = m_writeBlocked ? POLLIN | POLLOUT : POLLIN;
            fds[count++] = {m_pty.masterFd(), events, 0};
        }
        // Nanosecond timeouts: with paced output a wake rounded up to whole milliseconds
        // would add up to a millisecond to every exchange.
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        // With no timer pending, ppoll waits only for the descriptors.
        if (const auto wake = nextWake()) {
            // Clamped at zero: a wake time already past polls without waiting.
            const auto wait = std::max(
                std::chrono::nanoseconds::zero(),
                std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - Clock::now()));
            // A wait of 1.5 s becomes tv_sec 1 and tv_nsec 500000000.
            timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
            timeoutPtr = &timeout;
        }

        if (::ppoll(fds, count, timeoutPtr, nullptr) < 0) {
            // An interrupting signal has already written its byte; the next round's poll sees it.
            if (errno == EINTR)
                continue;
            std::perror("elmsim: poll");
            return 1;
        }
        // Any event on the wake pipe ends the loop; its bytes are never read.
        if (fds[0].revents != 0)
            break;
        // Waiting took time, so received bytes are stamped with a fresh time.
        now = Clock::now();
        // Before reading the client: a new client's first command must not be discarded.
        if (watchIndex >= 0 && fds[watchIndex].revents != 0 && m_pty.watchFd() >= 0 &&
            m_pty.clientCameOrWent())
            discardStaleOutput();
        if (reportIndex >= 0 && fds[reportIndex].revents != 0)
            m_report.flush();
        if (controlIndex >= 0 && fds[controlIndex].revents != 0)
            readControl();
        // A control command may just have pulled the plug; the old fd is gone then.
        if (clientIndex >= 0 && m_pty.isOpen() && fds[clientIndex].fd == m_pty.masterFd()) {
            const short revents = fds[clientIndex].revents;
            // The master can take bytes again; the next round's writeClient resumes.
            if (revents & POLLOUT)
                m_writeBlocked = false;
            // Hang-ups and errors also go to readClient, whose read then returns nothing and ends
            // it.
            if (revents & (POLLIN | POLLHUP | POLLERR))
                readClient(now);
        }
    }
    // The device goes first; the remaining report lines then get up to a second to drain.
    m_pty.close();
    m_report.drain(std::chrono::seconds(1));
    return 0;
}

std::optional<Simulator::Clock::time_point> Simulator::nextWake() const
{
    std::optional<Clock::time_point> wake = m_reopenAt;
    // While writes are blocked, POLLOUT rather than a timer wakes the loop for output.
    if (!m_writeBlocked) {
        if (const auto due = m_output.nextDue())
            wake = wake ? std::min(*wake, *due) : *due;
    }
    return wake;
}

void Simulator::readClient(Clock::time_point now)
{
    char buffer[4096];
    // Bounded, so a client that floods us cannot starve stdin and the timers.
    for (int round = 0; round < 16; ++round) {
        const ssize_t n = ::read(m_pty.masterFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of data, EAGAIN or any other error ends this call; the next poll decides what
        // follows.
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            Clock::time_point arrived = now;
            // Each byte arrives one byte time after the previous one, or after now if the line was
            // idle: "010C\r" read at once at 38400 baud completes about 1.3 ms after now.
            if (m_byteTime != Clock::duration::zero()) {
                m_receiveFreeAt = std::max(m_receiveFreeAt, now) + m_byteTime;
                arrived = m_receiveFreeAt;
            }
            const char c = buffer[i];
            // Only CR ends a line; LF and NUL are dropped wherever they occur.
            if (c == '\r') {
                lineReceived(arrived);
                m_line.clear();
            } else if (c != '\n' && c != '\0' && m_line.size() <= ElmInterpreter::kMaxLine) {
                // One byte past the limit is kept so that the interpreter sees the overflow.
                m_line += c;
            }
        }
    }
}

void Simulator::lineReceived(Clock::time_point complete)
{
    // The request is logged before it is answered, so REQ precedes any END it causes.
    if (m_options.logRequests)
        say("REQ " + printable(m_line));
    if (m_replay) {
        replayLine(complete);
        return;
    }
    // Reading the scenario time also brings the continuous fuel count up to now.
    const double seconds = scenarioSeconds();
    const Readings readings = m_scenario.at(seconds);
    ElmInterpreter::Reply reply = m_interpreter.handle(m_line, readings);
    // One flag serves the session and the replay, so END is said at most once.
    if (!m_replayEndSaid && m_interpreter.sessionFinished()) {
        say("END");
        m_replayEndSaid = true;
    }
    // Only a lone air-flow request answered with data adds a fuel sample; NO DATA, faults and
    // several-PID requests do not.
    if (asksAirFlowAlone(m_line) && carriesAirFlow(reply.answer))
        m_fuel.airFlowAnswered(readings, seconds, m_options.timeScale);

    // The echo goes out as soon as the line is complete, without the latency.
    m_output.push(std::move(reply.echo), complete);
    const Clock::time_point answerAt = complete + m_latency;
    const std::size_t searchEnd = reply.answer.find('\r');
    // Searching answers are timed only when the reply is not split and holds a CR to cut at.
    if (reply.searchingMs > 0 && !reply.split && searchEnd != std::string::npos) {
        // "SEARCHING..." at once, the rest when the search has found the protocol.
        std::size_t head = searchEnd + 1;
        // With line feeds on, the LF stays with "SEARCHING...".
        if (head < reply.answer.size() && reply.answer[head] == '\n')
            ++head;
        // The first piece runs up to and including the first line end; the rest waits for the
        // search.
        m_output.push(reply.answer.substr(0, head), answerAt);
        m_output.push(reply.answer.substr(head),
                      answerAt + std::chrono::milliseconds(reply.searchingMs));
        return;
    }
    if (!reply.split) {
        m_output.push(std::move(reply.answer), answerAt);
        return;
    }
    const std::size_t size = reply.answer.size();
    // An answer of 10 bytes is cut at 2, 5 and 7, giving pieces of 2, 3, 2 and 3 bytes sent 0, 6,
    // 12 and 18 ms after answerAt; an empty answer pushes nothing.
    const std::size_t pieces = std::min<std::size_t>(kSplitPieces, size);
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t from = size * i / pieces;
        const std::size_t to = size * (i + 1) / pieces;
        m_output.push(reply.answer.substr(from, to - from),
                      answerAt + kSplitGap * static_cast<int>(i));
    }
}

void Simulator::replayLine(Clock::time_point complete)
{
    // The trace looks the answer up by the received line; no answer means the recorded drive has
    // ended.
    std::optional<TraceReplay::Answer> answer = m_replay->answer(m_line);
    if (!answer) {
        // The drive is over: the request goes unanswered, as by an adapter unplugged.
        if (!m_replayEndSaid)
            say("END");
        m_replayEndSaid = true;
        return;
    }
    Clock::time_point due = complete;
    // With replayFast every answer goes out as soon as its request is complete, with no latency.
    if (!m_options.replayFast) {
        // Each answer is due at its recorded time after the trace's start. While polling, a
        // request comes right after the previous answer, so one a little late (the replaying
        // program or this one woke late) is answered at once and the next answers are back on
        // time: the sum of the intervals stays as recorded. Any other request waits on a timer
        // of the program's own, whose phase differs from run to run, and one that comes late
        // moves the rest of the trace along; so does one much later while polling (a stall).
        const auto recorded = std::chrono::milliseconds(answer->ms);
        // The first answered request fixes the origin, so its answer is due at once.
        if (!m_replayOrigin)
            m_replayOrigin = complete - recorded;
        due = *m_replayOrigin + recorded;
        // Recorded at 1000 ms and complete at origin + 1.3 s: while polling, 300 ms late is within
        // the catch-up, so it is answered at once and the origin stays; otherwise the origin moves
        // 300 ms and every later answer with it.
        const bool catchUp = answer->polling && complete - due <= kReplayCatchUp;
        if (complete > due && !catchUp) {
            *m_replayOrigin += complete - due;
            due = complete;
        }
        // A request that comes early waits for its recorded time; one that comes late is never
        // answered before it arrives.
        due = std::max(due, complete);
    }
    m_output.push(std::move(answer->echo), complete);
    m_output.push(std::move(answer->answer), due);
}

void Simulator::writeClient(Clock::time_point now)
{
    while (m_pty.isOpen() && !m_writeBlocked) {
        // Whatever is due by now; an empty view means nothing is due yet.
        const std::string_view chunk = m_output.due(now);
        if (chunk.empty())
            return;
        const ssize_t n = ::write(m_pty.masterFd(), chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The queue keeps the bytes; POLLOUT on the master clears the flag.
                m_writeBlocked = true;
            } else {
                // Any other write error drops all queued output.
                m_output.clear();
            }
            return;
        }
        // A partial write consumes only the bytes written, and the loop offers the rest again.
        m_output.consume(static_cast<std::size_t>(n));
    }
}

void Simulator::readControl()
{
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
        return;
    // End of stdin, or a read error other than EINTR, closes the channel and stdin is no longer
    // polled.
    if (n <= 0) {
        // End of stdin only ends the control channel; the adapter keeps running.
        m_controlOpen = false;
        // A last line without a newline still runs.
        if (!m_controlLine.empty())
            control(std::exchange(m_controlLine, {}));
        return;
    }
    // Commands after a quit in the same read are ignored.
    for (ssize_t i = 0; i < n && !m_quit; ++i) {
        const char c = buffer[i];
        if (c == '\n') {
            control(std::exchange(m_controlLine, {}));
        } else if (c != '\r' && m_controlLine.size() < kControlLineLimit) {
            m_controlLine += c;
        }
    }
}

void Simulator::control(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    if (words.empty())
        return;
    // Only the command word and keys are lowered; values keep the case they were given in.
    const std::string command = lower(words[0]);

    if (command == "quit" && words.size() == 1) {
        say("OK quit");
        m_quit = true;
    } else if (command == "fuel" && words.size() == 1) {
        // The continuous count is brought up to now before it is read.
        scenarioSeconds();
        say("OK fuel " + litresText(m_fuel.litres()));
    } else if (command == "fuel" && words.size() == 2) {
        // A count beyond the answers given, or one that does not parse, gives the error with the
        // valid range.
        const auto answers = parseCount(words[1]);
        const auto sampled = answers ? m_fuel.sampledLitres(*answers) : std::optional<double>();
        if (!sampled) {
            say("ERR fuel N: N is a count of air-flow answers, 0 to " +
                std::to_string(m_fuel.airFlowAnswers()));
        } else {
            say("OK fuel " + words[1] + ' ' + litresText(*sampled));
        }
    } else if (command == "set" && words.size() == 3) {
        const std::string key = lower(words[1]);
        // What burnt before the change burnt at the readings of then.
        scenarioSeconds();
        const std::string error = m_scenario.pin(key, words[2]);
        say(error.empty() ? "OK set " + key + ' ' + words[2] : "ERR " + error);
    } else if (command == "fault" && (words.size() == 2 || words.size() == 3)) {
        const std::string name = lower(words[1]);
        if (name == "none" && words.size() == 2) {
            m_interpreter.clearFaults();
            say("OK fault none");
            return;
        }
        const auto fault = ElmInterpreter::faultFromName(name);
        // The count defaults to 1; it is parsed as milliseconds, so it is capped at kMaxMs, and 0
        // is refused below.
        const auto times = words.size() == 3 ? parseMs(words[2]) : std::optional<int>(1);
        if (!fault) {
            say("ERR unknown fault '" + name +
                "' (nodata, unable, businit, stopped, question, garbage, split, silence, none)");
        } else if (!times || *times < 1) {
            say("ERR fault count must be a whole number from 1");
        } else {
            m_interpreter.addFault(*fault, *times);
            say("OK fault " + name + ' ' + std::to_string(*times));
        }
    } else if ((command == "hangup" || command == "latency") && words.size() == 2) {
        const auto ms = parseMs(words[1]);
        if (!ms) {
            say("ERR " + command + " takes milliseconds, 0 to " + std::to_string(kMaxMs));
        } else if (command == "hangup") {
            hangUp(*ms);
            say("OK hangup " + std::to_string(*ms));
        } else {
            // The new latency applies to lines received from now on; answers already queued keep
            // their times.
            m_latency = std::chrono::milliseconds(*ms);
            say("OK latency " + std::to_string(*ms));
        }
    } else if (command == "quirk" && words.size() >= 2) {
        // The rest of the line: a banner may hold blanks.
        const std::string item = line.substr(line.find(words[1]));
        // The quirks are changed on a copy, so an error leaves the interpreter's quirks as they
        // were.
        ElmInterpreter::Quirks quirks = m_interpreter.quirks();
        const std::string error = ElmInterpreter::parseQuirk(item, quirks);
        if (error.empty())
            m_interpreter.setQuirks(quirks);
        say(error.empty() ? "OK quirk " + item : "ERR " + error);
    } else if (command == "dtc") {
        // A bare "dtc" passes an empty list to the trouble codes.
        const std::vector<std::string> rest(words.begin() + 1, words.end());
        const std::string error = m_interpreter.troubleCodes().command(rest);
        std::string done = "OK dtc";
        for (const std::string& word : rest)
            done += ' ' + word;
        say(error.empty() ? done : "ERR " + error);
    } else {
        say("ERR unknown command '" + line +
            "' (set KEY VALUE, fault NAME [COUNT], dtc [KIND] [ecu2] [CODE..], hangup MS, "
            "latency MS, quirk NAME=VALUE, fuel [N], quit)");
    }
}

double Simulator::scenarioSeconds()
{
    // Real time since the start times the scale: 10 s at scale 2 is 20 s of scenario.
    const double seconds =
        std::chrono::duration<double>(Clock::now() - m_started).count() * m_options.timeScale;
    // Every read of the scenario time advances the continuous fuel count.
    m_fuel.advanceTo(m_scenario, seconds, m_options.timeScale);
    return seconds;
}

void Simulator::discardStaleOutput()
{
    // A client came or went: queued answers, bytes left unread in the pty, the partial line and
    // the blocked flag all go, so the next client starts clean.
    m_output.clear();
    m_pty.discardUnread();
    m_line.clear();
    m_writeBlocked = false;
}

void Simulator::hangUp(int ms)
{
    // The interpreter is not reset here; reopen resets it when the device comes back.
    m_pty.close();
    m_output.clear();
    m_line.clear();
    m_writeBlocked = false;
    // A hang-up of 0 ms reopens at the start of the next loop round.
    m_reopenAt = Clock::now() + std::chrono::milliseconds(ms);
}

void Simulator::say(const std::string& line)
{
    // The report may hold lines back; the loop flushes them when its pending fd becomes writable.
    m_report.say(line);
}

void Simulator::reopen()
{
    // Cleared first, so only a failed open sets it again.
    m_reopenAt.reset();
    std::string error;
    if (!m_pty.open(error)) {
        std::fprintf(stderr, "elmsim: %s; trying again in a second\n", error.c_str());
        // A failed open is retried every second until it succeeds.
        m_reopenAt = Clock::now() + std::chrono::seconds(1);
        return;
    }
    // Plugged in again means powered up again.
    m_interpreter.reset();
    // Byte pacing starts afresh for the new device.
    m_receiveFreeAt = {};
    // A new pty pair may have a new slave path, so it is reported again.
    say("PATH " + m_pty.slavePath());
}
