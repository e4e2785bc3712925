/*
 * Checks the program's two windows against fixed expectations: places, texts, fonts, stacking,
 * focus order and titles. Two tables of ControlRow describe the controls of Form1 and Form2;
 * checkControls walks a table, finds each control by its object name and compares it, reading its
 * caption through textOf. The Layout tests work on the windows of the UiTest fixture, except one
 * that builds a second main window to see it before activation, and the title test needs no
 * window. Object names tie the tables to the widgets, so renaming a control means changing its row
 * too.
 */
#include "UiFixture.h"

#include "../../src/toolkit/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace fig::test {
namespace {

// One expected control. The geometry is x, y, width and height relative to the direct parent, not
// to the window: Label3 at 8,8 in Panel4, which is at 216,8 in Panel2, which is at 8,272 in Form1,
// shows up at 232,288 in the window. Moving a panel therefore changes its own row and leaves its
// children's rows alone.
struct ControlRow {
    const char* name;
    const char* parent;
    QRect geometry;
    const char* text;  // nullptr: the control shows no text
};

// Every control of the main window, where it sits and what it says.
const ControlRow kMainWindow[] = {
    {"Shape1", "Form1", {8, 40, 217, 217}, nullptr},
    {"Image1", "Form1", {16, 48, 200, 200}, nullptr},
    {"Shape2", "Form1", {216, 48, 9, 209}, nullptr},
    {"Shape3", "Form1", {8, 48, 9, 209}, nullptr},
    {"Shape4", "Form1", {8, 40, 217, 9}, nullptr},
    {"Shape5", "Form1", {8, 248, 217, 9}, nullptr},
    {"Label1", "Form1", {10, 16, 213, 21}, "DIBUJA EL EJERCICIO"},
    {"RadioGroup1", "Form1", {240, 32, 209, 193}, "Posiciones base"},
    {"RadioButton1", "Form1", {248, 64, 193, 17}, "Posición De pie vista Frontal "},
    {"RadioButton2", "Form1", {248, 88, 193, 17}, "Posición De pie vista Lateral"},
    {"RadioButton3", "Form1", {248, 112, 185, 17}, "Tendido Supino"},
    {"RadioButton4", "Form1", {248, 136, 113, 17}, "Tendido Prono"},
    {"RadioButton8", "Form1", {248, 160, 193, 17}, "Equilibrio Invertido Frontal"},
    {"RadioButton9", "Form1", {248, 184, 177, 17}, "Equilibrio Invertido Lateral"},
    {"RadioGroup2", "Form1", {456, 32, 169, 193}, "Acción Botón Derecha"},
    {"RadioButton5", "Form1", {472, 64, 113, 17}, "Crear Cabeza"},
    {"RadioButton6", "Form1", {472, 88, 113, 17}, "Balon Basket"},
    {"RadioButton7", "Form1", {472, 112, 113, 17}, "Balón Voley"},
    {"RadioButton10", "Form1", {472, 200, 113, 17}, "Goma de borrar"},
    {"Panel1", "Form1", {456, 272, 169, 105}, nullptr},
    {"Button1", "Form1", {472, 288, 65, 25}, "Guardar"},
    {"Button2", "Form1", {544, 288, 65, 25}, "Abrir"},
    {"Edit1", "Form1", {480, 336, 121, 21}, "Nombre"},
    {"Panel2", "Form1", {8, 272, 441, 177}, nullptr},
    {"Label2", "Panel2", {16, 0, 53, 16}, "Edición"},
    {"Button3", "Panel2", {6, 17, 67, 25}, "Borrar"},
    {"Button4", "Panel2", {76, 17, 133, 25}, "Deshacer ultimo cambio"},
    {"Panel4", "Panel2", {216, 8, 105, 161}, nullptr},
    {"Label3", "Panel4", {8, 8, 83, 13}, "Tipos de línea"},
    {"Image2", "Panel4", {8, 32, 73, 17}, nullptr},
    {"Image3", "Panel4", {8, 48, 73, 17}, nullptr},
    {"Image4", "Panel4", {8, 64, 73, 17}, nullptr},
    {"Image5", "Panel4", {8, 80, 73, 25}, nullptr},
    {"Image6", "Panel4", {8, 104, 73, 25}, nullptr},
    {"Image7", "Panel4", {8, 128, 73, 25}, nullptr},
    {"Shape6", "Panel4", {84, 36, 9, 9}, nullptr},
    {"Shape7", "Panel4", {84, 52, 9, 9}, nullptr},
    {"Shape8", "Panel4", {84, 68, 9, 9}, nullptr},
    {"Shape9", "Panel4", {84, 88, 9, 9}, nullptr},
    {"Shape10", "Panel4", {84, 112, 9, 9}, nullptr},
    {"Shape11", "Panel4", {84, 136, 9, 9}, nullptr},
    {"Panel5", "Panel2", {8, 48, 201, 121}, nullptr},
    {"Labelnegro", "Panel5", {8, 24, 47, 20}, "Negro "},
    {"Labelrojo", "Panel5", {16, 96, 33, 20}, "Rojo"},
    {"Labelazul", "Panel5", {40, 56, 31, 20}, "Azul"},
    {"Labelverde", "Panel5", {96, 41, 43, 20}, "Verde"},
    {"Labelamarillo", "Panel5", {128, 97, 56, 20}, "Amarillo"},
    {"Label4", "Panel5", {7, 6, 94, 13}, "Colores de línea"},
    {"Shape12", "Panel5", {72, 80, 49, 33}, nullptr},
    {"Panel6", "Panel2", {328, 8, 105, 161}, nullptr},
    {"BitBtn1", "Panel6", {5, 48, 97, 25}, "NATACION"},
    {"BitBtn2", "Panel6", {5, 8, 97, 25}, "SUELO NORMAL"},
    {"BitBtn3", "Panel6", {5, 88, 97, 25}, "SUELO HIERBA"},
    {"BitBtn6", "Panel6", {5, 128, 97, 25}, "SUELO ASFALTO"},
    {"Panel3", "Form1", {456, 384, 169, 65}, nullptr},
    {"Button5", "Panel3", {8, 24, 65, 25}, "Ayuda"},
    {"Button6", "Panel3", {80, 24, 65, 25}, "Salir"},
    {"Edit2", "Form1", {240, 232, 385, 21}, nullptr},
};

// The help window's controls, with its texts exactly as written, spaces and quotes included.
const ControlRow kHelpWindow[] = {
    {"Image1", "Form2", {464, 24, 141, 331}, nullptr},
    {"Shape1", "Form2", {456, 16, 153, 9}, nullptr},
    {"Shape2", "Form2", {456, 352, 153, 9}, nullptr},
    {"Shape3", "Form2", {456, 24, 9, 329}, nullptr},
    {"Shape4", "Form2", {606, 16, 9, 345}, nullptr},
    {"Bevel1", "Form2", {8, 16, 433, 321}, nullptr},
    {"Bevel2", "Form2", {8, 360, 433, 89}, nullptr},
    {"Label2", "Form2", {32, 20, 70, 24}, "AYUDA"},
    {"Label3", "Form2", {32, 365, 71, 24}, "ABOUT"},
    {"Label4", "Form2", {30, 48, 303, 13}, "PASO 1:  Selecciona la posición base que necesites."},
    {"Label5", "Form2", {30, 72, 400, 13}, "PASO 2:  Pica y arrastra para dibujar las extremidades o el movimiento"},
    {"Label6", "Form2", {30, 96, 406, 13}, "PASO 3:  Si has terminado pon un nombre al dibujo y pica en \"guardar\""},
    {"Label7", "Form2", {30, 120, 343, 13}, "PASO 4: Tus dibujos se guardarán en el directorio \"Dibujos\""},
    {"Label8", "Form2", {30, 144, 345, 13}, "PASO 5: Para abrir un dibujo pon el nombre y pica en \"abrir\""},
    {"Label9", "Form2", {30, 200, 387, 13}, "NOTA 1 : En la casilla blanca del medio te explica en todo momento"},
    {"Label10", "Form2", {88, 216, 200, 13}, "el paso que estás llevando a cabo."},
    {"Label11", "Form2", {30, 240, 371, 13}, "NOTA 2: En el cuadro \"Edición\" podrás modificar algunas de las "},
    {"Label12", "Form2", {88, 256, 163, 13}, "opciones del lápiz de dibujo."},
    {"Label13", "Form2", {30, 280, 390, 13}, "NOTA 3: En el menú \"Acción botón derecha\" defines lo que dibujas "},
    {"Label14", "Form2", {88, 296, 158, 13}, "con el botón de la derecha."},
    {"Label15", "Form2", {32, 392, 109, 13}, "FIGURETAS 1.0.  "},
    {"Button1", "Form2", {496, 400, 75, 25}, "Volver"},
};

// Gets the visible text by trying one widget class after another, because Qt has no text accessor
// common to them all. The casts match subclasses too, so the toolkit's own controls are read
// through the Qt class they derive from.
QString textOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    // A widget of no class above gives an empty string, so a row that expects a caption on it
    // fails instead of being skipped.
    return QString();
}

// Compares the rows one by one. A wrong place or text is recorded and the walk goes on, so one run
// lists all such differences; a control that is not found ends the walk.
void checkControls(QWidget* window, const ControlRow* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ControlRow& row = rows[i];
        SCOPED_TRACE(row.name);
        // findChild searches the whole tree below the window, so controls nested in panels are
        // found from the top.
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(row.name));
        // ASSERT returns from this helper only: the remaining rows are not checked, but the
        // calling test continues. It also keeps the null pointer from being used below, and it
        // requires the helper to return void.
        ASSERT_NE(w, nullptr);
        // Needed because the search above ignores nesting: a control moved to another panel could
        // keep the same relative geometry and still sit elsewhere in the window.
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));
        if (qobject_cast<QLabel*>(w)) {
            // Labels grow to the right when their text needs it, and never shrink.
            EXPECT_EQ(w->pos(), row.geometry.topLeft());
            EXPECT_EQ(w->height(), row.geometry.height());
            EXPECT_GE(w->width(), row.geometry.width());
        } else {
            EXPECT_EQ(w->geometry(), row.geometry);
        }
        // Rows without a text are checked for parent and geometry only. Edit2 is one of them, as
        // its text changes while the program is used.
        if (row.text) {
            // Captions hold accented letters, so they are read as UTF-8, while object names are
            // plain ASCII. The comparison is exact: "Negro " must keep its trailing space.
            EXPECT_EQ(textOf(w), QString::fromUtf8(row.text));
        }
    }
}

// Adds nothing to UiTest; it gives these tests their suite name.
class Layout : public UiTest {};

TEST_F(Layout, MainWindowControlsSitWhereTheyBelongWithTheirTexts)
{
    // The count is passed along because an array becomes a bare pointer in the call and loses its
    // length.
    checkControls(Form1, kMainWindow, std::size(kMainWindow));
}

TEST_F(Layout, HelpWindowControlsAndTextsAreExact)
{
    checkControls(Form2, kHelpWindow, std::size(kHelpWindow));
    // The leading spaces belong to the title and are compared as well.
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("       AYUDA DE \"FIGURETAS\""));
    EXPECT_EQ(Form2->size(), QSize(632, 453));
    EXPECT_FALSE(Form2->Image1->picture().isNull());
    // The same 141 by 331 as Image1's box in kHelpWindow, so a new picture of another size needs
    // both places changed.
    EXPECT_EQ(Form2->Image1->picture().size(), QSize(141, 331));
}

TEST_F(Layout, MainWindowIsAFixedDialogWithItsCaption)
{
    // The caption is pushed to the right by 75 spaces, built here by count so that the number can
    // be read.
    EXPECT_EQ(Form1->windowTitle(), QString(75, QLatin1Char(' ')) + QStringLiteral("FIGURETAS 1.0."));
    EXPECT_EQ(Form1->size(), QSize(632, 453));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
    const Qt::WindowFlags flags = Form1->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Form1->windowIcon().isNull());
}

TEST_F(Layout, FontsHaveTheirPixelSizesAndStyles)
{
    // Expected font of one control, named by its object name.
    struct Row {
        const char* name;
        int pixels;
        bool bold;
    };
    const Row rows[] = {{"Label1", 19, true},       {"RadioGroup1", 13, true}, {"RadioGroup2", 13, true},
                        {"RadioButton1", 11, true}, {"RadioButton10", 11, true}, {"Label2", 13, true},
                        {"Label3", 11, true},       {"Labelnegro", 16, false},  {"Labelamarillo", 16, false},
                        {"Edit2", 11, true},        {"Button1", 11, false},     {"Edit1", 11, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QFont f = control(row.name)->font();
        // pixelSize is -1 for a font set in points, so this also checks that the size was given in
        // pixels and does not depend on the screen's resolution.
        EXPECT_EQ(f.pixelSize(), row.pixels);
        EXPECT_EQ(f.bold(), row.bold);
    }
}

TEST_F(Layout, StatusLineIsReadOnlyMaroonAndStartsEmptyBeforeActivation)
{
    // The constructor takes a function that makes a sound player from a string. This one ignores
    // the string and returns a player that does nothing, so the window needs no sound. The window
    // is never shown, so the checks below see what construction alone has set.
    TForm1 fresh([](const std::string&) -> std::unique_ptr<SoundPlayer> {
        struct Silent : SoundPlayer {
            void play() override {}
        };
        return std::make_unique<Silent>();
    });
    EXPECT_EQ(fresh.Edit2->text(), QString());
    EXPECT_TRUE(fresh.Edit2->isReadOnly());
    EXPECT_EQ(fresh.Edit2->palette().color(QPalette::Text), QColor(0x80, 0, 0));
    EXPECT_EQ(fresh.Edit2->palette().color(QPalette::Base), QColor(Qt::white));
    // No colour label is bold until the first colour choice or pen reset.
    for (const char* name : {"Labelnegro", "Labelrojo", "Labelazul", "Labelverde", "Labelamarillo"})
        EXPECT_FALSE(fresh.findChild<toolkit::ClickLabel*>(QString::fromLatin1(name))->isBold()) << name;
    // All six line type indicators are grey, so no line type is marked yet; a chosen one would be
    // clSkyBlue.
    for (const char* name : {"Shape6", "Shape7", "Shape8", "Shape9", "Shape10", "Shape11"})
        EXPECT_EQ(fresh.findChild<toolkit::Shape*>(QString::fromLatin1(name))->brushColor(), clGray) << name;
}

// The drawing Image1 starts at window position 16,48, so a drawing pixel is at its own coordinates
// plus 16,48. Shape3 covers columns 8 to 16 and Shape4 rows 40 to 48, so each overlaps the drawing
// by one pixel and hides column 0 or row 0. Shape2 starts at column 216 and Shape5 at row 248,
// just past the drawing's last pixel at 215,247, and hide nothing.
TEST_F(Layout, FrameBarsCoverTheDrawingsFirstColumnAndRow)
{
    const struct {
        QPoint windowPos;
        const char* topmost;
    } rows[] = {
        {{16, 48}, "Shape4"},   // drawing 0,0: the top bar lies over the left bar
        {{16, 100}, "Shape3"},  // column 0
        {{100, 48}, "Shape4"},  // row 0
        {{17, 49}, "Image1"},   // drawing 1,1: the first pixel that reacts
        {{215, 247}, "Image1"}, // drawing 199,199
        {{216, 100}, "Shape2"}, // just right of the drawing
        {{100, 248}, "Shape5"}, // just below it
    };
    for (const auto& row : rows) {
        // childAt gives the topmost child at a point, so the result depends on the stacking order
        // as well as on the geometry. Several controls overlap at 16,48, and raising another one
        // there would fail this row.
        QWidget* w = Form1->childAt(row.windowPos);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(row.topmost)) << row.windowPos.x() << "," << row.windowPos.y();
    }
}

// Both captioned frames draw their top edge on window row 51, 19 rows below their top,
// whatever row the style's release would take from the caption font: along the whole
// straight part the edge is one colour, darker than the rows just above and below it.
TEST_F(Layout, CaptionedFramesDrawTheirTopEdgeOnRow51)
{
    constexpr int kEdgeRow = 51;
    // Columns left out at each end, where the frame's corners bend away from the straight edge.
    constexpr int kCorner = 6;
    const QImage window = Form1->grab().toImage();
    for (const char* name : {"RadioGroup1", "RadioGroup2"}) {
        const QRect frame = control(name)->geometry();
        // The first straight column sets the colour that the rest must match. For RadioGroup1, at
        // 240 and 209 wide, the columns run from 246 to 442.
        const QRgb edge = window.pixel(frame.left() + kCorner, kEdgeRow);
        // Stays at -1 while the edge is whole. The loop ends at the first bad column, so a failure
        // prints where the edge breaks.
        int firstBrokenColumn = -1;
        for (int x = frame.left() + kCorner; x <= frame.right() - kCorner && firstBrokenColumn < 0; ++x)
            if (window.pixel(x, kEdgeRow) != edge || qGray(edge) >= qGray(window.pixel(x, kEdgeRow - 1))
                || qGray(edge) >= qGray(window.pixel(x, kEdgeRow + 1)))
                firstBrokenColumn = x;
        EXPECT_EQ(firstBrokenColumn, -1) << name;
    }
}

TEST_F(Layout, FocusStartsOnGuardarAndTabVisitsTheStopsInOrder)
{
    // Button1 is the starting point for the Tab list below; with another control focused first,
    // every later name would be off.
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
    // The order does not follow the layout: BitBtn1 comes before BitBtn2, which sits above it.
    // RadioButton5 stands for all the options, since only the selected one takes focus, and the
    // read-only Edit2 is a stop too. The list ends on Button1, which shows that Tab wraps around
    // after thirteen presses.
    const char* expected[] = {"Button2", "Edit1",   "Button3",      "Button4", "BitBtn1", "BitBtn2",
                              "BitBtn3", "BitBtn6", "RadioButton5", "Button5", "Button6", "Edit2", "Button1"};
    for (const char* name : expected) {
        typeKey(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
}

// The folder part goes first, so the dot in "./FIGURETAS.exe" does not cut the name. Then the text
// from the first dot on is dropped, and what follows the first letter becomes lower case:
// "Mi.Programa" gives "Mi". The first letter keeps its case, so "xYZ" gives "xyz" and not "Xyz".
// An empty path gives an empty title.
TEST(ApplicationTitle, IsTheExecutableNameCutAtItsFirstDotWithOnlyItsFirstLetterKept)
{
    const struct {
        const char* path;
        const char* title;
    } rows[] = {
        {"FIGURETAS", "Figuretas"},
        {"/usr/local/bin/FIGURETAS", "Figuretas"},
        {"./FIGURETAS.exe", "Figuretas"},
        {"figuretas", "figuretas"},
        {"mi.programa.v2", "mi"},
        {"Mi.Programa", "Mi"},
        {"/opt/ABC/xYZ", "xyz"},
        {"Q", "Q"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolkit::Application::titleFromExecutable(QString::fromUtf8(row.path)), QString::fromUtf8(row.title))
            << row.path;
    EXPECT_EQ(toolkit::Application::title(), QStringLiteral("Figuretas"));
}

} // namespace
} // namespace fig::test

namespace fig::test {
namespace {

// Text cut off at a label's edge is text the user cannot read, also once a colour word is bold.
TEST_F(Layout, EveryLabelsTextFitsItsBox)
{
    // Bold text is wider, so each colour word is measured at its widest, though a colour choice
    // leaves only one of them bold.
    for (const char* colour : {"Labelnegro", "Labelrojo", "Labelazul", "Labelverde", "Labelamarillo"})
        Form1->findChild<toolkit::ClickLabel*>(QString::fromLatin1(colour))->setBold(true);
    // The casts give both pointers one type, without which the braced list could not be looped
    // over.
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // Spaces at the ends are left out because they show nothing: the two after "FIGURETAS
            // 1.0." may lie outside the box without harm.
            const int needed = label->fontMetrics().horizontalAdvance(label->text().trimmed());
            EXPECT_LE(needed, label->width()) << label->objectName().toStdString() << " in "
                                              << window->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace fig::test
