// Opening a sound checks its file whether or not there is an audio device: this file is
// built into the program that has the dummy device and into the one that has none.

#include "WavFixtures.h"

#include "feedback/SdlSoundPlayer.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fig {
namespace {

// The message of the fig::Failure that opening path throws, or why there was none.
std::string failureOpening(const std::string& path)
{
    try {
        openSdlSound(path);
    } catch (const Failure& failure) {
        return failure.what();
    } catch (const std::exception& other) {
        return std::string("a different exception: ") + other.what();
    }
    return "no exception";
}

void expectRefusalNaming(const std::string& path)
{
    const std::string message = failureOpening(path);
    EXPECT_EQ(message.rfind(path + ": no se puede abrir el sonido: ", 0), 0u) << message;
    EXPECT_GT(message.size(), path.size() + 31) << "the reason is missing: " << message;
}

TEST(SoundOpening, AMissingFileFailsNamingThePathAndTheReason)
{
    test::TempFolder folder;
    const std::string path = folder.file("CLICK.WAV");
    expectRefusalNaming(path);
    EXPECT_NE(failureOpening(path).find("No such file"), std::string::npos) << failureOpening(path);
}

TEST(SoundOpening, FilesThatAreNotSoundsFail)
{
    test::TempFolder folder;
    const std::vector<unsigned char> sound = test::sineWav(30);
    std::vector<unsigned char> wrongFormat = sound;
    wrongFormat[20] = 0x55; // the audio format field: MPEG layer 3 inside a RIFF file
    std::vector<unsigned char> noWave = sound;
    noWave[8] = 'A';
    const std::string text = "esto no es un sonido\r\n";

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Case> cases = {
        {"TEXTO.WAV", {text.begin(), text.end()}},
        {"VACIO.WAV", {}},
        {"CABECERA.WAV", {sound.begin(), sound.begin() + 12}},
        {"CORTADO.WAV", {sound.begin(), sound.begin() + 30}},
        {"SINWAVE.WAV", noWave},
        {"FORMATO.WAV", wrongFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusalNaming(folder.write(c.name, c.bytes));
    }
}

TEST(SoundOpening, AFolderNamedLikeASoundFails)
{
    test::TempFolder folder;
    const std::string path = folder.file("CLICK.WAV");
    std::filesystem::create_directory(path);
    expectRefusalNaming(path);
}

TEST(SoundOpening, ValidSoundsOpen)
{
    test::TempFolder folder;
    for (int milliseconds : {30, 300}) {
        SCOPED_TRACE(milliseconds);
        const std::string path = folder.write("SONIDO.WAV", test::sineWav(milliseconds));
        EXPECT_NO_THROW(EXPECT_NE(openSdlSound(path), nullptr));
    }
}

} // namespace
} // namespace fig
