// A save killed half-way on Windows: the drawing stays whole and its temporary file goes, with
// the process; and a later save sweeps what an ended save left, and nothing else.

#include "SavingHelpers.h"
#include "TestPictures.h"
#include "WindowsFiles.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"

#include <gtest/gtest.h>

namespace fig::test {
namespace {

using namespace fig::test::windows;

std::wstring besideThisProgram(const std::wstring& name)
{
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    return self.substr(0, self.find_last_of(L"\\/") + 1) + name;
}

struct Child {
    PROCESS_INFORMATION process {};
    bool started = false;

    explicit Child(const std::wstring& arguments)
    {
        const std::wstring program = besideThisProgram(L"save_and_wait.exe");
        std::wstring line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    }
    ~Child()
    {
        if (!started)
            return;
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
};

class KilledSave : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
};

// Killed with its new file written whole but not yet in the drawing's place, the moment that
// leaves the most behind: nothing stays but the drawing as it was (or no drawing, for a new one).
TEST_F(KilledSave, AKilledSaveLeavesTheDrawingAndNoTemporary)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over a drawing" : "a new drawing");
        const std::string path = folder.file("dibujo.bmp");
        if (existing)
            writeFile(path, oldBytes);
        const std::wstring eventName = L"Local\\figuretas-test-" + std::to_wstring(::GetCurrentProcessId());
        const HANDLE written = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        ASSERT_NE(written, nullptr);
        {
            Child child(L"guardar \"" + wide(path) + L"\" " + eventName);
            ASSERT_TRUE(child.started) << ::GetLastError();
            const HANDLE either[] = {written, child.process.hProcess};
            ASSERT_EQ(::WaitForMultipleObjects(2, either, FALSE, 60000), WAIT_OBJECT_0) << "the save ended on its own or never came";
            // The moment is the right one: the new file is there beside the drawing.
            EXPECT_EQ(listedNames(folder.path()).size(), existing ? 2u : 1u);
        }
        ::CloseHandle(written);
        if (existing) {
            EXPECT_EQ(bytesOf(path), oldBytes);
            EXPECT_EQ(listedNames(folder.path()), std::vector<std::string>{"dibujo.bmp"});
        } else {
            EXPECT_TRUE(listedNames(folder.path()).empty());
        }
        ::DeleteFileW(longPath(path).c_str());
    }
}

void makeOld(const std::string& path)
{
    const HANDLE file = ::CreateFileW(longPath(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now {};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER then;
    then.LowPart = now.dwLowDateTime;
    then.HighPart = now.dwHighDateTime;
    then.QuadPart -= 3600ull * 10'000'000;  // an hour ago
    const FILETIME hourAgo{then.LowPart, then.HighPart};
    ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &hourAgo));
    ::CloseHandle(file);
}

// What a save cut short between closing its file and replacing the drawing leaves goes at the
// next save of a drawing into that folder; the files of saves that may still run, and every
// other file, stay.
TEST_F(KilledSave, TheNextSaveSweepsOnlyWhatEndedSavesLeft)
{
    DWORD ended = 0;
    {
        Child child(L"salir");
        ASSERT_TRUE(child.started);
        ::WaitForSingleObject(child.process.hProcess, 60000);
        ended = child.process.dwProcessId;
    }
    const std::string endedName = ".figuretas-" + std::to_string(ended) + "-0-1.tmp";
    const std::string mine = ".figuretas-" + std::to_string(::GetCurrentProcessId()) + "-7-1.tmp";
    const std::string young = ".figuretas-" + std::to_string(ended) + "-1-1.tmp";
    const std::string held = ".figuretas-" + std::to_string(ended) + "-2-1.tmp";
    const std::string folderOfThatName = ".figuretas-" + std::to_string(ended) + "-3-1.tmp";
    const std::string otherNames[] = {"otro.tmp", ".figuretas-" + std::to_string(ended) + "-x-1.tmp",
                                      ".figuretas-" + std::to_string(ended) + "-4-1.tmp.bmp"};
    for (const std::string& name : {endedName, mine, young, held, otherNames[0], otherNames[1], otherNames[2]})
        writeFile(folder.file(name), {1, 2, 3});
    makeFolder(folder.file(folderOfThatName));
    for (const std::string& name : {endedName, mine, held, folderOfThatName, otherNames[0], otherNames[1], otherNames[2]})
        makeOld(folder.file(name));
    const HeldOpen stillWriting(folder.file(held), GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_TRUE(stillWriting.held());

    ASSERT_EQ(saveOutcome(halfFilledDrawing(4, 4, clBlue), folder.file("dibujo.bmp")), "saved");
    std::vector<std::string> expected = {"dibujo.bmp", mine, young, held, folderOfThatName,
                                         otherNames[0], otherNames[1], otherNames[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listedNames(folder.path()), expected);
    ::RemoveDirectoryW(longPath(folder.file(folderOfThatName)).c_str());
}

} // namespace
} // namespace fig::test
