#pragma once

// The texts the user reads in the error box when a bitmap cannot be opened or saved. They are
// in Spanish, like the rest of the program; loadDrawing and saveDrawing put the file's path in
// front of them ("bases/prono.bmp: ...").

namespace fig {

inline constexpr const char* kShorterThanHeaders = "el archivo es más corto de lo que dicen sus cabeceras";
inline constexpr const char* kNotABitmap = "no es un mapa de bits (no empieza por \"BM\")";
inline constexpr const char* kPlanesNotOne = "el número de planos de color no es 1";
inline constexpr const char* kUnknownHeader = "el tamaño de la cabecera de información no es ninguno de los conocidos";
inline constexpr const char* kUnknownDepth = "profundidad de color no admitida";
inline constexpr const char* kUnknownCompression = "compresión no admitida";
inline constexpr const char* kCompressionDepthMismatch = "la compresión no corresponde a los bits por píxel";
inline constexpr const char* kNegativeWidth = "la anchura de la imagen es negativa";
inline constexpr const char* kTopDownCompressed = "una imagen comprimida no puede guardar sus filas de arriba abajo";
inline constexpr const char* kTooManyPixels = "la imagen tiene más de 268435456 (2^28) píxeles, el máximo que se puede abrir";
inline constexpr const char* kPixelsInsideHeaders = "los píxeles empiezan dentro de las cabeceras";
inline constexpr const char* kNoColorTable = "la imagen no tiene tabla de colores";
inline constexpr const char* kBadMask = "una máscara de color no es un bloque continuo de bits dentro del píxel";

inline constexpr const char* kFileTooLarge = "el archivo es mayor que el mayor mapa de bits que se puede abrir (1 GiB más 1 MiB)";
inline constexpr const char* kTooLargeToSave = "la imagen es demasiado grande para guardarla como mapa de bits";

} // namespace fig
