/*
 * Builds the help window in its constructor with fixed pixel geometry: a framed picture on the
 * right, and instructions and an about text inside two bevels on the left. Its handlers lead back
 * to the main window through the global Form1, which therefore has to be set before any of them
 * runs. The button hides this window instead of destroying it, so the same object can be shown
 * again.
 */
#include "Unit2.h"

#include "Unit1.h"

#include "../feedback/StatusTexts.h"
#include "../toolkit/Application.h"
#include "../toolkit/Theme.h"

#include <QIcon>

namespace fig {

// The constructor leaves this pointer alone, so whoever creates the window must store it here; the
// destructor resets it.
TForm2* Form2 = nullptr;

using toolkit::Application;
using toolkit::ClickLabel;
using toolkit::Shape;
using toolkit::windowFont;

TForm2::TForm2() : toolkit::Form("Form2", 632, 453)
{
    setWindowTitle(QStringLiteral("       AYUDA DE \"FIGURETAS\""));
    setWindowIcon(toolkit::programIcon());
    // Children without a font of their own inherit this one, as the button does; the labels get
    // theirs from the helper below.
    setFont(windowFont(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toolkit::toQColor(toolkit::clBtnFace));
    setPalette(pal);

    // The picture first, then the four bars over it: the left and top bars cover its first
    // column and row, the bottom bar its last three rows.
    Image1 = new toolkit::Image(this, "Image1", {464, 24, 141, 331}, QStringLiteral(":/help/ayuda.jpg"), false);
    Image1->setAccessibleName(QStringLiteral("Dibujo de figuras haciendo ejercicio"));
    Shape1 = new Shape(this, "Shape1", {456, 16, 153, 9}, Shape::Kind::Rectangle, clBlack);
    Shape2 = new Shape(this, "Shape2", {456, 352, 153, 9}, Shape::Kind::Rectangle, clBlack);
    Shape3 = new Shape(this, "Shape3", {456, 24, 9, 329}, Shape::Kind::Rectangle, clBlack);
    // The picture's last column is 464 + 141 - 1 = 604, so this bar covers none of it. Its rows
    // run from 16 to 360, closing the corners with the top and bottom bars.
    Shape4 = new Shape(this, "Shape4", {606, 16, 9, 345}, Shape::Kind::Rectangle, clBlack);
    Bevel1 = new toolkit::Bevel(this, "Bevel1", {8, 16, 433, 321});
    Bevel2 = new toolkit::Bevel(this, "Bevel2", {8, 360, 433, 89});
    // A screen reader names every part it meets: the bars as the picture's frame, the two
    // bevels by the headings they hold.
    for (Shape* bar : {Shape1, Shape2, Shape3, Shape4})
        bar->setAccessibleName(QStringLiteral("Marco del dibujo"));
    Bevel1->setAccessibleName(QStringLiteral("Ayuda"));
    Bevel2->setAccessibleName(QStringLiteral("Acerca de"));

    auto label = [this](const char* name, QRect g, const char* text, int pixels = 11) {
        auto* l = new ClickLabel(this, name, g, text);
        l->setFont(windowFont(pixels, true));
        return l;
    };
    Label1 = label("Label1", {480, 368, 105, 13}, "Equipo Figuretas");
    Label2 = label("Label2", {32, 20, 70, 24}, "AYUDA", 19);
    Label3 = label("Label3", {32, 365, 71, 24}, "ABOUT", 19);
    // Texts must stay inside the bevel, which ends before x = 8 + 433 = 441; this one, the widest,
    // reaches 30 + 406 = 436.
    Label4 = label("Label4", {30, 48, 303, 13}, "PASO 1:  Selecciona la posición base que necesites.");
    Label5 = label("Label5", {30, 72, 400, 13}, "PASO 2:  Pica y arrastra para dibujar las extremidades o el movimiento");
    Label6 = label("Label6", {30, 96, 406, 13}, "PASO 3:  Si has terminado pon un nombre al dibujo y pica en \"guardar\"");
    Label7 = label("Label7", {30, 120, 343, 13}, "PASO 4: Tus dibujos se guardarán en el directorio \"Dibujos\"");
    Label8 = label("Label8", {30, 144, 345, 13}, "PASO 5: Para abrir un dibujo pon el nombre y pica en \"abrir\"");
    Label9 = label("Label9", {30, 200, 387, 13}, "NOTA 1 : En la casilla blanca del medio te explica en todo momento");
    // Each note takes two labels: the second continues the sentence 16 pixels lower, indented to x
    // = 88.
    Label10 = label("Label10", {88, 216, 200, 13}, "el paso que estás llevando a cabo.");
    Label11 = label("Label11", {30, 240, 371, 13}, "NOTA 2: En el cuadro \"Edición\" podrás modificar algunas de las ");
    Label12 = label("Label12", {88, 256, 163, 13}, "opciones del lápiz de dibujo.");
    Label13 = label("Label13", {30, 280, 390, 13}, "NOTA 3: En el menú \"Acción botón derecha\" defines lo que dibujas ");
    Label14 = label("Label14", {88, 296, 158, 13}, "con el botón de la derecha.");
    Label15 = label("Label15", {32, 392, 109, 13}, "FIGURETAS 1.0.  ");
    Label16 = label("Label16", {32, 408, 402, 13}, "Página del programa: se instala con el programa, sin conexión a internet.");
    Label17 = label("Label17", {32, 430, 403, 13}, "Hecho para la clase de Educación Física. Sugerencias: al profesor.");

    // Each lower() puts its widget beneath all its siblings, so the last one named, the picture,
    // ends at the very bottom, with the bars, the bevels and then the labels above it.
    for (QWidget* w : std::initializer_list<QWidget*>{Bevel2, Bevel1, Shape4, Shape3, Shape2, Shape1, Image1})
        w->lower();

    Button1 = new QPushButton(QStringLiteral("Volver"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(496, 400, 75, 25);
    // With auto-default on, Return presses the button while it has the focus, as Space does.
    Button1->setAutoDefault(true);
    Button1->setFocusPolicy(Qt::StrongFocus);
    connect(Button1, &QPushButton::clicked, this, [this] { Application::dispatch([this] { Button1Click(); }); });
    Button1->setFocus();
}

TForm2::~TForm2()
{
    // Destroying an instance that Form2 does not point to must leave the pointer to the other one
    // intact.
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::Button1Click()
{
    Form1->playClick();
    // The main window is requested before this one hides. hide() sends no close event, so
    // FormClose does not run on this path.
    Application::showForm(Form1);
    hide();
}

void TForm2::FormClose()
{
    // No sound: the close box only brings the main window back; the help window then hides.
    Application::showForm(Form1);
}

void TForm2::FormKeyPress(QChar key)
{
    // The comparison is case-sensitive: a capital J does nothing.
    if (key == QLatin1Char('j'))
        Application::showMessage(QString::fromUtf8(messages::kCredito));
}

} // namespace fig
