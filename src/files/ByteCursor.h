#pragma once

#include "Failure.h"
#include "BitmapMessages.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace fig {

// A read position inside a file held in memory. Every read checks that the bytes are there
// before touching them and throws Failure(kShorterThanHeaders) otherwise, so no caller can
// read past the end of the file however its fields lie.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool has(std::size_t count) const { return count <= remaining(); }

    std::uint8_t u8()
    {
        need(1);
        return bytes_[position_++];
    }
    std::uint16_t u16()
    {
        need(2);
        const std::uint8_t* p = bytes_.data() + position_;
        position_ += 2;
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    std::uint32_t u32()
    {
        need(4);
        const std::uint8_t* p = bytes_.data() + position_;
        position_ += 4;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::int32_t i32() { return std::int32_t(u32()); }

    // Hands out `count` bytes at once, so that a row loop can run without a check per pixel
    // once the whole row is known to be there.
    const std::uint8_t* take(std::size_t count)
    {
        need(count);
        const std::uint8_t* p = bytes_.data() + position_;
        position_ += count;
        return p;
    }
    void skip(std::size_t count) { take(count); }

private:
    void need(std::size_t count) const
    {
        if (!has(count))
            throw Failure(kShorterThanHeaders);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};

} // namespace fig
