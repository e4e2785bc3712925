/*
 * Compares the working folder before and after an action, and records what that one action showed
 * and sounded. A test takes everything() first, acts, then hands the result to expectUnchangedBut,
 * which reads the disk again. The journal is shared with the fixture, so each helper clears it
 * before acting.
 */
#include "FaultTest.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fig::faults {

namespace fs = std::filesystem;

FaultTest::FolderContents FaultTest::everything() const
{
    FolderContents contents;
    const fs::path base(root());
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it); it.increment(ec)) {
        // Keys are relative to the working folder, such as "bases/Temp.bmp", the form in which
        // tests name added files.
        const std::string relative = fs::relative(it->path(), base).string();
        if (it->is_directory()) {
            // Made, not assigned from a literal, which GCC 12 at -O3 takes for an overlapping copy.
            contents[relative] = std::string(1, '/');
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        contents[relative] = s.str();
    }
    return contents;
}

void FaultTest::expectUnchangedBut(const FolderContents& before, std::initializer_list<std::string> added) const
{
    const FolderContents now = everything();
    // `added` does not excuse a change to an entry of `before`. A file that may change has to be
    // erased from `before` and listed in `added`.
    for (const auto& [path, bytes] : before) {
        const auto it = now.find(path);
        if (it == now.end())
            ADD_FAILURE() << path << " has gone";
        else if (it->second != bytes)
            ADD_FAILURE() << path << " changed (" << bytes.size() << " bytes before, " << it->second.size() << " now)";
    }
    for (const auto& [path, bytes] : now)
        if (!before.count(path) && std::find(added.begin(), added.end(), path) == added.end())
            ADD_FAILURE() << path << " appeared";
}

QStringList FaultTest::clickJournal(const char* control)
{
    journal.clear();
    clickControl(control);
    return journal.events;
}

QStringList FaultTest::strokeJournal(int x1, int y1, int x2, int y2)
{
    journal.clear();
    stroke(x1, y1, x2, y2);
    return journal.events;
}

bool FaultTest::isClickAndErrorAbout(const QStringList& events, const QString& path)
{
    // The count is checked first, so both indexes exist.
    return events.size() == 2 && events[0] == QLatin1String("click") && events[1].startsWith(QLatin1String("error:")) &&
           events[1].contains(path);
}

void FaultTest::expectStrokeStoppedBySnapshot()
{
    journal.clear();
    stroke(10, 40, 150, 40);
    // Fatal, because the next check reads the first event.
    ASSERT_EQ(journal.events.size(), 1) << journal.events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(journal.events[0].startsWith("error:") && journal.events[0].contains("bases/Temp.bmp"))
        << journal.events[0].toStdString();
}

} // namespace fig::faults
