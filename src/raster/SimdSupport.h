#pragma once

// The vector instruction sets the raster kernels are built with, decided here for all of them.
// TAVELO_SCALAR_RASTER builds the plain loops only (to test them); TAVELO_NO_AVX2 stops at SSE2.
#if defined(__SSE2__) && !defined(TAVELO_SCALAR_RASTER)
#include <emmintrin.h>
#define TAVELO_RASTER_SSE2 1
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(TAVELO_NO_AVX2)
#include <immintrin.h>
#define TAVELO_RASTER_AVX2 1
#endif
#endif

namespace tavelo::raster {

#ifdef TAVELO_RASTER_AVX2
// Whether this processor runs the AVX2 loops, asked once. They do the same arithmetic as the SSE2
// ones, twice as wide; each returns how far it got, and the narrower code finishes the rest.
inline bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace tavelo::raster
