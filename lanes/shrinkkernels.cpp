/*
 * Builds per-axis weight tables with MakeAxis and applies them in two passes. Vertical blends up
 * to MaxTaps source rows into 16-bit column sums. Horizontal then blends those sums, using each
 * output pixel's first index and its lane-expanded weights, into 4-byte and 3-byte pixel rows.
 * Each pass uses its AVX2 form only when Kernel::Best is asked for and the processor supports it,
 * a check that Accelerated caches.
 */
#include "lanes/shrinkkernels.h"

#include <QColor>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QEV_SHRINK_AVX2 1
#include <immintrin.h>
#endif

namespace qev::shrink {

Axis MakeAxis(int source, int target, int unit) {
    // In units of 1/target of a source pixel, output index x covers [x * source, (x + 1) * source).
    // No division in the loop: a new photo builds four of these.
    Axis axis;
    axis.first.resize(size_t(target));
    axis.last.resize(size_t(target));
    axis.weights.assign(size_t(target) * MaxTaps, 0);
    const qint64 src = source;
    const qint64 dst = target;
    const double share = double(unit) / double(src);
    int first = 0;
    // Example: source 5, target 2, unit 256, so share is 51.2. Output 0 covers [0,5), and the
    // source pixels cover [0,2), [2,4), [4,6). The weights round to 102, 102, 51, which sum to
    // 255, so the first largest takes the missing 1, giving 103. Output 1 covers [5,10), first
    // becomes 2, and the weights are 51, 103, 102.
    for (qint64 x = 0; x < dst; ++x) {
        const qint64 begin = x * src;
        const qint64 end = begin + src;
        // first only moves forward. It ends at the source pixel whose span reaches past begin.
        while ((first + 1) * dst <= begin)
            ++first;
        uint16_t* weights = &axis.weights[size_t(x) * MaxTaps];
        int sum = 0;
        int largest = 0;
        int last = first;
        // Stops at MaxTaps taps, at the end of the source, or at the first source pixel lying
        // wholly past end.
        for (int k = 0; k < MaxTaps && first + k < source; ++k) {
            const qint64 from = qMax(begin, (first + k) * dst);
            const qint64 to = qMin(end, (first + k + 1) * dst);
            if (to <= from)
                break;
            weights[k] = uint16_t(double(to - from) * share + 0.5);
            sum += weights[k];
            if (weights[k] > weights[largest])
                largest = k;
            // A very thin overlap can round to weight 0, so last follows only the nonzero weights.
            if (weights[k] > 0)
                last = first + k;
        }
        // Rounding must not change the total: the largest share takes the difference.
        weights[largest] = uint16_t(weights[largest] + unit - sum);
        axis.first[size_t(x)] = first;
        axis.last[size_t(x)] = last;
    }
    return axis;
}

namespace {

void VerticalPortable(const uchar* const* rows, const uint16_t* weights, int n, int bytes, uint16_t* out) {
    for (int i = 0; i < bytes; ++i) {
        unsigned sum = 0;
        for (int k = 0; k < n; ++k)
            sum += unsigned(rows[k][i]) * weights[k];
        // Each sum fits in 16 bits because the weights total 256: 255 * 256 = 65280.
        out[i] = uint16_t(sum);
    }
}

void StoreRgb888(const uchar* rgb32, uchar* rgb888) {
    QRgb pixel;
    // memcpy reads the pixel as a native QRgb, so qRed and the others pick the right bytes
    // whatever the byte order.
    std::memcpy(&pixel, rgb32, sizeof pixel);
    rgb888[0] = uchar(qRed(pixel));
    rgb888[1] = uchar(qGreen(pixel));
    rgb888[2] = uchar(qBlue(pixel));
}

void HorizontalPortable(const uint16_t* in, const Axis& axis, const uint16_t* lanes, int from, int width,
                        uchar* rgb32, uchar* rgb888) {
    for (int x = from; x < width; ++x) {
        const uint16_t* source = in + size_t(axis.first[size_t(x)]) * 4;
        const uint16_t* weights = lanes + size_t(x) * MaxTaps * 4;
        uchar* pixel = rgb32 + size_t(x) * 4;
        for (int c = 0; c < 4; ++c) {
            unsigned sum = 0;
            for (int k = 0; k < MaxTaps; ++k)
                sum += (unsigned(source[k * 4 + c]) * weights[k * 4 + c]) >> 16;
            pixel[c] = uchar(qMin(255u, (sum + 128) >> 8));
        }
        StoreRgb888(pixel, rgb888 + size_t(x) * 3);
    }
}

#ifdef QEV_SHRINK_AVX2

// The row count fixed, so the loop over rows unrolls and the weights stay in registers.
template <int N>
__attribute__((target("avx2"))) void VerticalAvx2(const uchar* const* rows, const uint16_t* weights,
                                                  int bytes, uint16_t* out) {
    const uchar* source[N];
    __m256i w[N];
    for (int k = 0; k < N; ++k) {
        source[k] = rows[k];
        w[k] = _mm256_set1_epi16(short(weights[k]));
    }
    // Each step widens 16 source bytes to 16-bit lanes. mullo keeps the low 16 bits, which is
    // exact because the sums fit in 16 bits.
    for (int i = 0; i < bytes; i += 16) {
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < N; ++k) {
            const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source[k] + i));
            sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(_mm256_cvtepu8_epi16(bytes16), w[k]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), sum);
    }
}

void VerticalAvx2(const uchar* const* rows, const uint16_t* weights, int n, int bytes, uint16_t* out) {
    // Counts 1 to 3 get their own unrolled forms; 4 uses the MaxTaps form.
    switch (n) {
    case 1:
        return VerticalAvx2<1>(rows, weights, bytes, out);
    case 2:
        return VerticalAvx2<2>(rows, weights, bytes, out);
    case 3:
        return VerticalAvx2<3>(rows, weights, bytes, out);
    default:
        return VerticalAvx2<MaxTaps>(rows, weights, bytes, out);
    }
}

// One output pixel's four taps, each weighted.
__attribute__((target("avx2"))) inline __m256i Taps(const uint16_t* in, const int* first,
                                                    const __m256i* weights, int x) {
    // One 32-byte load takes the four source pixels from first[x], 16 lanes in all. The weights
    // are likewise one 32-byte block per output pixel.
    const auto* source = reinterpret_cast<const __m256i*>(in + size_t(first[x]) * 4);
    return _mm256_mulhi_epu16(_mm256_loadu_si256(source), _mm256_loadu_si256(weights + x));
}

// Four output pixels a step: each pixel's four taps in one register, folded together.
__attribute__((target("avx2"))) void HorizontalAvx2(const uint16_t* in, const Axis& axis,
                                                    const uint16_t* lanes, int width, uchar* rgb32,
                                                    uchar* rgb888) {
    const int* first = axis.first.data();
    const auto* weights = reinterpret_cast<const __m256i*>(lanes);
    const __m256i round = _mm256_set1_epi16(128);
    // R, G, B of four little-endian 0xffRRGGBB pixels.
    const __m128i pick = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    // Each mN holds taps 0 and 1 in its low half and taps 2 and 3 in its high half. The unpacks
    // pair pixel x's taps with pixel x+1's, and adding them gives each half as (x, x+1) partial
    // sums. The two permutes then line up the low and high halves so that sum holds pixels x to
    // x+3 in order. packus saturates, as qMin does in the portable form.
    for (int step = 0; step < width; step += 4) {
        // A row whose width is not a multiple of four ends on a step that repeats a few
        // pixels, with the same bytes.
        const int x = qMin(step, width - 4);
        const __m256i m0 = Taps(in, first, weights, x);
        const __m256i m1 = Taps(in, first, weights, x + 1);
        const __m256i m2 = Taps(in, first, weights, x + 2);
        const __m256i m3 = Taps(in, first, weights, x + 3);
        const __m256i t01 = _mm256_add_epi16(_mm256_unpacklo_epi64(m0, m1), _mm256_unpackhi_epi64(m0, m1));
        const __m256i t23 = _mm256_add_epi16(_mm256_unpacklo_epi64(m2, m3), _mm256_unpackhi_epi64(m2, m3));
        const __m256i sum = _mm256_add_epi16(_mm256_permute2x128_si256(t01, t23, 0x20),
                                             _mm256_permute2x128_si256(t01, t23, 0x31));
        const __m256i rounded = _mm256_srli_epi16(_mm256_add_epi16(sum, round), 8);
        const __m128i pixels =
            _mm_packus_epi16(_mm256_castsi256_si128(rounded), _mm256_extracti128_si256(rounded, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb32 + size_t(x) * 4), pixels);
        const __m128i rgb = _mm_shuffle_epi8(pixels, pick);
        // For width 10, the step at 0 stores 16 bytes, and the step at 4 rewrites the last 4 of
        // them. The steps at 4 and 6 copy only 12 bytes so that nothing is written past the row.
        if (x + 8 <= width) {
            // 16 bytes written, the last 4 of them overwritten by the next step.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb888 + size_t(x) * 3), rgb);
        } else {
            alignas(16) uchar packed[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(packed), rgb);
            std::memcpy(rgb888 + size_t(x) * 3, packed, 12);
        }
    }
}

#endif

} // namespace

bool Accelerated() {
#ifdef QEV_SHRINK_AVX2
    // The processor check runs once, on the first call.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

void Vertical(Kernel kernel, const uchar* const* rows, const uint16_t* weights, int n, int bytes,
              uint16_t* out) {
#ifdef QEV_SHRINK_AVX2
    // Kernel::Portable always takes the portable loop, so tests can compare the two forms.
    if (kernel == Kernel::Best && Accelerated())
        return VerticalAvx2(rows, weights, n, bytes, out);
#endif
    Q_UNUSED(kernel);
    VerticalPortable(rows, weights, n, bytes, out);
}

void Horizontal(Kernel kernel, const uint16_t* in, const Axis& axis, const uint16_t* lanes, int width,
                uchar* rgb32, uchar* rgb888) {
#ifdef QEV_SHRINK_AVX2
    // The vector form works four pixels at a time and backs its last step up to width - 4, so
    // narrower rows take the portable loop.
    if (kernel == Kernel::Best && width >= 4 && Accelerated())
        return HorizontalAvx2(in, axis, lanes, width, rgb32, rgb888);
#endif
    Q_UNUSED(kernel);
    HorizontalPortable(in, axis, lanes, 0, width, rgb32, rgb888);
}

} // namespace qev::shrink
