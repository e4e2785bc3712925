"""The texts a person reads on the screen, written out here so that a changed word in the
program shows up as a failing test instead of being followed silently."""

MAIN_CAPTION = " " * 75 + "FIGURETAS 1.0."
HELP_CAPTION = '       AYUDA DE "FIGURETAS"'
BOX_CAPTION = "Figuretas"

# xdotool takes a regular expression; these find each window by its caption.
MAIN_CAPTION_RE = "FIGURETAS 1\\.0\\."
HELP_CAPTION_RE = 'AYUDA DE "FIGURETAS"'
BOX_CAPTION_RE = "^Figuretas$"

INICIANDO = "  INICIANDO EL PROGRAMA"
PINTADO = "  PINTADO"
ROJO = "  A PARTIR DE AHORA PINTAS EN COLOR ROJO"
LINEA_GORDA = "TAMAÑO DE LÍNEA GORDO"
SUELO_NORMAL = "  DIBUJADO SUELO NORMAL"
AGUA = "  DIBUJADA AGUA PISCINA"
GUARDADO = "  EL DIBUJO HA SIDO GUARDAD0"
ABIERTO_PREFIX = "  HAS ABIERTO EL ARCHIVO... "
DESHECHO = "  HAS DESECHO EL ÚLTIMO CAMBIO EN EL DIBUJO"
BASE_SUPINO = "HAS CARGADO LA BASE EN POSICIÓN DE TENDIDO SUPINO"
BORRADO = "  EL DIBUJO HA SIDO BORRADO"
