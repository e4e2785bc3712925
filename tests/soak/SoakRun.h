#pragma once

#include "FilesOnDisk.h"
#include "SoakEvents.h"

#include "../../src/drawing/Surface.h"
#include "../ui/UiFixture.h"

#include <QObject>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fig::soak {

// A run of random events against both windows, checking after every event what a user would
// see and what the working folder holds. The windows live in the globals Form1 and Form2, as in
// the program; a "Salir" or the main window's close box ends a run of the program, and the
// next one starts afresh in the same folder, as when the user starts it again.
class SoakRun : public QObject {
public:
    SoakRun(test::Journal& journal, const std::string& root, std::uint64_t seed);
    ~SoakRun() override;

    // Connects the observers to windows the fixture built.
    void watchWindows();
    // Does one event and checks everything after it; false once a check has failed.
    bool step(int index);
    // After the event loop ended: whether the last event asked for that, and a new start.
    bool endWasAsked() const { return endAsked_; }
    void startAgain();
    // Every file compared byte for byte, at the end of the run.
    void finalCheck();

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    void fail(const std::string& what);

    int restarts() const { return restarts_; }
    int actionsSeen(const char* kind) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void perform(const SoakEvent& e);
    QWidget* shownForm() const;
    ShownWindow describeShown() const;
    QStringList sliceSinceLastAction();

    // Each checks one action of the program right after its handler ran.
    void onGuardar();
    void onAbrir();
    void onBorrar();
    void onDeshacer();
    void onBase(const char* path, const char* statusText);
    void checkAfterEvent(const SoakEvent& e);
    void expectCanvas(const Surface& expected, const std::string& what);

    test::Journal& journal_;
    std::string root_;
    std::uint64_t seed_;
    SoakRandom random_;
    DrawingsOnDisk drawings_;
    SnapshotOnDisk snapshot_;
    std::set<std::string> basesEntries_;
    std::map<std::string, Surface> pictures_;  // the base pictures and the blank, as installed

    int index_ = -1;
    std::deque<std::string> recent_;
    int journalMark_ = 0;
    int expectedWidth_ = 200, expectedHeight_ = 200;
    int widthBefore_ = 200, heightBefore_ = 200;
    QString statusBefore_;
    QStringList openedTexts_;  // "Abrir" texts the status line may go on showing
    bool guardarInEvent_ = false;
    bool endAsked_ = false;
    int restarts_ = 0;
    std::map<std::string, int> actionCounts_;
    std::string failure_;
};

} // namespace fig::soak
