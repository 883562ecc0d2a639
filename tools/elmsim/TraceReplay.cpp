#include "TraceReplay.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view kAnswerMark = " St:";
constexpr std::string_view kPollingState = "4";

} // namespace

void TraceReplay::parse(std::string_view text)
{
    m_answers.clear();
    m_next = 0;
    // The stamps are a 32-bit millisecond counter's differences: a step back is a wrap.
    std::uint32_t previous = 0;
    std::int64_t elapsed = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        std::size_t digits = 0;
        std::uint64_t stamp = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 10)
            stamp = stamp * 10 + std::uint64_t(line[digits++] - '0');
        if (digits == 0 || stamp > 0xFFFFFFFFu)
            continue;
        std::string_view event = line.substr(digits);
        if (!event.starts_with(kAnswerMark))
            continue; // the start, the port opened or closed, the sleep, the end
        event.remove_prefix(kAnswerMark.size());
        const std::size_t separator = event.find(" :");
        if (separator == std::string_view::npos)
            continue;
        elapsed += std::uint32_t(std::uint32_t(stamp) - previous);
        previous = std::uint32_t(stamp);
        m_answers.push_back({elapsed, event.substr(0, separator) == kPollingState,
                             std::string(event.substr(separator + 2))});
    }
}

std::string TraceReplay::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot read the trace file '" + path + "'";
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    parse(text);
    if (m_answers.empty())
        return "the trace file '" + path + "' records no answers";
    return {};
}

std::optional<TraceReplay::Answer> TraceReplay::answer(std::string_view request)
{
    if (finished())
        return std::nullopt;
    std::size_t chosen = m_next;
    bool echoed = false;
    for (std::size_t i = m_next; i < m_answers.size() && i < m_next + kLookAhead; ++i) {
        if (m_answers[i].bytes.starts_with(request)) {
            chosen = i;
            echoed = true;
            break;
        }
    }
    const Recorded& recorded = m_answers[chosen];
    m_next = chosen + 1;
    Answer out;
    out.ms = recorded.ms;
    out.polling = recorded.polling;
    if (echoed) {
        out.echo = std::string(request) + '\r';
        out.answer = recorded.bytes.substr(request.size());
    } else {
        out.answer = recorded.bytes;
    }
    // The line ends were dropped when the answer was recorded; the prompt gets its own line
    // again, as the adapter sends it. A reader that drops control characters sees the
    // recorded bytes.
    if (out.answer.ends_with('>'))
        out.answer.insert(out.answer.size() - 1, "\r\r");
    return out;
}
