#pragma once

// Every text of the status line and of the message boxes, written out by the tests on their
// own, so that a text of the program that loses a space or an accent fails a test instead of
// being followed by it. Many begin with two spaces; "GUARDAD0" ends in the digit zero.
namespace fig::expected {

namespace status {

inline constexpr const char* kIniciando = "  INICIANDO EL PROGRAMA";
inline constexpr const char* kPicandoAhi = "  PICANDO AHÍ NO PASA NADA";
inline constexpr const char* kPintado = "  PINTADO";
inline constexpr const char* kCabezas = "EL BOTÓN DE LA DERECHA CREARÁ CABEZAS";
inline constexpr const char* kBasket = "EL BOTÓN DE LA DERECHA CREARÁ BALONES DE BASKET";
inline constexpr const char* kVoley = "EL BOTÓN DE LA DERECHA CREARÁ BALONES VOLEY";
inline constexpr const char* kGoma = "  ACTIVADA GOMA DE BORRAR";
inline constexpr const char* kNegro = "  A PARTIR DE AHORA PINTAS EN COLOR NEGRO";
inline constexpr const char* kRojo = "  A PARTIR DE AHORA PINTAS EN COLOR ROJO";
inline constexpr const char* kAzul = "  A PARTIR DE AHORA PINTAS EN COLOR AZUL";
inline constexpr const char* kVerde = "  A PARTIR DE AHORA PINTAS EN COLOR VERDE";
inline constexpr const char* kAmarillo = "  A PARTIR DE AHORA PINTAS EN COLOR AMARILLO";
inline constexpr const char* kLineaNormal = "TAMAÑO DE LÍNEA NORMAL";
inline constexpr const char* kLineaGorda = "TAMAÑO DE LÍNEA GORDO";
inline constexpr const char* kLineaGordisima = "TAMAÑO DE LÍNEA GORDISIMO";
inline constexpr const char* kLineaPunteada = "DIBUJAS LÍNEA PUNTEADA";
inline constexpr const char* kLineaPuntos = "DIBUJAS LÍNEA DE PUNTOS";
inline constexpr const char* kLineaBlanca = "BORRANDO CON LÍNEA BLANCA";
inline constexpr const char* kAgua = "  DIBUJADA AGUA PISCINA";
inline constexpr const char* kSueloNormal = "  DIBUJADO SUELO NORMAL";
inline constexpr const char* kHierba = "  DIBUJADA HIERBA";
inline constexpr const char* kAsfalto = "  DIBUJADO ASFALTO";
inline constexpr const char* kBaseFrontal = "HAS CARGADO LA BASE EN POSICIÓN DE PIE FRONTAL";
inline constexpr const char* kBaseLateral = "HAS CARGADO LA BASE EN POSICIÓN DE PIE LATERAL";
inline constexpr const char* kBaseSupino = "HAS CARGADO LA BASE EN POSICIÓN DE TENDIDO SUPINO";
inline constexpr const char* kBaseProno = "HAS CARGADO LA BASE EN POSICIÓN DE TENDIDO PRONO";
inline constexpr const char* kBaseEquiFrontal = "HAS CARGADO LA BASE EN POSICIÓN:EQUILIBRIO FRONTAL";
inline constexpr const char* kBaseEquiLateral = "HAS CARGADO LA BASE EN POSICIÓN:EQUILIBRIO LATERAL";
inline constexpr const char* kBorrado = "  EL DIBUJO HA SIDO BORRADO";
inline constexpr const char* kDeshecho = "  HAS DESECHO EL ÚLTIMO CAMBIO EN EL DIBUJO";
inline constexpr const char* kGuardado = "  EL DIBUJO HA SIDO GUARDAD0";
inline constexpr const char* kAbiertoPrefix = "  HAS ABIERTO EL ARCHIVO... ";

} // namespace status

namespace box {

// The confirmation of "Guardar", followed by the name; the failure of "Abrir".
inline constexpr const char* kGuardadoPrefix = " Ha sido guardado en el directorio Dibujos con el nombre : ";
inline constexpr const char* kNombreInexistente = "ESE NOMBRE NO SE CORRESPONDE A NINGÚN DIBUJO EXISTENTE";
// The credit shown for the "j" key; its wording is the program's own choice.
inline constexpr const char* kCredito =
    "FIGURETAS 1.0. Programa hecho por sus autores para la clase de Educación Física.";

} // namespace box

} // namespace fig::expected
