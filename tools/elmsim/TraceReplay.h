#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A drive recorded by "tachora test", played back. The trace holds one line per answer the
// program received: the milliseconds since the trace began, " St:<state> :", then the bytes
// of the answer with the control characters dropped (so the adapter's echo of the request runs
// into the answer) up to and including the prompt. Requests are not recorded; an answer
// belongs to the request its echo begins with. The answers are handed out in their recorded
// order: a request is given the first answer within the next few whose echo it matches (the
// ones passed over were for requests the replaying program did not send), and without any such
// answer (a trace recorded with echo off) simply the next one.
class TraceReplay
{
public:
    struct Answer
    {
        // The request and a CR; empty when the recorded answer does not begin with its echo.
        std::string echo;
        // The rest of the recorded bytes, a CR CR before the closing prompt.
        std::string answer;
        // When the program received the answer, in ms since the trace began.
        std::int64_t ms = 0;
        // The program was polling when the answer came (state 4): its request followed the
        // previous answer at once, not a timer of the program's own.
        bool polling = false;
    };

    // How many recorded answers a request may pass over to find its own.
    static constexpr std::size_t kLookAhead = 16;

    // The whole text of a trace file, Windows-1251 events and CR LF line ends included.
    void parse(std::string_view text);
    // Reads and parses a trace file; returns an error text, empty when the file was read.
    std::string load(const std::string& path);

    std::size_t size() const { return m_answers.size(); }
    bool finished() const { return m_next >= m_answers.size(); }

    // The recorded answer for one received request line (without its CR); nullopt once the
    // trace has no answers left.
    std::optional<Answer> answer(std::string_view request);

private:
    struct Recorded
    {
        std::int64_t ms;
        bool polling;
        std::string bytes;
    };

    std::vector<Recorded> m_answers;
    std::size_t m_next = 0;
};
