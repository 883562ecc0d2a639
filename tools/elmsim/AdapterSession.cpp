/*
 * Turns a recorded adapter session into answers that can be given again. parse splits the text
 * into "key: value" lines and keeps a banner, a probe answer and a voltage answer, plus a queue of
 * answers for each two-digit PID key. load reads a file whole and hands its text to parse. answer
 * gives the probe and voltage answers as often as they are asked for, but takes each PID answer
 * off the front of its queue. finished then reports whether every queue has been emptied.
 */
#include "AdapterSession.h"

#include <fstream>
#include <sstream>

namespace {

// Each '|' starts a new answer line. When no bar is left, bar is npos, so substr takes the rest
// and the loop ends. "A||B" gives "A", "", "B", and an empty value gives one empty line.
std::vector<std::string> answerLines(std::string_view value)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = value.find('|', start);
        lines.emplace_back(value.substr(start, bar - start));
        if (bar == std::string_view::npos)
            return lines;
        start = bar + 1;
    }
}

// Only upper-case digits count. A key written "0c" gives -1 and is skipped as an unknown key.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The PID of a two-digit key ("0C"), or -1.
int pidOf(std::string_view text)
{
    if (text.size() != 2 || hexDigit(text[0]) < 0 || hexDigit(text[1]) < 0)
        return -1;
    return hexDigit(text[0]) * 16 + hexDigit(text[1]);
}

} // namespace

std::string AdapterSession::parse(std::string_view text)
{
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline leaves text empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // The blank after the colon is required, so "0C:410C" is an error and not a key.
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos)
            return "line " + std::to_string(number) + ": expected \"key: value\"";
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 2);
        // A repeated banner, probe or voltage key replaces the earlier value. A repeated PID key
        // queues one more answer, and other keys are ignored.
        if (key == "banner")
            m_banner = std::string(value);
        else if (key == "probe")
            m_probe = answerLines(value);
        else if (key == "voltage")
            m_voltage = answerLines(value);
        else if (const int pid = pidOf(key); pid >= 0)
            m_pids[pid].push_back(answerLines(value));
    }
    return {};
}

std::string AdapterSession::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot read " + path;
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

std::optional<std::vector<std::string>> AdapterSession::answer(std::string_view request)
{
    if (request == "ATRV")
        return m_voltage;
    // Mode 01 (or 21) and one PID, with or without the count of replies to wait for.
    if (request.size() != 4 && request.size() != 5)
        return std::nullopt;
    if (request.substr(0, 2) != "01" && request.substr(0, 2) != "21")
        return std::nullopt;
    // Characters 2 and 3 name the PID, so "010C" and "010C1" both give 0x0C. Text that is not hex
    // gives -1, which no key in m_pids can match.
    const int pid = pidOf(request.substr(2, 2));
    if (pid == 0x00)
        return m_probe;
    const auto recorded = m_pids.find(pid);
    if (recorded == m_pids.end() || recorded->second.empty())
        return std::nullopt;
    // The answer is moved out before pop_front discards its emptied slot.
    std::vector<std::string> lines = std::move(recorded->second.front());
    recorded->second.pop_front();
    return lines;
}

bool AdapterSession::finished() const
{
    // Only PID queues count; probe and voltage answers are never used up.
    for (const auto& [pid, answers] : m_pids) {
        if (!answers.empty())
            return false;
    }
    return true;
}
