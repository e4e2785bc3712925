#pragma once

namespace fig::paths {

// Every file the program uses, relative to its working directory.
inline constexpr const char* kBaseFrontal = "bases/frontal1.bmp";
inline constexpr const char* kBaseLateral = "bases/lateral.bmp";
inline constexpr const char* kBaseSupino = "bases/supino.bmp";
inline constexpr const char* kBaseProno = "bases/prono.bmp";
inline constexpr const char* kBaseEquiFrontal = "bases/equifrontal.bmp";
inline constexpr const char* kBaseEquiLateral = "bases/equilateral.bmp";
inline constexpr const char* kBlank = "bases/blanco.bmp";
inline constexpr const char* kUndoSnapshot = "bases/Temp.bmp";
// The sound files are named with the backslash on the system the program first ran on;
// here the folder separator is the slash.
inline constexpr const char* kClickSound = "bases/CLICK.WAV";
inline constexpr const char* kStrokeSound = "bases/c.WAV";
inline constexpr const char* kDrawingsFolder = "Dibujos/";
inline constexpr const char* kDrawingExtension = ".bmp";

} // namespace fig::paths
