#include "Unit1.h"

#include "DrawingsFolder.h"
#include "Program.h"
#include "Unit2.h"

#include "../feedback/StatusTexts.h"
#include "../files/DrawingFiles.h"
#include "../files/DataPaths.h"
#include "../files/SpareCopies.h"
#include "../toolkit/Application.h"
#include "../toolkit/Theme.h"

#include <QCoreApplication>
#include <QIcon>

namespace fig {

bool Trazando = false;
TForm1* Form1 = nullptr;

using toolkit::Application;
using toolkit::ClickLabel;
using toolkit::Face;
using toolkit::MouseButton;
using toolkit::Shape;
using toolkit::windowFont;

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    // Enter, like Space, clicks the focused button.
    b->setAutoDefault(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect geometry, const char* text)
{
    // The text is set once the box has its window's font: given to the constructor, it would
    // be laid out first in the application's default face, loading that face and its fallbacks
    // for nothing.
    auto* e = new QLineEdit(parent);
    e->setText(QString::fromUtf8(text));
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    e->setFocusPolicy(Qt::StrongFocus);
    return e;
}

void withFont(QWidget* w, const QFont& f) { w->setFont(f); }

void withTextColour(QWidget* w, Color c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toolkit::toQColor(c));
    pal.setColor(QPalette::Text, toolkit::toQColor(c));
    w->setPalette(pal);
}

} // namespace

TForm1::TForm1(const SoundPlayerFactory& openSound) : toolkit::Form("Form1", 632, 453)
{
    setWindowTitle(QString(75, QLatin1Char(' ')) + QStringLiteral("FIGURETAS 1.0."));
    setWindowIcon(toolkit::programIcon());
    setFont(windowFont(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toolkit::toQColor(toolkit::clBtnFace));
    pal.setColor(QPalette::WindowText, toolkit::toQColor(toolkit::clWindowText));
    setPalette(pal);

    buildLayout();
    bindHandlers();
    setTabOrderChain();
    Button1->setFocus();

    // The sounds are opened last: when one cannot be opened the window is not created.
    MediaPlayer1 = openSound(paths::kClickSound);
    MediaPlayer2 = openSound(paths::kStrokeSound);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    using Kind = Shape::Kind;

    // Windowless controls of the window first, a later one above an earlier one; the black
    // bars lie over the white square and over the drawing's column 0 and row 0.
    Shape1 = new Shape(this, "Shape1", {8, 40, 217, 217});
    Image1 = new toolkit::DrawingImage(this, "Image1", {16, 48, 200, 200});
    Image1->setAccessibleName(QStringLiteral("Área de dibujo"));
    Shape2 = new Shape(this, "Shape2", {216, 48, 9, 209}, Kind::Rectangle, clBlack);
    Shape3 = new Shape(this, "Shape3", {8, 48, 9, 209}, Kind::Rectangle, clBlack);
    Shape4 = new Shape(this, "Shape4", {8, 40, 217, 9}, Kind::Rectangle, clBlack);
    Shape5 = new Shape(this, "Shape5", {8, 248, 217, 9}, Kind::Rectangle, clBlack);
    // A screen reader names every part it meets; the frame's parts are read as the frame.
    for (Shape* bar : {Shape1, Shape2, Shape3, Shape4, Shape5})
        bar->setAccessibleName(QStringLiteral("Marco del dibujo"));
    Label1 = new ClickLabel(this, "Label1", {10, 16, 213, 21}, "DIBUJA EL EJERCICIO");
    withFont(Label1, windowFont(19, true, Face::Serif));

    // Frames and panels lie behind the options, buttons and text boxes placed over them.
    RadioGroup1 = new toolkit::GroupFrame(this, "RadioGroup1", {240, 32, 209, 193}, "Posiciones base");
    RadioGroup1->setBackground(toolkit::clMenu);
    withFont(RadioGroup1, windowFont(13, true));
    withTextColour(RadioGroup1, clBlack);
    RadioGroup2 = new toolkit::GroupFrame(this, "RadioGroup2", {456, 32, 169, 193}, "Acción Botón Derecha");
    withFont(RadioGroup2, windowFont(13, true));
    Panel1 = new toolkit::Panel(this, "Panel1", {456, 272, 169, 105});
    Panel2 = new toolkit::Panel(this, "Panel2", {8, 272, 441, 177});
    Panel3 = new toolkit::Panel(this, "Panel3", {456, 384, 169, 65});
    Panel1->setAccessibleName(QStringLiteral("Guardar y abrir"));
    Panel2->setAccessibleName(QStringLiteral("Edición"));
    Panel3->setAccessibleName(QStringLiteral("Ayuda y salida"));

    auto option = [this](const char* name, QRect g, const char* text) {
        auto* o = new toolkit::Option(this, name, g, text);
        withFont(o, windowFont(11, true));
        return o;
    };
    RadioButton1 = option("RadioButton1", {248, 64, 193, 17}, "Posición De pie vista Frontal ");
    RadioButton2 = option("RadioButton2", {248, 88, 193, 17}, "Posición De pie vista Lateral");
    RadioButton3 = option("RadioButton3", {248, 112, 185, 17}, "Tendido Supino");
    RadioButton4 = option("RadioButton4", {248, 136, 113, 17}, "Tendido Prono");
    RadioButton8 = option("RadioButton8", {248, 160, 193, 17}, "Equilibrio Invertido Frontal");
    RadioButton9 = option("RadioButton9", {248, 184, 177, 17}, "Equilibrio Invertido Lateral");
    RadioButton5 = option("RadioButton5", {472, 64, 113, 17}, "Crear Cabeza");
    RadioButton6 = option("RadioButton6", {472, 88, 113, 17}, "Balon Basket");
    RadioButton7 = option("RadioButton7", {472, 112, 113, 17}, "Balón Voley");
    RadioButton10 = option("RadioButton10", {472, 200, 113, 17}, "Goma de borrar");
    RadioButton5->setChecked(true);
    for (toolkit::Option* o : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6,
                               RadioButton7, RadioButton8, RadioButton9, RadioButton10})
        group_.add(o);

    Button1 = makeButton(this, "Button1", {472, 288, 65, 25}, "Guardar");
    Button2 = makeButton(this, "Button2", {544, 288, 65, 25}, "Abrir");
    Edit1 = makeEdit(this, "Edit1", {480, 336, 121, 21}, "Nombre");
    Edit1->setAccessibleName(QStringLiteral("Nombre del dibujo"));

    // The editing panel.
    Label2 = new ClickLabel(Panel2, "Label2", {16, 0, 53, 16}, "Edición");
    withFont(Label2, windowFont(13, true));
    Button3 = makeButton(Panel2, "Button3", {6, 17, 67, 25}, "Borrar");
    Button4 = makeButton(Panel2, "Button4", {76, 17, 133, 25}, "Deshacer ultimo cambio");
    Panel4 = new toolkit::Panel(Panel2, "Panel4", {216, 8, 105, 161});
    Panel5 = new toolkit::Panel(Panel2, "Panel5", {8, 48, 201, 121});
    Panel6 = new toolkit::Panel(Panel2, "Panel6", {328, 8, 105, 161});
    Panel4->setAccessibleName(QStringLiteral("Tipos de línea"));
    Panel5->setAccessibleName(QStringLiteral("Colores de línea"));
    Panel6->setAccessibleName(QStringLiteral("Suelos"));

    Label3 = new ClickLabel(Panel4, "Label3", {8, 8, 83, 13}, "Tipos de línea");
    withFont(Label3, windowFont(11, true));
    auto swatch = [this](const char* name, QRect g, const char* resource, const char* accessible) {
        auto* i = new toolkit::Image(Panel4, name, g, QString::fromLatin1(resource), true);
        i->setAccessibleName(QString::fromUtf8(accessible));
        return i;
    };
    Image2 = swatch("Image2", {8, 32, 73, 17}, ":/swatches/normal.gif", "Línea normal");
    Image3 = swatch("Image3", {8, 48, 73, 17}, ":/swatches/gorda.gif", "Línea gorda");
    Image4 = swatch("Image4", {8, 64, 73, 17}, ":/swatches/gordisima.gif", "Línea gordísima");
    Image5 = swatch("Image5", {8, 80, 73, 25}, ":/swatches/punteada.gif", "Línea punteada");
    Image6 = swatch("Image6", {8, 104, 73, 25}, ":/swatches/puntos.gif", "Línea de puntos");
    Image7 = swatch("Image7", {8, 128, 73, 25}, ":/swatches/blanca.gif", "Línea blanca");
    auto indicator = [this](const char* name, int y, Kind kind, const char* accessible) {
        auto* s = new Shape(Panel4, name, {84, y, 9, 9}, kind, clGray);
        s->setAccessibleName(QString::fromUtf8(accessible));
        return s;
    };
    Shape6 = indicator("Shape6", 36, Kind::RoundSquare, "Indicador de línea normal");
    Shape7 = indicator("Shape7", 52, Kind::RoundRect, "Indicador de línea gorda");
    Shape8 = indicator("Shape8", 68, Kind::RoundSquare, "Indicador de línea gordísima");
    Shape9 = indicator("Shape9", 88, Kind::RoundSquare, "Indicador de línea punteada");
    Shape10 = indicator("Shape10", 112, Kind::RoundSquare, "Indicador de línea de puntos");
    Shape11 = indicator("Shape11", 136, Kind::RoundSquare, "Indicador de línea blanca");
    lineIndicators_ = {Shape6, Shape7, Shape8, Shape9, Shape10, Shape11};

    auto colourLabel = [this](const char* name, QRect g, const char* text, Color textColour) {
        auto* l = new ClickLabel(Panel5, name, g, text);
        withFont(l, windowFont(16));
        withTextColour(l, textColour);
        return l;
    };
    Labelnegro = colourLabel("Labelnegro", {8, 24, 47, 20}, "Negro ", toolkit::clWindowText);
    Labelrojo = colourLabel("Labelrojo", {16, 96, 33, 20}, "Rojo", clRed);
    Labelazul = colourLabel("Labelazul", {40, 56, 31, 20}, "Azul", clNavy);
    Labelverde = colourLabel("Labelverde", {96, 41, 43, 20}, "Verde", clGreen);
    Labelamarillo = colourLabel("Labelamarillo", {128, 97, 56, 20}, "Amarillo", clYellow);
    colourLabels_ = {Labelnegro, Labelrojo, Labelazul, Labelverde, Labelamarillo};
    Label4 = new ClickLabel(Panel5, "Label4", {7, 6, 94, 13}, "Colores de línea");
    withFont(Label4, windowFont(11, true));
    Shape12 = new Shape(Panel5, "Shape12", {72, 80, 49, 33}, Kind::Ellipse, clBlack);
    Shape12->setAccessibleName(QStringLiteral("Color elegido"));

    BitBtn1 = makeButton(Panel6, "BitBtn1", {5, 48, 97, 25}, "NATACION");
    BitBtn2 = makeButton(Panel6, "BitBtn2", {5, 8, 97, 25}, "SUELO NORMAL");
    BitBtn3 = makeButton(Panel6, "BitBtn3", {5, 88, 97, 25}, "SUELO HIERBA");
    BitBtn6 = makeButton(Panel6, "BitBtn6", {5, 128, 97, 25}, "SUELO ASFALTO");

    Button5 = makeButton(Panel3, "Button5", {8, 24, 65, 25}, "Ayuda");
    Button6 = makeButton(Panel3, "Button6", {80, 24, 65, 25}, "Salir");

    // The status line: read-only but selectable, maroon bold on an ordinary white box.
    Edit2 = makeEdit(this, "Edit2", {240, 232, 385, 21}, "");
    Edit2->setReadOnly(true);
    Edit2->setAccessibleName(QStringLiteral("Línea de estado"));
    withFont(Edit2, windowFont(11, true));
    QPalette statusPal = Edit2->palette();
    statusPal.setColor(QPalette::Base, Qt::white);
    statusPal.setColor(QPalette::Text, toolkit::toQColor(clMaroon));
    Edit2->setPalette(statusPal);
    status_ = StatusLine(Edit2);

    // The windowless controls of the window lie below every control with a window of its own.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Shape5, Shape4, Shape3, Shape2, Image1, Shape1})
        w->lower();
}

void TForm1::bindHandlers()
{
    Image1->onMouseDown = [this](MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
    Image1->onMouseUp = [this](MouseButton b, int x, int y) { Image1MouseUp(b, x, y); };
    Image1->onClick = [this] { Image1Click(); };
    Label1->onClick = [this] { Label1Click(); };

    RadioButton1->onClick = [this] { RadioButton1Click(); };
    RadioButton2->onClick = [this] { RadioButton2Click(); };
    RadioButton3->onClick = [this] { RadioButton3Click(); };
    RadioButton4->onClick = [this] { RadioButton4Click(); };
    RadioButton5->onClick = [this] { RadioButton5Click(); };
    RadioButton6->onClick = [this] { RadioButton6Click(); };
    RadioButton7->onClick = [this] { RadioButton7Click(); };
    RadioButton8->onClick = [this] { RadioButton8Click(); };
    RadioButton9->onClick = [this] { RadioButton9Click(); };
    RadioButton10->onClick = [this] { RadioButton10Click(); };

    auto bind = [](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, b, [handler] { Application::dispatch(handler); });
    };
    bind(Button1, [this] { Button1Click(); });
    bind(Button2, [this] { Button2Click(); });
    bind(Button3, [this] { Button3Click(); });
    bind(Button4, [this] { Button4Click(); });
    bind(Button5, [this] { Button5Click(); });
    bind(Button6, [this] { Button6Click(); });
    bind(BitBtn1, [this] { BitBtn1Click(); });
    bind(BitBtn2, [this] { BitBtn2Click(); });
    bind(BitBtn3, [this] { BitBtn3Click(); });
    bind(BitBtn6, [this] { BitBtn6Click(); });

    Labelnegro->onClick = [this] { LabelnegroClick(); };
    Labelrojo->onClick = [this] { LabelrojoClick(); };
    Labelazul->onClick = [this] { LabelazulClick(); };
    Labelverde->onClick = [this] { LabelverdeClick(); };
    Labelamarillo->onClick = [this] { LabelamarilloClick(); };
    Image2->onClick = [this] { Image2Click(); };
    Image3->onClick = [this] { Image3Click(); };
    Image4->onClick = [this] { Image4Click(); };
    Image5->onClick = [this] { Image5Click(); };
    Image6->onClick = [this] { Image6Click(); };
    Image7->onClick = [this] { Image7Click(); };
}

void TForm1::setTabOrderChain()
{
    // The window's focus order; only the selected option and the buttons and text boxes
    // among these are focus stops.
    const std::initializer_list<QWidget*> chain{
        RadioButton1, RadioButton2, RadioButton3, Button1, Button2, Edit1, Button3, Button4, BitBtn1, BitBtn2,
        BitBtn3, BitBtn6, RadioButton4, RadioButton5, RadioButton6, RadioButton7, RadioButton8, RadioButton9,
        Button5, Button6, Edit2, RadioButton10};
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// Shared sequences.

void TForm1::paintLineIndicators(Shape* chosen)
{
    for (Shape* s : lineIndicators_)
        s->setBrushColor(s == chosen ? clSkyBlue : clGray);
}

void TForm1::boldColourLabel(ClickLabel* chosen)
{
    for (ClickLabel* l : colourLabels_)
        l->setBold(l == chosen);
}

void TForm1::penReset()
{
    Surface& canvas = Image1->canvas();
    canvas.setPenStyle(PenStyle::psSolid);
    canvas.setPenColor(clBlack);
    canvas.setPenWidth(1);
    boldColourLabel(Labelnegro);
    Shape12->setBrushColor(clBlack);
    paintLineIndicators(Shape6);
}

std::string TForm1::drawingPath() const
{
    // The name goes into the file name exactly as typed. The file layer takes names as UTF-8
    // on every system: Debian's file names are UTF-8 bytes (Qt 6's encoding of file names
    // there), and on Windows it makes its wide calls from UTF-8; Windows' own 8-bit encoding,
    // the ANSI code page, would turn an "ñ" into another letter or into "?".
    const QByteArray encoded = (Edit1->text() + QString::fromLatin1(paths::kDrawingExtension)).toUtf8();
    return drawingsFolderPrefix() + std::string(encoded.constData(), std::size_t(encoded.size()));
}

// Window handlers.

void TForm1::FormActivate()
{
    setStatus(status::kIniciando);
    Shape6->setBrushColor(clSkyBlue);
    Shape12->setBrushColor(clBlack);
}

void TForm1::FormKeyPress(QChar key)
{
    if (key == QLatin1Char('j'))
        Application::showMessage(QString::fromUtf8(messages::kCredito));
}

void TForm1::FormClose()
{
    // The main window: closing it ends the program, with no question.
    QCoreApplication::exit(0);
}

// The drawing area.

void TForm1::stamp(Color brush, bool eraser, int x, int y)
{
    Surface& canvas = Image1->canvas();
    canvas.setPenWidth(1);
    Trazando = false;
    if (eraser) {
        canvas.setPenColor(clWhite);
        Shape12->setBrushColor(clWhite);
    }
    canvas.setBrushColor(brush);
    // The stamp box starts at the press point; it is not centred on the pointer.
    canvas.ellipse(x, y, x + 25, y + 26);
}

void TForm1::Image1MouseDown(MouseButton button, int x, int y)
{
    switch (button) {
    case MouseButton::mbRight:
        if (RadioButton10->isChecked())
            stamp(clWhite, true, x, y);
        else if (RadioButton7->isChecked())
            stamp(clSilver, false, x, y);
        else if (RadioButton5->isChecked())
            stamp(clWhite, false, x, y);
        else if (RadioButton6->isChecked())
            stamp(clRed, false, x, y);
        break;
    case MouseButton::mbLeft:
        Trazando = true;
        Image1->canvas().moveTo(x, y);
        break;
    case MouseButton::mbMiddle:
        break;
    }
}

void TForm1::Image1Click()
{
    // Taken at every stroke, so it is not flushed to the disk the way a saved drawing is.
    saveDrawing(Image1->canvas(), paths::kUndoSnapshot, Durability::Scratch);
}

void TForm1::Image1MouseUp(MouseButton, int x, int y)
{
    if (Trazando)
        Image1->canvas().lineTo(x, y);
    setStatus(status::kPintado);
    MediaPlayer2->play();
}

void TForm1::Label1Click() { setStatus(status::kPicandoAhi); }

// Base positions.

void TForm1::loadBase(const char* path, const char* status)
{
    playClick();
    group_.select(RadioButton5);
    Image1->replaceSurface(loadDrawing(path));
    setStatus(status);
}

void TForm1::RadioButton1Click() { loadBase(paths::kBaseFrontal, status::kBaseFrontal); }
void TForm1::RadioButton2Click() { loadBase(paths::kBaseLateral, status::kBaseLateral); }
void TForm1::RadioButton3Click() { loadBase(paths::kBaseSupino, status::kBaseSupino); }
void TForm1::RadioButton4Click() { loadBase(paths::kBaseProno, status::kBaseProno); }
void TForm1::RadioButton8Click() { loadBase(paths::kBaseEquiFrontal, status::kBaseEquiFrontal); }
void TForm1::RadioButton9Click() { loadBase(paths::kBaseEquiLateral, status::kBaseEquiLateral); }

// Right-button actions.

void TForm1::RadioButton5Click()
{
    penReset();
    playClick();
    setStatus(status::kCabezas);
}

void TForm1::RadioButton6Click()
{
    penReset();
    playClick();
    setStatus(status::kBasket);
}

void TForm1::RadioButton7Click()
{
    penReset();
    playClick();
    setStatus(status::kVoley);
}

void TForm1::RadioButton10Click()
{
    paintLineIndicators(Shape11);
    Surface& canvas = Image1->canvas();
    canvas.setPenStyle(PenStyle::psSolid);
    canvas.setPenColor(clWhite);
    canvas.setPenWidth(1);
    Shape12->setBrushColor(clWhite);
    playClick();
    setStatus(status::kGoma);
}

// Save, open, clear, undo.

void TForm1::Button1Click()
{
    playClick();
    try {
        saveDrawing(Image1->canvas(), drawingPath());
    } catch (...) {
        // A save that wrote back what an earlier, cut-short save left and then failed says so
        // too, before the error box.
        showPutBackNotices(takePutBackNotices());
        throw;
    }
    setStatus(status::kGuardado);
    Application::showMessage(QString::fromUtf8(messages::kGuardadoPrefix) + Edit1->text());
    // After the confirmation, so that the status and the box come as they always do; the
    // message names the drawing and says what was put back before this save.
    showPutBackNotices(takePutBackNotices());
}

void TForm1::Button2Click()
{
    // The only handler that catches its own failures: whatever goes wrong, the drawing and
    // the status line stay as they were and the user is told the name has no drawing.
    try {
        playClick();
        Surface opened = loadDrawing(drawingPath());
        Image1->replaceSurface(std::move(opened));
        status_.set(QString::fromUtf8(status::kAbiertoPrefix) + Edit1->text());
    } catch (...) {
        Application::showMessage(QString::fromUtf8(messages::kNombreInexistente));
    }
}

void TForm1::Button3Click()
{
    playClick();
    group_.select(RadioButton5);
    Image1->replaceSurface(loadDrawing(paths::kBlank));
    setStatus(status::kBorrado);
}

void TForm1::Button4Click()
{
    playClick();
    Image1->replaceSurface(loadDrawing(paths::kUndoSnapshot));
    setStatus(status::kDeshecho);
}

// Help and exit.

void TForm1::Button5Click()
{
    playClick();
    Application::showForm(Form2);
    hide();
}

void TForm1::Button6Click()
{
    playClick();
    // The event loop ends after this event; nothing is asked and nothing is saved.
    QCoreApplication::exit(0);
}

// Ground and water.

void TForm1::fillGround(Color colour, int bandTop, const char* status)
{
    playClick();
    setStatus(status);
    Surface& canvas = Image1->canvas();
    canvas.setBrushColor(colour);
    // Fixed coordinates: on a drawing larger than 200 x 200 the band stops short of its edge.
    canvas.fillRect(0, bandTop, 200, 200);
}

void TForm1::BitBtn1Click() { fillGround(clSkyBlue, 130, status::kAgua); }
void TForm1::BitBtn2Click() { fillGround(clOlive, 187, status::kSueloNormal); }
void TForm1::BitBtn3Click() { fillGround(clMoneyGreen, 187, status::kHierba); }
void TForm1::BitBtn6Click() { fillGround(clGray, 187, status::kAsfalto); }

// Colours.

void TForm1::chooseColour(ClickLabel* label, Color colour, const char* status)
{
    playClick();
    Shape11->setBrushColor(clGray);
    setStatus(status);
    Image1->canvas().setPenColor(colour);
    Shape12->setBrushColor(colour);
    boldColourLabel(label);
}

void TForm1::LabelnegroClick() { chooseColour(Labelnegro, clBlack, status::kNegro); }
void TForm1::LabelrojoClick() { chooseColour(Labelrojo, clRed, status::kRojo); }
// "Azul" is written in navy but chooses blue.
void TForm1::LabelazulClick() { chooseColour(Labelazul, clBlue, status::kAzul); }
void TForm1::LabelverdeClick() { chooseColour(Labelverde, clGreen, status::kVerde); }
void TForm1::LabelamarilloClick() { chooseColour(Labelamarillo, clYellow, status::kAmarillo); }

// Line types.

void TForm1::chooseLineType(Shape* indicator, PenStyle style, int width, bool whiteBrush, const char* status)
{
    Surface& canvas = Image1->canvas();
    // Only a white pen goes back to black; any other colour stays.
    if (canvas.penColor() == clWhite) {
        canvas.setPenColor(clBlack);
        Shape12->setBrushColor(clBlack);
    }
    paintLineIndicators(indicator);
    group_.deselect(RadioButton10);
    if (whiteBrush)
        canvas.setBrushColor(clWhite);
    canvas.setPenWidth(width);
    canvas.setPenStyle(style);
    playClick();
    setStatus(status);
}

void TForm1::Image2Click() { chooseLineType(Shape6, PenStyle::psSolid, 1, false, status::kLineaNormal); }
void TForm1::Image3Click() { chooseLineType(Shape7, PenStyle::psSolid, 2, false, status::kLineaGorda); }
void TForm1::Image4Click() { chooseLineType(Shape8, PenStyle::psSolid, 3, false, status::kLineaGordisima); }
void TForm1::Image5Click() { chooseLineType(Shape9, PenStyle::psDash, 1, true, status::kLineaPunteada); }
void TForm1::Image6Click() { chooseLineType(Shape10, PenStyle::psDot, 1, true, status::kLineaPuntos); }

void TForm1::Image7Click()
{
    paintLineIndicators(Shape11);
    Surface& canvas = Image1->canvas();
    canvas.setPenStyle(PenStyle::psSolid);
    canvas.setPenColor(clWhite);
    Shape12->setBrushColor(clWhite);
    canvas.setPenWidth(2);
    playClick();
    setStatus(status::kLineaBlanca);
}

} // namespace fig
