#pragma once

#include <QString>

#include <string>

namespace fig {
class TForm1;
}

namespace fig::soak {

// Whether the status line may show this text by itself: one of the catalogue's texts, not the
// one "Abrir" composes with the drawing's name.
bool isCatalogueText(const QString& text);

// What is wrong with the options of the main window, or "" when nothing is: at most one is
// selected, and never a base position, whose choice only loads its picture.
std::string optionProblem(const TForm1& window);

} // namespace fig::soak
