/*
 * Plays random events on the real windows and checks after each one that windows, drawing, status
 * line, journal and files agree with a model kept alongside. step clears the journal, draws an
 * event and performs it; while it is performed, the handlers connected by watchWindows check what
 * each button did and update the expected size. Each handler takes its own part of the journal, so
 * checkAfterEvent can treat the rest as explained by no button. The first failure is kept and
 * stops the run. After an event that ends the program, startAgain must build new windows before
 * the next step.
 */
#include "SoakRun.h"

#include "WindowInvariants.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/files/BitmapDecoder.h"
#include "../../src/files/DrawingFiles.h"
#include "../../src/files/DataPaths.h"
#include "../../src/toolkit/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWindow>

#include <sstream>

namespace fig::soak {
namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The program's two sounds, heard by the journal as the window tests hear them.
class JournalPlayer final : public SoundPlayer {
public:
    // Holds a reference, so the journal must outlive the window that owns this player.
    JournalPlayer(test::Journal& journal, QString name) : journal_(journal), name_(std::move(name)) {}
    void play() override { journal_.events << name_; }

private:
    test::Journal& journal_;
    QString name_;
};

// {"click", "stroke"} becomes "[click | stroke]" and an empty list "[]".
std::string show(const QStringList& list)
{
    std::string out = "[";
    for (const QString& s : list)
        out += (out.size() > 1 ? " | " : "") + s.toStdString();
    return out + "]";
}

// Tells whether an event may have written the undo snapshot. Strokes and control clicks always use
// the left button. For the others the kind is tested as well as the button, because keys, names
// and close boxes carry the default left button without releasing anything.
bool isLeftRelease(const SoakEvent& e)
{
    using Kind = SoakEvent::Kind;
    if (e.kind == Kind::Stroke || e.kind == Kind::ClickControl)
        return true;
    return e.button == Qt::LeftButton && (e.kind == Kind::Click || e.kind == Kind::DoubleClick || e.kind == Kind::Release);
}

} // namespace

SoakRun::SoakRun(test::Journal& journal, const std::string& root, std::uint64_t seed)
    : journal_(journal), root_(root), seed_(seed), random_(seed), drawings_(root), snapshot_(root + "/" + paths::kUndoSnapshot)
{
    drawings_.prepare();
    basesEntries_ = entriesOf(root_ + "/bases");
    // The snapshot comes and goes during a run, so it is left out of the fixed list;
    // checkAfterEvent adds it whenever the file exists.
    basesEntries_.erase("Temp.bmp");
    for (const char* p : {paths::kBaseFrontal, paths::kBaseLateral, paths::kBaseSupino, paths::kBaseProno,
                          paths::kBaseEquiFrontal, paths::kBaseEquiLateral, paths::kBlank})
        pictures_.emplace(p, loadDrawing(root_ + "/" + p));
    // Takes the first look, so that a snapshot already on disk is not blamed on the first event.
    snapshot_.changedSinceLastLook();
}

SoakRun::~SoakRun() = default;

void SoakRun::fail(const std::string& what)
{
    // Only the first failure is kept, since later ones may merely follow from it.
    if (failed())
        return;
    std::ostringstream s;
    s << "SOAK_SEED=" << seed_ << ", event " << index_ << ": " << what << "\n  this event's journal: "
      << show(journal_.events) << "\n  last events, oldest first:";
    for (const std::string& r : recent_)
        s << "\n    " << r;
    // Events count from 0, so a failure at event 41 needs 42 events to come up again.
    s << "\n  repeat with SOAK_SEED=" << seed_ << " SOAK_EVENTS=" << index_ + 1;
    failure_ = s.str();
}

int SoakRun::actionsSeen(const char* kind) const
{
    // Looked up with find, so that asking for an action never seen adds no entry.
    const auto it = actionCounts_.find(kind);
    return it == actionCounts_.end() ? 0 : it->second;
}

// Qt calls slots in the order they were connected, and these handlers judge work the button has
// already done. So this must run after the form has connected its own slots, and again for each
// new Form1, as the connections go with the old one.
void SoakRun::watchWindows()
{
    TForm1* w = Form1;
    connect(w->Button1, &QPushButton::clicked, this, [this] { onGuardar(); });
    connect(w->Button2, &QPushButton::clicked, this, [this] { onAbrir(); });
    connect(w->Button3, &QPushButton::clicked, this, [this] { onBorrar(); });
    connect(w->Button4, &QPushButton::clicked, this, [this] { onDeshacer(); });
    connect(w->Button6, &QPushButton::clicked, this, [this] {
        ++actionCounts_["Salir"];
        endAsked_ = true;
        // There is no result to compare here; the entries so far are only taken out of the way of
        // checkAfterEvent.
        sliceSinceLastAction();
    });
    const struct {
        toolkit::Option* option;
        const char* path;
        const char* text;
    } bases[] = {
        {w->RadioButton1, paths::kBaseFrontal, expected::status::kBaseFrontal},
        {w->RadioButton2, paths::kBaseLateral, expected::status::kBaseLateral},
        {w->RadioButton3, paths::kBaseSupino, expected::status::kBaseSupino},
        {w->RadioButton4, paths::kBaseProno, expected::status::kBaseProno},
        {w->RadioButton8, paths::kBaseEquiFrontal, expected::status::kBaseEquiFrontal},
        {w->RadioButton9, paths::kBaseEquiLateral, expected::status::kBaseEquiLateral},
    };
    // The two pointers are copied into the handler, because the table is gone once this function
    // returns.
    for (const auto& b : bases)
        connect(b.option, &QAbstractButton::clicked, this, [this, path = b.path, text = b.text] { onBase(path, text); });
    w->installEventFilter(this);
}

bool SoakRun::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Form1 && event->type() == QEvent::Close) {
        ++actionCounts_["main close box"];
        endAsked_ = true;
    }
    // False lets the event go on to the window, so watching does not keep it from closing.
    return false;
}

QWidget* SoakRun::shownForm() const
{
    // Anything but a visible Form1 counts as the help window, even if neither is shown;
    // checkAfterEvent is what finds that state.
    return Form1->isVisible() ? static_cast<QWidget*>(Form1) : static_cast<QWidget*>(Form2);
}

ShownWindow SoakRun::describeShown() const
{
    QWidget* form = shownForm();
    ShownWindow shown;
    shown.isMain = form == Form1;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Nameless widgets could not be found again by name, and names starting with "qt_" are
        // those Qt gives to its own inner widgets.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            shown.controls << name;
    }
    // Keeps a plain pointer to the form, so it may be used only until startAgain deletes the
    // windows. mapTo turns the position of a nested control into window coordinates.
    // QRect::right() is the last pixel inside: a control at 10 and 5 wide gives 10 to 14.
    shown.pointInside = [form](const QString& name, SoakRandom& random) {
        auto* w = form->findChild<QWidget*>(name);
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        return QPoint(random.between(r.left(), r.right()), random.between(r.top(), r.bottom()));
    };
    return shown;
}

// Hands out each journal entry once. With "click" and "status:a" logged and the mark at 0, it
// returns both and moves the mark to 2; a second button in the same event then sees only what came
// after.
QStringList SoakRun::sliceSinceLastAction()
{
    const QStringList slice = journal_.events.mid(journalMark_);
    journalMark_ = int(journal_.events.size());
    return slice;
}

bool SoakRun::step(int index)
{
    index_ = index;
    // startAgain clears this flag, so finding it still set means that the event before asked for
    // the end and the loop went on.
    if (endAsked_) {
        fail("a \"Salir\" or the main window's close box did not end the event loop");
        return false;
    }
    journal_.clear();
    journalMark_ = 0;
    guardarInEvent_ = false;
    // Kept from before the event, since the button handlers change the expected size while it is
    // performed, and a snapshot is measured against the drawing as it was.
    widthBefore_ = expectedWidth_;
    heightBefore_ = expectedHeight_;
    statusBefore_ = Form1->Edit2->text();

    const SoakEvent e = nextEvent(random_, describeShown());
    // Noted before it is performed, so that the failing event is itself the last line of the
    // report, and the window named is the one it was aimed at. The report keeps the last 25.
    recent_.push_back(std::to_string(index) + ": " + e.describe() + (Form1->isVisible() ? "" : " [help window]"));
    if (recent_.size() > 25)
        recent_.pop_front();
    try {
        perform(e);
        if (!failed())
            checkAfterEvent(e);
    } catch (const std::exception& ex) {
        fail(std::string("the test itself failed: ") + ex.what());
    }
    return !failed();
}

void SoakRun::perform(const SoakEvent& e)
{
    using Kind = SoakEvent::Kind;
    QWidget* form = shownForm();
    // Events go to the window rather than to a widget, so Qt itself decides which control lies
    // under the point.
    QWindow* window = form->windowHandle();
    switch (e.kind) {
    case Kind::Press: QTest::mousePress(window, e.button, {}, e.at); break;
    case Kind::Release: QTest::mouseRelease(window, e.button, {}, e.at); break;
    case Kind::Click: QTest::mouseClick(window, e.button, {}, e.at); break;
    case Kind::DoubleClick: QTest::mouseDClick(window, e.button, {}, e.at); break;
    case Kind::Stroke:
        QTest::mousePress(window, Qt::LeftButton, {}, e.at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, e.to);
        break;
    case Kind::ClickControl: {
        auto* w = form->findChild<QWidget*>(e.text);
        QTest::mouseClick(window, Qt::LeftButton, {}, w->mapTo(form, w->rect().center()));
        break;
    }
    case Kind::Key:
        // The text is passed along with the key, as "j" and "J" share one key code.
        QTest::sendKeyEvent(QTest::Press, window, e.key, e.text, {});
        QTest::sendKeyEvent(QTest::Release, window, e.key, e.text, {});
        break;
    case Kind::SetName:
        // The generator asks for it only while the main window, where the name box is, is shown.
        Form1->Edit1->setText(e.text);
        break;
    case Kind::CloseBox:
        // Through the window system, as the close box in the frame would.
        window->close();
        break;
    }
    // Lets queued work finish, so that the checks see the settled state.
    QApplication::processEvents();
}

void SoakRun::expectCanvas(const Surface& expected, const std::string& what)
{
    const Surface& c = Form1->Image1->canvas();
    // Sizes first: the loop below reads both surfaces at the same points, which needs them to be
    // equally large.
    if (c.width() != expected.width() || c.height() != expected.height()) {
        fail("the drawing is " + std::to_string(c.width()) + " x " + std::to_string(c.height()) + " but " + what +
             " is " + std::to_string(expected.width()) + " x " + std::to_string(expected.height()));
        return;
    }
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) != expected.pixel(x, y)) {
                fail("the drawing differs from " + what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                // One differing pixel is enough; going on would only repeat the failure.
                return;
            }
}

void SoakRun::onGuardar()
{
    ++actionCounts_["Guardar"];
    guardarInEvent_ = true;
    const QString name = Form1->Edit1->text();
    // The extension is always added, so "x.bmp" is looked for as "x.bmp.bmp" and an empty name as
    // ".bmp".
    const std::string path = std::string(paths::kDrawingsFolder) + QFile::encodeName(name).toStdString() + ".bmp";
    const QStringList slice = sliceSinceLastAction();
    const std::size_t slash = path.rfind('/');
    const DrawingsOnDisk::Entry* entry = drawings_.find(path);
    // A save is expected to work if the folder is there, the last part of the path has at most 255
    // encoded bytes, not characters, and no folder bears that name. "falta/dos" fails on the first
    // condition, as its subfolder does not exist.
    const bool canSave = drawings_.folderExists(path.substr(0, slash)) && path.size() - slash - 1 <= 255 &&
                         !(entry && entry->folder);
    if (canSave) {
        const QStringList wanted{"click", "status:" + q(expected::status::kGuardado),
                                 "message:" + q(expected::box::kGuardadoPrefix) + name};
        if (slice != wanted)
            return fail("\"Guardar\" of \"" + name.toStdString() + "\" gave " + show(slice));
        const Surface& c = Form1->Image1->canvas();
        // The model must learn of the file now, or firstDifference would report it as a change
        // nobody made. The file is then read back, which shows that what reached the disk is the
        // drawing on screen.
        drawings_.remember(path, c.width(), c.height());
        expectCanvas(loadDrawing(drawings_.absolute(path)), "the file just saved, " + path);
        return;
    }
    // For a refused save only the kind of box and the path in it are checked; the rest of the
    // wording is left open.
    if (slice.size() != 2 || slice[0] != "click" || !slice[1].startsWith("error:") ||
        !slice[1].contains(QString::fromStdString(path)))
        fail("\"Guardar\" of \"" + name.toStdString() + "\", which cannot be saved, gave " + show(slice));
}

void SoakRun::onAbrir()
{
    ++actionCounts_["Abrir"];
    const QString name = Form1->Edit1->text();
    const std::string path = std::string(paths::kDrawingsFolder) + QFile::encodeName(name).toStdString() + ".bmp";
    const QStringList slice = sliceSinceLastAction();
    const DrawingsOnDisk::Entry* entry = drawings_.find(path);
    // A missing file, a folder and a file that is no drawing all take the other way, and all must
    // give the same message.
    if (entry && !entry->folder && entry->opens) {
        ++actionCounts_["Abrir that opened"];
        const QString text = q(expected::status::kAbiertoPrefix) + name;
        if (slice != QStringList({"click", "status:" + text}))
            return fail("\"Abrir\" of \"" + name.toStdString() + "\" gave " + show(slice));
        // This text contains the typed name and so need not be in the catalogue; checkAfterEvent
        // accepts it because it is noted here.
        openedTexts_ << text;
        expectedWidth_ = entry->width;
        expectedHeight_ = entry->height;
        // Decoded from the bytes the model remembers, not from the disk, so a file altered by the
        // opening itself cannot pass as correct.
        const std::vector<std::uint8_t> bytes(entry->bytes.begin(), entry->bytes.end());
        expectCanvas(decodeBitmap(bytes), "the file opened, " + path);
        return;
    }
    if (slice != QStringList({"click", "message:" + q(expected::box::kNombreInexistente)}))
        fail("\"Abrir\" of \"" + name.toStdString() + "\", which has no drawing, gave " + show(slice));
}

void SoakRun::onBorrar()
{
    ++actionCounts_["Borrar"];
    const QStringList slice = sliceSinceLastAction();
    const QString done = "status:" + q(expected::status::kBorrado);
    // Both journals are accepted because the option selected before the event is not recorded. The
    // longer one has a second click and the kCabezas status ahead of the final text. Either way
    // RadioButton5 must end up checked.
    if (slice != QStringList({"click", done}) &&
        slice != QStringList({"click", "click", "status:" + q(expected::status::kCabezas), done}))
        return fail("\"Borrar\" gave " + show(slice));
    expectedWidth_ = expectedHeight_ = 200;
    expectCanvas(pictures_.at(paths::kBlank), "the blank");
    if (!Form1->RadioButton5->isChecked())
        fail("\"Borrar\" left \"Crear Cabeza\" unselected");
}

void SoakRun::onDeshacer()
{
    ++actionCounts_["Deshacer"];
    const QStringList slice = sliceSinceLastAction();
    // Whether the snapshot file exists decides which outcome is right: the drawing takes on its
    // pixels and size, or an error box names its path.
    if (stampOf(snapshot_.path())) {
        if (slice != QStringList({"click", "status:" + q(expected::status::kDeshecho)}))
            return fail("\"Deshacer\" gave " + show(slice));
        const Surface snapshot = loadDrawing(snapshot_.path());
        expectedWidth_ = snapshot.width();
        expectedHeight_ = snapshot.height();
        expectCanvas(snapshot, "the snapshot");
        return;
    }
    if (slice.size() != 2 || slice[0] != "click" || !slice[1].startsWith("error:") ||
        !slice[1].contains(q(paths::kUndoSnapshot)))
        fail("\"Deshacer\" with no snapshot yet gave " + show(slice));
}

void SoakRun::onBase(const char* path, const char* statusText)
{
    ++actionCounts_["base"];
    const QStringList slice = sliceSinceLastAction();
    const QString done = "status:" + q(statusText);
    if (slice != QStringList({"click", done}) &&
        slice != QStringList({"click", "click", "status:" + q(expected::status::kCabezas), done}))
        return fail(std::string("the base ") + path + " gave " + show(slice));
    expectedWidth_ = expectedHeight_ = 200;
    // Pictures are found by path, and at() throws for one that is absent, so a base added in
    // watchWindows must also be loaded in the constructor.
    expectCanvas(pictures_.at(path), path);
    if (!Form1->RadioButton5->isChecked())
        fail(std::string("the base ") + path + " left \"Crear Cabeza\" unselected");
}

void SoakRun::checkAfterEvent(const SoakEvent& e)
{
    if (failed())
        return;
    if (::testing::Test::HasFailure())
        return fail("a check of the window test fixture failed (see above)");
    // The main window's close box hides it as the program ends; otherwise one window is shown.
    if (!endAsked_ && Form1->isVisible() == Form2->isVisible())
        return fail(std::string("the main window is ") + (Form1->isVisible() ? "shown" : "hidden") +
                    " and so is the help window");
    if (const std::string problem = optionProblem(*Form1); !problem.empty())
        return fail(problem);

    // Whatever no button action explains may only be sounds, status texts and the credit box.
    for (const QString& entry : sliceSinceLastAction()) {
        if (entry.startsWith("error:"))
            return fail("an error box no failed action explains: " + entry.toStdString());
        if (entry.startsWith("message:") && entry != "message:" + q(expected::box::kCredito))
            return fail("a message box no action explains: " + entry.toStdString());
    }

    // Filtered from the whole journal of the event, including the entries the handlers took,
    // because the line must show the last setting whoever made it.
    const QStringList statuses = journal_.filtered("status:");
    for (const QString& s : statuses) {
        // Drops the 7 characters of "status:".
        const QString text = s.mid(7);
        if (!isCatalogueText(text) && !openedTexts_.contains(text))
            return fail("the status line was given a text of no catalogue: \"" + text.toStdString() + "\"");
    }
    const QString shownText = Form1->Edit2->text();
    if (statuses.isEmpty() && shownText != statusBefore_)
        return fail("the status line changed to \"" + shownText.toStdString() + "\" with no status setting");
    if (!statuses.isEmpty() && shownText != statuses.last().mid(7))
        return fail("the status line shows \"" + shownText.toStdString() + "\", not its last setting");

    const Surface& c = Form1->Image1->canvas();
    if (c.width() != expectedWidth_ || c.height() != expectedHeight_)
        return fail("the drawing is " + std::to_string(c.width()) + " x " + std::to_string(c.height()) + ", not " +
                    std::to_string(expectedWidth_) + " x " + std::to_string(expectedHeight_));

    // Asking also moves the point of comparison, so each write is judged once, against the event
    // that caused it. Skipping the question for an event would charge its write to a later one.
    if (snapshot_.changedSinceLastLook()) {
        if (!snapshot_.exists())
            return fail("the snapshot has gone");
        if (!isLeftRelease(e))
            return fail("the snapshot was written by an event with no left release");
        const Surface s = loadDrawing(snapshot_.path());
        // An event that replaces the drawing has already changed expectedWidth_ and
        // expectedHeight_ by now, hence the sizes saved by step.
        if (s.width() != widthBefore_ || s.height() != heightBefore_)
            return fail("the snapshot is " + std::to_string(s.width()) + " x " + std::to_string(s.height()) +
                        " but the drawing was " + std::to_string(widthBefore_) + " x " + std::to_string(heightBefore_));
        ++actionCounts_["snapshot"];
    }

    // The argument is true after a save and at events 0, 250, 500 and so on.
    if (const std::string d = drawings_.firstDifference(guardarInEvent_ || index_ % 250 == 0); !d.empty())
        return fail(d);
    std::set<std::string> bases = basesEntries_;
    if (snapshot_.exists())
        bases.insert("Temp.bmp");
    // Whole sets are compared, so a missing base fails just as an extra file does.
    if (entriesOf(root_ + "/bases") != bases)
        return fail("the bases folder holds something else than the data and the snapshot");
}

// Stands in for a new start of the program within the same process. The files stay as they are, so
// a snapshot from before can still be undone to, and the model of the drawings carries on.
void SoakRun::startAgain()
{
    ++restarts_;
    endAsked_ = false;
    delete Form2;
    delete Form1;
    toolkit::Application::resetFocusedForm();
    // A global outlives the deleted windows, so it has to be reset by hand.
    Trazando = false;
    Form1 = new TForm1([this](const std::string& path) -> std::unique_ptr<SoundPlayer> {
        // The handlers compare these very words: a sound whose path contains "CLICK" is logged as
        // "click", the other as "stroke".
        const bool click = path.find("CLICK") != std::string::npos;
        return std::make_unique<JournalPlayer>(journal_, click ? QStringLiteral("click") : QStringLiteral("stroke"));
    });
    Form2 = new TForm2();
    // Must be set before the window is shown, because the starting text is expected in the
    // journal. The clearing below drops whatever was logged while the windows were being built.
    Form1->statusLine().setObserver([this](const QString& t) { journal_.events << QStringLiteral("status:") + t; });
    Form1->move(0, 0);
    Form2->move(0, 0);
    journal_.clear();
    toolkit::Application::showForm(Form1);
    if (!QTest::qWaitForWindowExposed(Form1))
        return fail("the main window did not appear after a new start");
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        return fail("the main window did not become the active one after a new start");
    QApplication::processEvents();
    // Connected only once the window is up; the old handlers went with the old Form1.
    watchWindows();

    expectedWidth_ = expectedHeight_ = 200;
    if (journal_.events != QStringList({"status:" + q(expected::status::kIniciando)}))
        return fail("a new start gave " + show(journal_.events));
    expectCanvas(Surface(), "a new drawing");
    // The snapshot of the earlier start may still be there, but starting must not write it.
    if (snapshot_.changedSinceLastLook())
        return fail("a new start changed the snapshot");
    if (const std::string d = drawings_.firstDifference(true); !d.empty())
        fail("after a new start: " + d);
}

void SoakRun::finalCheck()
{
    // The look made with true comes only now and then during the run, so one more covers the
    // events since the last. An earlier failure is not overwritten.
    if (const std::string d = drawings_.firstDifference(true); !d.empty())
        fail("at the end: " + d);
}

} // namespace fig::soak
