/*
 * Checks the text form of a request in both directions: what encodeRequest writes must come back
 * unchanged through decodeRequest, and text that departs from the form must give no value. The
 * form is a greeting line with a version, a tiempo line, a ficha line when there is a token, and a
 * closing fin line. A last test covers timeOfStartupId, which draws a time from a startup id and
 * gives 0 when there is none to read.
 */
#include "system/ComeForwardMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fig::sys::ComeForward;
using fig::sys::decodeRequest;
using fig::sys::encodeRequest;

TEST(ComeForwardMessage, ARequestReadsBackAsWritten)
{
    // The limits matter here: 4294967295 is the largest time 32 bits hold, and a token of exactly
    // kLongestToken characters must still come through.
    const std::vector<ComeForward> requests = {
        {0, ""},
        {4294967295u, ""},
        {123456, "gnome-shell/Figuretas/2561-2-pupitre_TIME123456"},
        {7, std::string(fig::sys::kLongestToken, 'x')},
    };
    for (const ComeForward& request : requests) {
        const auto back = decodeRequest(encodeRequest(request));
        // Asserted rather than expected, because the next lines dereference the optional.
        ASSERT_TRUE(back) << encodeRequest(request);
        EXPECT_EQ(back->x11Time, request.x11Time);
        EXPECT_EQ(back->activationToken, request.activationToken);
    }
}

TEST(ComeForwardMessage, ATokenThatCouldNotBeReadBackIsLeftOut)
{
    const std::vector<std::string> tokens = {"dos partes", "línea\nnueva", std::string(fig::sys::kLongestToken + 1, 'x')};
    for (const std::string& token : tokens) {
        // Only the token is dropped: the request still goes out whole, with its time.
        const auto back = decodeRequest(encodeRequest({42, token}));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->x11Time, 42u);
        EXPECT_EQ(back->activationToken, "");
    }
}

TEST(ComeForwardMessage, RequestsThatAreNotWholeAreRefused)
{
    // The last line with its newline is four characters, so cutting 4 removes it entirely and
    // cutting 1 leaves "fin" unended.
    const std::string whole = "figuretas adelante 1\ntiempo 5\nficha abc\nfin\n";
    // If the whole text were refused too, the refusals below would prove nothing.
    ASSERT_TRUE(decodeRequest(whole));
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"empty", ""},
        {"cut before the end line", whole.substr(0, whole.size() - 4)},
        {"cut inside the end line", whole.substr(0, whole.size() - 1)},
        {"another program's greeting", "GET / HTTP/1.0\r\n\r\n"},
        {"a later version", "figuretas adelante 2\ntiempo 5\nfin\n"},
        {"no time", "figuretas adelante 1\nfin\n"},
        {"time twice", "figuretas adelante 1\ntiempo 5\ntiempo 6\nfin\n"},
        {"time not a number", "figuretas adelante 1\ntiempo 5s\nfin\n"},
        {"time beyond 32 bits", "figuretas adelante 1\ntiempo 4294967296\nfin\n"},
        {"negative time", "figuretas adelante 1\ntiempo -5\nfin\n"},
        {"empty token", "figuretas adelante 1\ntiempo 5\nficha \nfin\n"},
        {"token with a space", "figuretas adelante 1\ntiempo 5\nficha a b\nfin\n"},
        {"token with a control character", "figuretas adelante 1\ntiempo 5\nficha a\tb\nfin\n"},
        {"unknown line", "figuretas adelante 1\ntiempo 5\nruta /etc\nfin\n"},
        {"text after the end line", whole + "tiempo 6\n"},
        {"too long", "figuretas adelante 1\ntiempo 5\nficha " + std::string(fig::sys::kLongestRequest, 'x') + "\nfin\n"},
    };
    for (const auto& [what, text] : broken)
        EXPECT_FALSE(decodeRequest(text)) << what;
}

TEST(ComeForwardMessage, TheTimeOfAStartupIdIsItsLastTimeMark)
{
    // The last mark wins, so two marks with 1 and 99 give 99. The digits must run to the end of
    // the id and fit in 32 bits; otherwise the time is 0.
    const std::vector<std::pair<const char*, std::uint32_t>> ids = {
        {"xfce4-panel-1234-pupitre-figuretas_TIME8765432", 8765432},
        {"kde_TIME1_TIME99", 99},
        {"openbox-2-pupitre-figuretas-0", 0},
        {"", 0},
        {"x_TIME", 0},
        {"x_TIME12ab", 0},
        {"x_TIME99999999999", 0},
    };
    for (const auto& [id, time] : ids)
        EXPECT_EQ(fig::sys::timeOfStartupId(id), time) << id;
}
