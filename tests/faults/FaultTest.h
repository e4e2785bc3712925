#pragma once

#include "ChildRole.h"

#include "../ui/UiFixture.h"

#include <map>
#include <ostream>
#include <string>

// Texts in failure messages as a person reads them, not as lists of characters.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& out, const QStringList& list)
{
    return out << list.join(QStringLiteral(" | ")).toStdString();
}

namespace fig::faults {

// The window test fixture, with what every fault test needs: the whole working folder as it is
// on disk, to show that a fault changed no earlier file, and the journal of one action.
class FaultTest : public test::UiTest {
protected:
    // Every file and folder below the working folder: relative path -> bytes ("/" for a folder).
    using FolderContents = std::map<std::string, std::string>;
    FolderContents everything() const;
    // Fails for each entry of `before` that is gone or holds other bytes, and for each new one
    // that is not in `added`.
    void expectUnchangedBut(const FolderContents& before, std::initializer_list<std::string> added = {}) const;

    // What the user saw and heard from one click on a control.
    QStringList clickJournal(const char* control);
    QStringList strokeJournal(int x1, int y1, int x2, int y2);
    // Whether `events` is exactly one click sound and one error box naming `path`.
    static bool isClickAndErrorAbout(const QStringList& events, const QString& path);
    // A left stroke whose undo snapshot cannot be written: one error box naming the snapshot,
    // and nothing else for the user to see or hear.
    void expectStrokeStoppedBySnapshot();

    std::string root() const { return work->path(QStringLiteral(".")).toStdString(); }
};

} // namespace fig::faults
