#pragma once
// The files store fixed-width fields little-endian whatever the host's order; every
// reader and writer packs and unpacks them here.
#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace byte_order {

template <class T>
using Bits = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

// Writes v into out[0 .. sizeof(T)) lowest byte first.
template <class T>
requires(std::is_trivially_copyable_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 ||
                                             sizeof(T) == 8)) constexpr void PackLE(T v, uint8_t* out)
{
    auto u = std::bit_cast<Bits<T>>(v);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out[i] = uint8_t(u);
        if constexpr (sizeof(T) > 1) u = Bits<T>(u >> 8);
    }
}

// Reads a T from in[0 .. sizeof(T)) stored lowest byte first.
template <class T>
requires(std::is_trivially_copyable_v<T> &&
         (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)) constexpr T UnpackLE(const uint8_t* in)
{
    Bits<T> u = 0;
    for (size_t i = sizeof(T); i-- > 0;) {
        if constexpr (sizeof(T) > 1) u = Bits<T>(u << 8);
        u = Bits<T>(u | in[i]);
    }
    return std::bit_cast<T>(u);
}

} // namespace byte_order

using byte_order::PackLE;
using byte_order::UnpackLE;
