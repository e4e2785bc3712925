#pragma once

#include "../feedback/SoundPlayer.h"
#include "../feedback/StatusLine.h"
#include "../toolkit/ClickLabel.h"
#include "../toolkit/Containers.h"
#include "../toolkit/DrawingImage.h"
#include "../toolkit/Form.h"
#include "../toolkit/Image.h"
#include "../toolkit/OptionGroup.h"
#include "../toolkit/Shape.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <memory>

namespace fig {

// Whether a release paints a segment: set by a left press, cleared by a stamp, and nothing
// else changes it. It belongs to the main window's module, not to the window.
extern bool Trazando;

// The main window: the drawing area with its frame, the two option frames, the name field
// with "Guardar" and "Abrir", the editing panel, help and exit, and the status line.
class TForm1 : public toolkit::Form {
    Q_OBJECT
public:
    // Creating the window opens both sounds; a sound that cannot be opened fails it.
    explicit TForm1(const SoundPlayerFactory& openSound);
    ~TForm1() override;

    void playClick() { MediaPlayer1->play(); }
    StatusLine& statusLine() { return status_; }
    toolkit::OptionGroup& optionGroup() { return group_; }

    // Window handlers.
    void FormActivate() override;
    void FormKeyPress(QChar key) override;
    void FormClose() override;

    // The drawing area.
    void Image1MouseDown(toolkit::MouseButton button, int x, int y);
    void Image1Click();
    void Image1MouseUp(toolkit::MouseButton button, int x, int y);
    void Label1Click();

    // Options.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();

    // Buttons.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn6Click();

    // Colours and line types.
    void LabelnegroClick();
    void LabelrojoClick();
    void LabelazulClick();
    void LabelverdeClick();
    void LabelamarilloClick();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();

    // The controls, by the names the handlers use.
    toolkit::Shape* Shape1;
    toolkit::DrawingImage* Image1;
    toolkit::Shape *Shape2, *Shape3, *Shape4, *Shape5;
    toolkit::ClickLabel* Label1;
    toolkit::GroupFrame *RadioGroup1, *RadioGroup2;
    toolkit::Option *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6,
        *RadioButton7, *RadioButton8, *RadioButton9, *RadioButton10;
    toolkit::Panel* Panel1;
    QPushButton *Button1, *Button2;
    QLineEdit* Edit1;
    toolkit::Panel* Panel2;
    toolkit::ClickLabel* Label2;
    QPushButton *Button3, *Button4;
    toolkit::Panel* Panel4;
    toolkit::ClickLabel* Label3;
    toolkit::Image *Image2, *Image3, *Image4, *Image5, *Image6, *Image7;
    toolkit::Shape *Shape6, *Shape7, *Shape8, *Shape9, *Shape10, *Shape11;
    toolkit::Panel* Panel5;
    toolkit::ClickLabel *Labelnegro, *Labelrojo, *Labelazul, *Labelverde, *Labelamarillo, *Label4;
    toolkit::Shape* Shape12;
    toolkit::Panel* Panel6;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn6;
    toolkit::Panel* Panel3;
    QPushButton *Button5, *Button6;
    QLineEdit* Edit2;
    std::unique_ptr<SoundPlayer> MediaPlayer1;
    std::unique_ptr<SoundPlayer> MediaPlayer2;

private:
    void buildLayout();
    void bindHandlers();
    void setTabOrderChain();

    // Sequences several handlers share.
    void setStatus(const char* text) { status_.set(text); }
    void penReset();
    void paintLineIndicators(toolkit::Shape* chosen);
    void boldColourLabel(toolkit::ClickLabel* chosen);
    void chooseColour(toolkit::ClickLabel* label, Color colour, const char* status);
    void chooseLineType(toolkit::Shape* indicator, PenStyle style, int width, bool whiteBrush, const char* status);
    void loadBase(const char* path, const char* status);
    void fillGround(Color colour, int bandTop, const char* status);
    void stamp(Color brush, bool eraser, int x, int y);
    std::string drawingPath() const;

    StatusLine status_;
    toolkit::OptionGroup group_;
    std::array<toolkit::Shape*, 6> lineIndicators_{};
    std::array<toolkit::ClickLabel*, 5> colourLabels_{};
};

extern TForm1* Form1;

} // namespace fig
