#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a real adapter answered in a recorded session, to be answered again. The file holds
// "key: value" lines ('#' starts a comment; '|' separates the lines of one answer):
//   banner: ELM327 v2.1          the reset banner
//   probe: SEARCHING...|41 00 ... the answer to the supported-PID request 01 00, every time
//   voltage: 13.3V               the answer to AT RV, every time
//   0C: 410C0BDC                 the answer to the next request for PID 0C, once each, in order
// Other keys (what a test expects of the session) are left to the reader. Requests the
// session did not record are answered as ever.
class AdapterSession
{
public:
    // The text of a session file; returns an error text, empty when it was read.
    std::string parse(std::string_view text);
    // Reads and parses a session file; returns an error text, empty when it was read.
    std::string load(const std::string& path);

    const std::optional<std::string>& banner() const { return m_banner; }

    // The recorded answer lines to a request (its blanks dropped, upper case), if the session
    // holds one; a PID's answers are used up one by one.
    std::optional<std::vector<std::string>> answer(std::string_view request);

    // Every recorded PID answer has been given.
    bool finished() const;

private:
    std::optional<std::string> m_banner;
    std::optional<std::vector<std::string>> m_probe;
    std::optional<std::vector<std::string>> m_voltage;
    std::map<int, std::deque<std::vector<std::string>>> m_pids;
};
