// Opening a sound checks its file whether or not there is an audio device: this file is
// built into the program that has the dummy device and into the one that has none.

#include "WavFixtures.h"

#include "feedback/SdlSoundPlayer.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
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

// The message names the file first, then says what is wrong with it.
void expectRefusalNaming(const std::string& path, const std::string& reason)
{
    const std::string message = failureOpening(path);
    EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(reason, path.size()), std::string::npos) << message;
}

constexpr const char* kNotASound = "no se puede abrir el sonido: ";

TEST(SoundOpening, AMissingFileFailsNamingThePathAndTheReason)
{
    test::TempFolder folder;
    const std::string path = folder.file("CLICK.WAV");
    EXPECT_EQ(failureOpening(path), path + ": no se puede abrir: no existe el archivo o la carpeta");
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
        expectRefusalNaming(folder.write(c.name, c.bytes), kNotASound);
    }
}

TEST(SoundOpening, WhatIsNotAFileFailsAtOnce)
{
    // A pipe would wait for a writer for ever and a device would never end; neither is read.
    test::TempFolder folder;
    const std::string directory = folder.file("CARPETA.WAV");
    std::filesystem::create_directory(directory);
    const std::string pipe = folder.file("TUBERIA.WAV");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string endless = folder.file("CEROS.WAV");
    std::filesystem::create_symlink("/dev/zero", endless);
    for (const std::string& path : {directory, pipe, endless}) {
        SCOPED_TRACE(path);
        expectRefusalNaming(path, "no es un archivo normal");
    }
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
