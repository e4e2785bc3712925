#pragma once

#include "SingleInstance.h"

#include <optional>
#include <string>
#include <string_view>

namespace fig::sys {

// How a later start writes its request to the running program: a few lines of text, the
// last of which says that the request is whole, so that a start killed while it wrote is
// told from one that asked. The running program reads it from a start of its own user only,
// but still takes nothing that would not fit: a token is printable ASCII with no space, as
// desktops make them, and the whole request is short.
constexpr std::size_t kLongestRequest = 2048;
constexpr std::size_t kLongestToken = 1024;

std::string encodeRequest(const ComeForward& request);

// Nothing for a request that is cut short, too long or unlike any this program writes.
std::optional<ComeForward> decodeRequest(std::string_view text);

// The running program's answer once it has taken a request.
constexpr std::string_view kTaken = "tomado\n";

// The X server time in a startup notification id ("..._TIME<decimal>"), 0 when it has none.
std::uint32_t timeOfStartupId(std::string_view startupId);

} // namespace fig::sys
