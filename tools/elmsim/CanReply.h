#pragma once

#include <string>
#include <vector>

// One control unit's reply as the adapter shows it on CAN without headers: a reply that fits
// one frame (7 bytes) on one line ("41 0C 1A F8 0D 32 "), a longer one as its length in three
// hex digits followed by numbered lines of the frames' data, 6 bytes on the first and 7 on
// each further one, the last filled up with the unit's padding.
namespace CanReply {

constexpr int kPadding = 0x55;
constexpr std::size_t kSingleFrame = 7;
constexpr std::size_t kFirstFrame = 6;
constexpr std::size_t kConsecutiveFrame = 7;

std::vector<std::string> lines(const std::vector<int>& bytes);

} // namespace CanReply
