// A start of the program without its windows, for the tests of one program per folder on
// Windows: it claims the folder it is started in and then does what its first word says.
//   atender <place> <ready event> <report>  claims, says it is ready, and writes the first
//                                             request it takes to the report file
//   esperar <place> <ready event>            claims, says it is ready, and waits to be killed
//   pedir <place>                            claims, asking with the time 77
//   carrera <place> <gate event> <starts>    waits at the gate with the others, claims, and
//                                             the one that holds the claim takes every other
//                                             start's request
// It ends with 10 plus its outcome when the outcome is not the one its task needs, and the
// one of a race that held the claim with 50 plus the requests it took.

#include "system/SingleInstance.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using fig::sys::ComeForward;
using fig::sys::SingleInstance;

namespace {

int code(SingleInstance::Outcome outcome) { return 10 + int(outcome); }

std::string narrow(const wchar_t* text)
{
    std::string bytes;
    for (; *text; ++text)
        bytes += char(*text);
    return bytes;
}

ComeForward noRequest() { return {}; }

// Takes requests until `wanted` have come or none has come for `patience`.
int serve(SingleInstance& instance, int wanted, std::chrono::milliseconds patience, ComeForward* first)
{
    int taken = 0;
    auto until = std::chrono::steady_clock::now() + patience;
    while (taken < wanted && std::chrono::steady_clock::now() < until) {
        if (const auto request = instance.takeRequest()) {
            if (taken == 0 && first)
                *first = *request;
            ++taken;
            until = std::chrono::steady_clock::now() + patience;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return taken;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    const std::wstring task = argv[1];
    const std::string place = narrow(argv[2]);
    if (task == L"pedir")
        return code(SingleInstance::claimWorkingFolder([] { return ComeForward{77, "pedido"}; }, place).outcome);
    if (argc < 4)
        return 2;
    const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, argv[3]);
    if (!event)
        return 3;
    if (task == L"carrera") {
        ::WaitForSingleObject(event, INFINITE);
        auto claim = SingleInstance::claimWorkingFolder([] { return ComeForward{9, ""}; }, place);
        if (claim.outcome != SingleInstance::Outcome::First)
            return code(claim.outcome);
        const int starts = argc > 4 ? _wtoi(argv[4]) : 1;
        return 50 + serve(*claim.instance, starts - 1, std::chrono::seconds(30), nullptr);
    }
    auto claim = SingleInstance::claimWorkingFolder(noRequest, place);
    if (claim.outcome != SingleInstance::Outcome::First)
        return code(claim.outcome);
    ::SetEvent(event);
    if (task == L"esperar") {
        ::Sleep(INFINITE);
        return 0;
    }
    if (task != L"atender" || argc < 5)
        return 2;
    ComeForward request;
    if (serve(*claim.instance, 1, std::chrono::seconds(30), &request) != 1)
        return 4;
    FILE* report = _wfopen(argv[4], L"wb");
    if (!report)
        return 5;
    std::fprintf(report, "tiempo %u ficha %s\n", unsigned(request.x11Time), request.activationToken.c_str());
    return std::fclose(report) == 0 ? 0 : 5;
}
