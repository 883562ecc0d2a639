/*
 * Lays out a reply's bytes as the adapter prints them without headers. Up to seven bytes fit on
 * one line. A longer reply gets a line with its three-digit hex length, a "0:" line with six bytes
 * and numbered lines of seven bytes each, padded with kPadding past the end.
 */
#include "CanReply.h"

#include <cstdio>

namespace {

std::string hexByte(int value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X ", value & 0xFF);
    return text;
}

std::string byteLine(const std::vector<int>& bytes, std::size_t from, std::size_t count)
{
    std::string line;
    for (std::size_t i = from; i < from + count; ++i)
        line += hexByte(i < bytes.size() ? bytes[i] : CanReply::kPadding);
    return line;
}

} // namespace

std::vector<std::string> CanReply::lines(const std::vector<int>& bytes)
{
    if (bytes.size() <= kSingleFrame)
        return {byteLine(bytes, 0, bytes.size())};

    char count[8];
    std::snprintf(count, sizeof count, "%03zX", bytes.size());
    std::vector<std::string> out{count};
    out.push_back("0: " + byteLine(bytes, 0, kFirstFrame));
    int number = 1;
    for (std::size_t at = kFirstFrame; at < bytes.size(); at += kConsecutiveFrame) {
        char prefix[4];
        // Frame numbers run 1 to F and then wrap to 0.
        std::snprintf(prefix, sizeof prefix, "%X: ", number & 0xF);
        out.push_back(prefix + byteLine(bytes, at, kConsecutiveFrame));
        ++number;
    }
    return out;
}
