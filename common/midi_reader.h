// Reading the parts of a Standard MIDI File: bytes, big-endian numbers and variable-length
// quantities, each nullopt when the data ends first. `View` is std::string_view or
// std::span<const std::uint8_t>, whichever the caller holds the file in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace midi {

template <class View> class Reader {
public:
    explicit Reader(View bytes) : bytes_(bytes) {}
    std::size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - pos_; }
    std::optional<std::uint8_t> Peek() const {
        if (AtEnd()) return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[pos_]);
    }
    std::optional<std::uint8_t> Byte() {
        const auto b = Peek();
        if (b) ++pos_;
        return b;
    }
    std::optional<std::uint32_t> BigEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const auto b = Byte();
            if (!b) return std::nullopt;
            value = (value << 8) | *b;
        }
        return value;
    }
    // Variable-length quantity: at most four bytes of seven bits.
    std::optional<std::uint32_t> Vlq() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = Byte();
            if (!b) return std::nullopt;
            value = (value << 7) | (*b & 0x7Fu);
            if ((*b & 0x80u) == 0) return value;
        }
        return std::nullopt;
    }
    std::optional<View> Take(std::size_t n) {
        if (n > Left()) return std::nullopt;
        const View part(bytes_.data() + pos_, n);
        pos_ += n;
        return part;
    }
    bool Skip(std::size_t n) { return Take(n).has_value(); }

private:
    View bytes_;
    std::size_t pos_ = 0;
};

} // namespace midi
