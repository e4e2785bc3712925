/*
 * Turns a come-forward request into a short text and back, and reads the click time out of a
 * startup id. The encoder writes a first line, the time, a token if it has a usable one, and a
 * closing line; the decoder accepts that shape alone. Both use the same line constants and token
 * check, so what one writes the other can read.
 */
#include "ComeForwardMessage.h"

#include <charconv>

namespace fig::sys {
namespace {

constexpr std::string_view kFirstLine = "figuretas adelante 1\n";
constexpr std::string_view kTimeKey = "tiempo ";
constexpr std::string_view kTokenKey = "ficha ";
constexpr std::string_view kLastLine = "fin\n";

// An empty token passes here, so both callers test for that themselves.
bool isTokenText(std::string_view token)
{
    if (token.size() > kLongestToken)
        return false;
    for (const char c : token)
        if (c < '!' || c > '~')
            return false;
    return true;
}

// Takes digits alone, up to the very end: "12a", "+5" and an empty text give nothing, and so does
// 4294967296, one more than 32 bits hold.
std::optional<std::uint32_t> decimal(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string encodeRequest(const ComeForward& request)
{
    std::string text(kFirstLine);
    text += kTimeKey;
    text += std::to_string(request.x11Time);
    text += '\n';
    // A token that could not be read back is left out: the window then asks without one.
    if (!request.activationToken.empty() && isTokenText(request.activationToken)) {
        text += kTokenKey;
        text += request.activationToken;
        text += '\n';
    }
    text += kLastLine;
    return text;
}

std::optional<ComeForward> decodeRequest(std::string_view text)
{
    if (text.size() > kLongestRequest || text.substr(0, kFirstLine.size()) != kFirstLine)
        return std::nullopt;
    text.remove_prefix(kFirstLine.size());
    ComeForward request;
    bool timed = false;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        // The closing line counts only once a time was read and with no byte after it.
        if (line == kLastLine.substr(0, kLastLine.size() - 1))
            return timed && text.empty() ? std::optional(request) : std::nullopt;
        // The time must come once and the token at most once, in either order; a repeated line
        // falls through to the refusal.
        if (line.substr(0, kTimeKey.size()) == kTimeKey && !timed) {
            const auto time = decimal(line.substr(kTimeKey.size()));
            if (!time)
                return std::nullopt;
            request.x11Time = *time;
            timed = true;
        } else if (line.substr(0, kTokenKey.size()) == kTokenKey && request.activationToken.empty()) {
            const std::string_view token = line.substr(kTokenKey.size());
            if (token.empty() || !isTokenText(token))
                return std::nullopt;
            request.activationToken = std::string(token);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::uint32_t timeOfStartupId(std::string_view startupId)
{
    // The launcher ends the id with the time of the click that started the program.
    constexpr std::string_view kMark = "_TIME";
    // The last mark counts: "a_TIME1_TIME25" gives 25.
    const auto at = startupId.rfind(kMark);
    if (at == std::string_view::npos)
        return 0;
    return decimal(startupId.substr(at + kMark.size())).value_or(0);
}

} // namespace fig::sys
