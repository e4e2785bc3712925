/*
 * Checks how the colour labels, line swatches, right button options and floor buttons change the
 * pen, the brush and the marks that show the current choice. Each test clicks controls through the
 * UiTest fixture, then reads the canvas state, the indicator shapes and the journal of events, and
 * often draws a stroke to see the pixels that result. The choices share one pen and one brush, so
 * the order of clicks matters: several tests make the same choices in another order and expect
 * another outcome. The journal is cleared just before a click whose events are compared.
 */
#include "UiFixture.h"

#include "../texts/ExpectedTexts.h"

namespace fig::test {
namespace {

// Fixture that reads the marks of the current choice as plain values: the line type indicators as
// a list of colours, and the colour labels as a count of bold ones.
class Palette : public UiTest {
protected:
    // The list runs from Shape6 to Shape11, in the same order as the swatches Image2 to Image7, so
    // a position stands for a swatch: Image5 lights position 3, which is Shape9.
    std::vector<Color> indicators() const
    {
        std::vector<Color> out;
        for (const char* n : {"Shape6", "Shape7", "Shape8", "Shape9", "Shape10", "Shape11"})
            out.push_back(shape(n)->brushColor());
        return out;
    }
    // The expected result of indicators() with one indicator lit: sky(3) is six greys with sky
    // blue at position 3. A negative index means none is lit; any other must be below 6, the size
    // of the list.
    static std::vector<Color> sky(int index)
    {
        std::vector<Color> out(6, clGray);
        if (index >= 0)
            out[std::size_t(index)] = clSkyBlue;
        return out;
    }
    // A count of 1 together with a bold clicked label proves that the label chosen before lost its
    // bold.
    int boldLabels() const
    {
        int n = 0;
        for (const char* l : {"Labelnegro", "Labelrojo", "Labelazul", "Labelverde", "Labelamarillo"})
            n += bold(l);
        return n;
    }
};

TEST_F(Palette, EachColourLabelChoosesItsPenColourSwatchAndBoldLabel)
{
    const struct {
        const char* label;
        Color colour;
        const char* status;
    } rows[] = {
        {"Labelrojo", clRed, expected::status::kRojo},
        {"Labelazul", clBlue, expected::status::kAzul},
        {"Labelverde", clGreen, expected::status::kVerde},
        {"Labelamarillo", clYellow, expected::status::kAmarillo},
        {"Labelnegro", clBlack, expected::status::kNegro},
    };
    // Black comes last so that it has to replace yellow, and so that the stroke after the loop is
    // drawn in black.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        journal.clear();
        clickControl(row.label);
        // Comparing the whole list fixes the order, the click before the status text, and rules
        // out any further event.
        EXPECT_EQ(journal.events, QStringList({"click", "status:" + u(row.status)}));
        EXPECT_EQ(canvas().penColor(), row.colour);
        EXPECT_EQ(shape("Shape12")->brushColor(), row.colour);
        EXPECT_TRUE(bold(row.label));
        EXPECT_EQ(boldLabels(), 1);
        EXPECT_EQ(shape("Shape11")->brushColor(), clGray);
    }
    stroke(10, 10, 50, 10);
    EXPECT_EQ(pixel(20, 10), clBlack);
}

TEST_F(Palette, EachLineTypeSetsItsPenItsIndicatorAndItsText)
{
    const struct {
        const char* swatch;
        int indicator;
        PenStyle style;
        int width;
        const char* status;
    } rows[] = {
        {"Image3", 1, PenStyle::psSolid, 2, expected::status::kLineaGorda},
        {"Image4", 2, PenStyle::psSolid, 3, expected::status::kLineaGordisima},
        {"Image5", 3, PenStyle::psDash, 1, expected::status::kLineaPunteada},
        {"Image6", 4, PenStyle::psDot, 1, expected::status::kLineaPuntos},
        {"Image2", 0, PenStyle::psSolid, 1, expected::status::kLineaNormal},
    };
    // The order matters: Image5 follows Image4, so its width of 1 has to replace a width of 3, and
    // Image2 at the end has to undo the dots.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.swatch);
        journal.clear();
        clickControl(row.swatch);
        EXPECT_EQ(journal.events, QStringList({"click", "status:" + u(row.status)}));
        EXPECT_EQ(indicators(), sky(row.indicator));
        EXPECT_EQ(canvas().penStyle(), row.style);
        EXPECT_EQ(canvas().penWidth(), row.width);
        EXPECT_EQ(canvas().penColor(), clBlack);
    }
}

TEST_F(Palette, RedThenDashedDrawsRedDashesWithWhiteGaps)
{
    clickControl("BitBtn2");  // an olive brush first: the dashed choice brings white gaps back
    clickControl("Labelrojo");
    clickControl("Image5");
    stroke(10, 50, 190, 50);
    int red = 0, white = 0;
    // Columns 10 to 189 are 180 pixels; the stroke's end column 190 is left out.
    for (int x = 10; x < 190; ++x) {
        red += pixel(x, 50) == clRed;
        white += pixel(x, 50) == clWhite;
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
    // A total of 180 leaves no pixel of another colour, such as the olive of the first brush. Both
    // counts must also be above zero, since a solid red line would reach 180 too.
    EXPECT_EQ(red + white, 180);
    EXPECT_EQ(shape("Shape9")->brushColor(), clSkyBlue);
    EXPECT_TRUE(bold("Labelrojo"));
}

TEST_F(Palette, DashedThenAFloorMakesTheGapsOlive)
{
    clickControl("Image5");
    clickControl("BitBtn2");
    // Row 50 lies far above the floor, which starts at row 187, so olive found there can only come
    // from the gaps of the line.
    stroke(10, 50, 190, 50);
    int olive = 0;
    for (int x = 10; x < 190; ++x)
        olive += pixel(x, 50) == clOlive;
    EXPECT_GT(olive, 0);
}

TEST_F(Palette, WhiteLineThenGreenDrawsGreenTwoPixelsWideWithEveryIndicatorGrey)
{
    journal.clear();
    clickControl("Image7");
    EXPECT_EQ(journal.events, QStringList({"click", "status:BORRANDO CON LÍNEA BLANCA"}));
    EXPECT_EQ(indicators(), sky(5));
    EXPECT_EQ(shape("Shape12")->brushColor(), clWhite);
    EXPECT_EQ(canvas().penColor(), clWhite);
    clickControl("Labelverde");
    // Choosing a colour ends the white line, but the pen stays two pixels wide. Shape7, the mark
    // of the two pixel line Image3, is not lit for it.
    EXPECT_EQ(indicators(), sky(-1));
    stroke(10, 100, 100, 100);
    EXPECT_EQ(canvas().penWidth(), 2);
    int greenRows = 0;
    // Counts green rows in a span around row 100, so the test fixes the line's thickness but not
    // on which side of row 100 its second row falls.
    for (int y = 97; y <= 103; ++y)
        greenRows += pixel(50, y) == clGreen;
    EXPECT_EQ(greenRows, 2);
}

TEST_F(Palette, EraserThenThickLeavesNoOptionAndRightPressesStampNothing)
{
    clickControl("RadioButton10");
    EXPECT_EQ(status(), QStringLiteral("  ACTIVADA GOMA DE BORRAR"));
    EXPECT_EQ(indicators(), sky(5));
    clickControl("Image3");
    EXPECT_EQ(canvas().penColor(), clBlack);
    EXPECT_EQ(canvas().penWidth(), 2);
    EXPECT_EQ(shape("Shape12")->brushColor(), clBlack);
    // Choosing a line ends the eraser option and selects no other, so selected() is null until an
    // option is clicked again.
    EXPECT_EQ(Form1->optionGroup().selected(), nullptr);

    pressOnDrawing(Qt::RightButton, 100, 100);
    // A head stamped from a press at 100,100 would have its outline 12 rows lower, at 100,112.
    EXPECT_EQ(pixel(100, 112), clWhite);  // nothing stamped
    releaseAt(Qt::RightButton, QPoint(400, 300));

    stroke(20, 20, 40, 20);
    clickOnDrawing(Qt::RightButton, 40, 60);  // the release paints on from the last segment
    // 40,40 is halfway between the stroke's end at 40,20 and the right click at 40,60.
    EXPECT_EQ(pixel(40, 40), clBlack);
}

TEST_F(Palette, YellowThenNormalKeepsTheYellowPen)
{
    clickControl("Labelamarillo");
    clickControl("Image2");
    // Only a white pen turns black again when a line type is chosen, as after the eraser; a real
    // colour stays.
    EXPECT_EQ(canvas().penColor(), clYellow);
    EXPECT_EQ(shape("Shape12")->brushColor(), clYellow);
}

TEST_F(Palette, SolidSwatchesKeepAFloorsBrushDashedAndDottedMakeItWhite)
{
    clickControl("BitBtn3");
    for (const char* swatch : {"Image2", "Image3", "Image4"}) {
        clickControl(swatch);
        EXPECT_EQ(canvas().brushColor(), clMoneyGreen) << swatch;
    }
    clickControl("Image6");
    EXPECT_EQ(canvas().brushColor(), clWhite);
}

TEST_F(Palette, ClickingTheSelectedOptionDoesNothingAtAll)
{
    clickControl("Labelrojo");
    clickControl("Image4");
    journal.clear();
    // RadioButton5 is already selected at the start. A real change of option would put the pen
    // back to black and one pixel wide, so the red, three pixel pen below shows that nothing ran.
    clickControl("RadioButton5");
    EXPECT_TRUE(journal.events.isEmpty());
    EXPECT_EQ(canvas().penColor(), clRed);
    EXPECT_EQ(canvas().penWidth(), 3);
    EXPECT_TRUE(Form1->RadioButton5->isChecked());
}

TEST_F(Palette, RightButtonOptionsResetThePenAndSayWhatTheButtonWillMake)
{
    const struct {
        const char* option;
        const char* status;
    } rows[] = {
        {"RadioButton6", expected::status::kBasket},
        {"RadioButton7", expected::status::kVoley},
        {"RadioButton5", expected::status::kCabezas},
    };
    // RadioButton5 comes last because it is selected at the start, and clicking it first would do
    // nothing. Each round begins with a red dotted pen and a sky blue brush, so the reset has
    // something to undo.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        clickControl("Labelrojo");
        clickControl("Image6");
        clickControl("BitBtn1");
        journal.clear();
        clickControl(row.option);
        EXPECT_EQ(journal.events, QStringList({"click", "status:" + u(row.status)}));
        EXPECT_EQ(canvas().penColor(), clBlack);
        EXPECT_EQ(canvas().penStyle(), PenStyle::psSolid);
        EXPECT_EQ(canvas().penWidth(), 1);
        EXPECT_EQ(canvas().brushColor(), clSkyBlue);  // the brush is not touched
        EXPECT_TRUE(bold("Labelnegro"));
        EXPECT_EQ(boldLabels(), 1);
        EXPECT_EQ(indicators(), sky(0));
        EXPECT_EQ(shape("Shape12")->brushColor(), clBlack);
        EXPECT_EQ(Form1->optionGroup().selected()->objectName(), QString::fromLatin1(row.option));
    }
}

TEST_F(Palette, StampsTakeTheirBrushAndTheCurrentPen)
{
    const struct {
        const char* option;
        Color inside;
    } rows[] = {{"RadioButton6", clRed}, {"RadioButton7", clSilver}, {"RadioButton5", clWhite}};
    int x = 10;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        clickControl(row.option);
        // The colour is chosen after the option, because choosing an option turns the pen black.
        clickControl("Labelazul");
        clickOnDrawing(Qt::RightButton, x, 60);
        EXPECT_EQ(pixel(x + 12, 73), row.inside);
        EXPECT_EQ(pixel(x, 72), clBlue);  // a head drawn after choosing a colour has its outline
        // The stamps start at columns 10, 50 and 90, so that they stay clear of each other.
        x += 40;
    }
}

TEST_F(Palette, TheOnlyFocusStopAmongTheOptionsIsTheSelectedOne)
{
    // Comparing the two conditions checks both directions: the selected option takes focus and the
    // others do not.
    for (toolkit::Option* o : Form1->optionGroup().options())
        EXPECT_EQ(o->focusPolicy() == Qt::StrongFocus, o == Form1->RadioButton5) << o->objectName().toStdString();
    clickControl("RadioButton7");
    for (toolkit::Option* o : Form1->optionGroup().options())
        EXPECT_EQ(o->focusPolicy() == Qt::StrongFocus, o == Form1->RadioButton7) << o->objectName().toStdString();
    // The space bar on the focused, selected option does nothing.
    Form1->RadioButton7->setFocus();
    journal.clear();
    typeKey(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(journal.events.isEmpty());
}

TEST_F(Palette, PoolThenFloorPaintTheirBandsAcrossTheBottom)
{
    journal.clear();
    clickControl("BitBtn1");
    EXPECT_EQ(journal.events, QStringList({"click", "status:  DIBUJADA AGUA PISCINA"}));
    // Both edge columns and the middle show that the water spans the full width, from row 130 to
    // the last row, 199.
    for (int x : {0, 100, 199}) {
        EXPECT_EQ(pixel(x, 129), clWhite);
        EXPECT_EQ(pixel(x, 130), clSkyBlue);
        EXPECT_EQ(pixel(x, 199), clSkyBlue);
    }
    clickControl("BitBtn2");
    // The floor covers rows 187 to 199 only, so the water painted before it remains visible just
    // above.
    EXPECT_EQ(pixel(50, 186), clSkyBlue);
    EXPECT_EQ(pixel(50, 187), clOlive);
    EXPECT_EQ(pixel(50, 199), clOlive);
    const struct {
        const char* button;
        Color colour;
        const char* status;
    } floors[] = {
        {"BitBtn3", clMoneyGreen, expected::status::kHierba},
        {"BitBtn6", clGray, expected::status::kAsfalto},
    };
    // Each floor is painted over the one before. Row 186 stays water, so the new band is no taller
    // than the old one.
    for (const auto& f : floors) {
        clickControl(f.button);
        EXPECT_EQ(pixel(0, 187), f.colour);
        EXPECT_EQ(pixel(199, 199), f.colour);
        EXPECT_EQ(pixel(0, 186), clSkyBlue);
        EXPECT_EQ(status(), u(f.status));
        // The floor's colour stays in the brush, which is why a dashed line drawn afterwards has
        // gaps of that colour.
        EXPECT_EQ(canvas().brushColor(), f.colour);
    }
}

} // namespace
} // namespace fig::test
