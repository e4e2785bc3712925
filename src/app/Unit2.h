#pragma once

#include "../toolkit/ClickLabel.h"
#include "../toolkit/Containers.h"
#include "../toolkit/Form.h"
#include "../toolkit/Image.h"
#include "../toolkit/Shape.h"

#include <QPushButton>

namespace fig {

// The help window: a page of instructions, an about box, a framed picture and "Volver".
class TForm2 : public toolkit::Form {
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;

    void Button1Click();
    void FormClose() override;
    void FormKeyPress(QChar key) override;

    toolkit::Image* Image1;
    toolkit::Shape *Shape1, *Shape2, *Shape3, *Shape4;
    toolkit::Bevel *Bevel1, *Bevel2;
    toolkit::ClickLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10,
        *Label11, *Label12, *Label13, *Label14, *Label15, *Label16, *Label17;
    QPushButton* Button1;
};

extern TForm2* Form2;

} // namespace fig
