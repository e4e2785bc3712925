/*
 * Compares the program's interface texts with a second copy kept for the tests, so that a changed
 * letter, accent or space in either one shows up as a failure. A table pairs each constant with
 * its counterpart, and one loop walks the table and compares the two by content. Most rows pair a
 * text from status with one from expected::status; the last three pair one from messages with one
 * from expected::box. A constant is covered only by having a row here, so one added to the
 * catalogue needs its own row.
 */
#include "../../texts/ExpectedTexts.h"
#include "feedback/StatusTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace fig {
namespace {

// The program's catalogue, text by text, against the copy the tests wrote out themselves;
// every other test compares what it sees with that copy.
TEST(StatusTexts, TheCatalogueHoldsEveryTextExactly)
{
    // The array takes its length from the rows, so adding a row is enough for the loop to reach
    // it.
    const struct {
        // Printed only when a comparison fails, to tell which constant differs; it is typed by
        // hand and must match the other two columns of its row.
        const char* name;
        const char* program;
        const char* written;
    } texts[] = {
        {"kIniciando", status::kIniciando, expected::status::kIniciando},
        {"kPicandoAhi", status::kPicandoAhi, expected::status::kPicandoAhi},
        {"kPintado", status::kPintado, expected::status::kPintado},
        {"kCabezas", status::kCabezas, expected::status::kCabezas},
        {"kBasket", status::kBasket, expected::status::kBasket},
        {"kVoley", status::kVoley, expected::status::kVoley},
        {"kGoma", status::kGoma, expected::status::kGoma},
        {"kNegro", status::kNegro, expected::status::kNegro},
        {"kRojo", status::kRojo, expected::status::kRojo},
        {"kAzul", status::kAzul, expected::status::kAzul},
        {"kVerde", status::kVerde, expected::status::kVerde},
        {"kAmarillo", status::kAmarillo, expected::status::kAmarillo},
        {"kLineaNormal", status::kLineaNormal, expected::status::kLineaNormal},
        {"kLineaGorda", status::kLineaGorda, expected::status::kLineaGorda},
        {"kLineaGordisima", status::kLineaGordisima, expected::status::kLineaGordisima},
        {"kLineaPunteada", status::kLineaPunteada, expected::status::kLineaPunteada},
        {"kLineaPuntos", status::kLineaPuntos, expected::status::kLineaPuntos},
        {"kLineaBlanca", status::kLineaBlanca, expected::status::kLineaBlanca},
        {"kAgua", status::kAgua, expected::status::kAgua},
        {"kSueloNormal", status::kSueloNormal, expected::status::kSueloNormal},
        {"kHierba", status::kHierba, expected::status::kHierba},
        {"kAsfalto", status::kAsfalto, expected::status::kAsfalto},
        {"kBaseFrontal", status::kBaseFrontal, expected::status::kBaseFrontal},
        {"kBaseLateral", status::kBaseLateral, expected::status::kBaseLateral},
        {"kBaseSupino", status::kBaseSupino, expected::status::kBaseSupino},
        {"kBaseProno", status::kBaseProno, expected::status::kBaseProno},
        {"kBaseEquiFrontal", status::kBaseEquiFrontal, expected::status::kBaseEquiFrontal},
        {"kBaseEquiLateral", status::kBaseEquiLateral, expected::status::kBaseEquiLateral},
        {"kBorrado", status::kBorrado, expected::status::kBorrado},
        {"kDeshecho", status::kDeshecho, expected::status::kDeshecho},
        {"kGuardado", status::kGuardado, expected::status::kGuardado},
        {"kAbiertoPrefix", status::kAbiertoPrefix, expected::status::kAbiertoPrefix},
        {"kGuardadoPrefix", messages::kGuardadoPrefix, expected::box::kGuardadoPrefix},
        {"kNombreInexistente", messages::kNombreInexistente, expected::box::kNombreInexistente},
        {"kCredito", messages::kCredito, expected::box::kCredito},
    };
    // Both sides become std::string because EXPECT_EQ on two char pointers would compare
    // addresses, not letters. EXPECT lets the loop go on, so one run lists all the texts that
    // differ.
    for (const auto& t : texts)
        EXPECT_EQ(std::string(t.program), std::string(t.written)) << t.name;
}

} // namespace
} // namespace fig
