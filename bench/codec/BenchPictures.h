#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fig::bench {

// The file forms the codec benchmarks compare, each of a drawing-like picture: flat areas,
// lines and circles in a few dozen colours, as the program's drawings are.
enum class Form { Rgb24, Paletted8, Rle8, BitFields32 };

const char* nameOf(Form form);
std::vector<Form> allForms();

// A whole bitmap file of the form at side x side pixels.
std::vector<std::uint8_t> benchFile(Form form, int side);

} // namespace fig::bench
