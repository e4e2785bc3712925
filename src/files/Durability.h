#pragma once

namespace fig {

// How hard a save works to outlive a power cut. Either way the file at the path is at every
// moment the old one whole or the new one whole.
enum class Durability {
    // The user's drawings: the bytes and the new name reach the disk before the save returns.
    Durable,
    // The undo snapshot, rewritten at every stroke: left to the system to write out, since a
    // power cut may cost the last undo step but never a drawing.
    Scratch,
};

} // namespace fig
