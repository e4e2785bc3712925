#include "FaultTest.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/files/BitmapDecoder.h"

#include <cstdint>
#include <random>
#include <vector>

namespace fig::faults {
namespace {

// Damaged files given to "Abrir". Whatever is wrong with them, the user sees the one box that
// says the name has no drawing, the drawing and the status line stay, no file changes, and the
// next "Abrir" of a good drawing works.
class DamagedDrawings : public FaultTest {
protected:
    void SetUp() override
    {
        FaultTest::SetUp();
        stroke(10, 10, 150, 10);
        clickOnDrawing(Qt::RightButton, 100, 100);
        setName(QStringLiteral("bueno"));
        clickControl("Button1");
        good_ = copyOfCanvas();
        clickControl("Button3");
        stroke(10, 40, 150, 40);  // a drawing of its own, that a failed "Abrir" must keep
    }

    // Opens each named file and checks what a refused file must give.
    void expectEachRefused(const std::vector<std::pair<std::string, QByteArray>>& files)
    {
        for (const auto& [name, bytes] : files)
            writeFile("Dibujos/" + QString::fromStdString(name) + ".bmp", bytes);
        const FolderContents before = everything();
        const Surface drawing = copyOfCanvas();
        const QString statusBefore = status();
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(name);
            setName(QString::fromStdString(name));
            EXPECT_EQ(clickJournal("Button2"),
                      QStringList({"click", "message:" + u(expected::box::kNombreInexistente)}));
            EXPECT_TRUE(sameDrawing(canvas(), drawing));
            EXPECT_EQ(status(), statusBefore);
        }
        expectUnchangedBut(before);
        setName(QStringLiteral("bueno"));
        EXPECT_EQ(clickJournal("Button2"),
                  QStringList({"click", "status:" + u(expected::status::kAbiertoPrefix) + "bueno"}));
        EXPECT_TRUE(sameDrawing(canvas(), good_));
    }

    QByteArray goodBytes() const { return QByteArray::fromStdString(work->bytesOf("Dibujos/bueno.bmp")); }

    Surface good_;
};

TEST_F(DamagedDrawings, RandomBytesOfAnyLengthAreRefused)
{
    std::mt19937 random(20261222);
    std::vector<std::pair<std::string, QByteArray>> files;
    for (int length : {1, 2, 13, 14, 54, 55, 1000, 4096, 120054}) {
        QByteArray bytes(length, '\0');
        for (char& b : bytes)
            b = char(random() & 0xFF);
        // Only a file that starts with the signature is read any further; that is another case.
        if (bytes.startsWith("BM"))
            bytes[0] = 'X';
        files.emplace_back("azar-" + std::to_string(length), bytes);
    }
    expectEachRefused(files);
}

TEST_F(DamagedDrawings, RandomBytesAfterTheSignatureAreRefused)
{
    // The signature leads the reader into every header field, each one random.
    std::mt19937 random(7);
    std::vector<std::pair<std::string, QByteArray>> files;
    for (int i = 0; i < 12; ++i) {
        QByteArray bytes("BM");
        const int length = 12 + int(random() % 400);
        for (int k = 0; k < length; ++k)
            bytes.append(char(random() & 0xFF));
        const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
        // A random file that happens to be a valid bitmap would open, rightly; none of these is.
        ASSERT_ANY_THROW(decodeBitmap(raw)) << "case " << i;
        files.emplace_back("firmado-" + std::to_string(i), bytes);
    }
    expectEachRefused(files);
}

TEST_F(DamagedDrawings, ASavedDrawingCutShortAnywhereIsRefused)
{
    const QByteArray whole = goodBytes();
    ASSERT_EQ(whole.size(), 54 + 200 * 200 * 3);
    std::vector<std::pair<std::string, QByteArray>> files;
    // Inside the signature, the file header, the information header, at the first pixel, in
    // the middle of a row, at a row's end, and one byte short.
    for (int length : {1, 2, 10, 14, 18, 30, 53, 54, 55, 654, 60054, int(whole.size()) - 1})
        files.emplace_back("cortado-" + std::to_string(length), whole.left(length));
    expectEachRefused(files);
}

// A few bytes that claim 65535 x 65535 pixels, in every layout the reader knows: each is refused
// before anything that large is made (under the sanitizers, such an allocation would end the
// program at once).
TEST_F(DamagedDrawings, Declaring65535By65535PixelsIsRefusedInEveryLayout)
{
    auto u16 = [](QByteArray& b, std::uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [](QByteArray& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    struct Layout {
        const char* name;
        std::uint32_t headerSize;
        std::uint16_t bits;
        std::uint32_t compression;
        std::int32_t height;
        int paletteEntries;
    };
    const Layout layouts[] = {
        {"core-24", 12, 24, 0, 65535, 0},      {"core-8", 12, 8, 0, 65535, 256},
        {"info-1", 40, 1, 0, 65535, 2},        {"info-4", 40, 4, 0, 65535, 16},
        {"info-8", 40, 8, 0, 65535, 256},      {"info-16", 40, 16, 0, 65535, 0},
        {"info-24-top-down", 40, 24, 0, -65535, 0}, {"info-32", 40, 32, 0, 65535, 0},
        {"rle8", 40, 8, 1, 65535, 256},        {"rle4", 40, 4, 2, 65535, 16},
        {"bitfields-32", 40, 32, 3, 65535, 0}, {"v5-24", 124, 24, 0, 65535, 0},
    };
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const Layout& l : layouts) {
        QByteArray info;
        u32(info, l.headerSize);
        if (l.headerSize == 12) {
            u16(info, 65535);
            u16(info, 65535);
            u16(info, 1);
            u16(info, l.bits);
        } else {
            u32(info, 65535);
            u32(info, std::uint32_t(l.height));
            u16(info, 1);
            u16(info, l.bits);
            u32(info, l.compression);
            for (int i = 0; i < 5; ++i)
                u32(info, 0);  // image size, resolutions, colours used and important
            while (info.size() < int(l.headerSize))
                u32(info, 0);
            if (l.compression == 3)
                for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu})
                    u32(info, mask);
        }
        QByteArray palette;
        for (int i = 0; i < l.paletteEntries; ++i)
            palette.append(QByteArray(l.headerSize == 12 ? 3 : 4, char(i)));
        // Run-length data that ends the picture at once: all it claims is its size.
        const QByteArray pixels = l.compression == 1 || l.compression == 2 ? QByteArray::fromHex("0001")
                                                                          : QByteArray(64, '\x55');
        QByteArray file("BM");
        const std::uint32_t offset = 14 + std::uint32_t(info.size() + palette.size());
        u32(file, offset + std::uint32_t(pixels.size()));
        u32(file, 0);
        u32(file, offset);
        files.emplace_back(std::string("enorme-") + l.name, file + info + palette + pixels);
    }
    expectEachRefused(files);
}

} // namespace
} // namespace fig::faults
