/*
 * Judges the main window from outside: whether a status text is one of the fixed ones, compared
 * whole, and whether the selected options form a state the program may rest in. Neither function
 * changes the window; the second hands back a sentence to report.
 */
#include "WindowInvariants.h"

#include "../../src/app/Unit1.h"
#include "../texts/ExpectedTexts.h"

#include <QStringList>

namespace fig::soak {

bool isCatalogueText(const QString& text)
{
    using namespace expected::status;
    // Filled on the first call and then kept. kAbiertoPrefix is left out: the text it starts ends
    // in a name, so comparing whole strings could not match it.
    static const QStringList catalogue = [] {
        QStringList list;
        for (const char* t : {kIniciando, kPicandoAhi, kPintado, kCabezas, kBasket, kVoley, kGoma, kNegro, kRojo,
                              kAzul, kVerde, kAmarillo, kLineaNormal, kLineaGorda, kLineaGordisima, kLineaPunteada,
                              kLineaPuntos, kLineaBlanca, kAgua, kSueloNormal, kHierba, kAsfalto, kBaseFrontal,
                              kBaseLateral, kBaseSupino, kBaseProno, kBaseEquiFrontal, kBaseEquiLateral, kBorrado,
                              kDeshecho, kGuardado})
            list << QString::fromUtf8(t);
        return list;
    }();
    return catalogue.contains(text);
}

std::string optionProblem(const TForm1& w)
{
    const toolkit::Option* all[] = {w.RadioButton1, w.RadioButton2, w.RadioButton3, w.RadioButton4, w.RadioButton5,
                                    w.RadioButton6, w.RadioButton7, w.RadioButton8, w.RadioButton9, w.RadioButton10};
    // RadioButton5, 6, 7 and 10 are absent here because they may stay selected.
    const toolkit::Option* bases[] = {w.RadioButton1, w.RadioButton2, w.RadioButton3,
                                      w.RadioButton4, w.RadioButton8, w.RadioButton9};
    std::string selected;
    int count = 0;
    for (const toolkit::Option* o : all) {
        if (o->isChecked()) {
            ++count;
            selected += ' ';
            selected += o->objectName().toStdString();
        }
    }
    // Counted first, so a base checked beside another option is reported with both names.
    if (count > 1)
        return "more than one option is selected:" + selected;
    for (const toolkit::Option* o : bases)
        if (o->isChecked())
            return "the base option " + o->objectName().toStdString() + " stayed selected";
    return {};
}

} // namespace fig::soak
