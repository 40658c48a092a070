// The general blit, the light quad of a tile and the per-colour channel tables.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "resource/world.h"
#include "scene/lighting.h"
#include "scene/render.h"

namespace qs {
namespace {

// The limits are applied to the double and only the result is narrowed. Clamp01x2 and Clamp01x4
// keep the same order, so a pixel gets the same u and v whichever loop draws it.
float Clamp01(double t) {
  if (!(t > 0.0)) return 0.0f;  // negatives and NaN
  if (t > 1.0) return 1.0f;
  return static_cast<float>(t);
}

// The range tests come before lroundf, so NaN, negative and huge values never reach the conversion
// to int. 0.5 gives 1 and 254.5 gives 255.
int RoundByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<int>(std::lroundf(v));
}

bool SameColour(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

void Copy3(const float* from, float* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// Box coordinates are divided by 4 as doubles and narrowed to float only afterwards, the same
// scale the top face uses for CornersForBox.
void VertexAt(const SceneLighting& lighting, double x, double y, double z, float* rgb) {
  const float point[3] = {static_cast<float>(x / 4.0), static_cast<float>(y / 4.0), static_cast<float>(z / 4.0)};
  lighting.Vertex(point, rgb);
}

// lroundf for values already limited to 0-255, without the library call: the fraction of a
// float below 2^23 is exact, so halves go up exactly as lroundf sends them away from zero.
inline int RoundSmall(float v) {
  // The cast truncates, which is rounding down here because v is not negative: 2.5 gives whole 2
  // and a fraction of 0.5, so 3. Adding 0.5 and truncating would not do, since the float just
  // below 0.5 plus 0.5 rounds to 1.
  const int whole = static_cast<int>(v);
  return v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// The two tests establish the 0-255 range that RoundSmall relies on; the result equals RoundByte
// for every input, NaN included.
int RoundByteFast(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return RoundSmall(v);
}

// Byte i as a fraction, i / 255.0f exactly as the general path computes it.
struct ByteFractions {
  float value[256];
  ByteFractions() {
    for (int i = 0; i < 256; ++i) value[i] = static_cast<float>(i) / 255.0f;
  }
};
// Filled by its constructor during static initialisation, so a lit blit must not be run from
// another file's static initialiser.
const ByteFractions kFractions;

// The per-quad constants of the lit path. c1 - c0 and c3 - c2 round the same whether they are
// taken once or at every pixel.
struct LitConstants {
  float c0[3], d01[3], c2[3], d23[3], light[3];
  LitConstants(const LightQuad& q, const float* l) {
    for (int k = 0; k < 3; ++k) {
      c0[k] = q.c0[k];
      d01[k] = q.c1[k] - q.c0[k];
      c2[k] = q.c2[k];
      d23[k] = q.c3[k] - q.c2[k];
      light[k] = l[k];
    }
  }
};

// One lit pixel: the quad colour at (u, v) times the multipliers, times the source channel.
inline void LitPixel(const LitConstants& k3, float u, float v, const uint8_t* s, uint8_t* d) {
  uint8_t out[3];
  for (int k = 0; k < 3; ++k) {
    // Two lerps along u, then one along v. With c0 = 0.2, c1 = 0.6 and u = 0.5, a is 0.4; with c2
    // = c3 = 0.8, b is 0.8; v = 0.25 then gives 0.5. Under a multiplier of 1 a source byte of 200
    // becomes 100.
    const float a = k3.c0[k] + k3.d01[k] * u;
    const float b = k3.c2[k] + k3.d23[k] * u;
    const float m = k3.light[k] * (a + (b - a) * v);
    // The division by 255 and the later multiplication by 255 are not cancelled: fraction, light,
    // 255 is the order BlitRGBA's general loop uses, and another order could round to a different
    // byte.
    out[k] = static_cast<uint8_t>(RoundByteFast(kFractions.value[s[k]] * m * 255.0f));
  }
  BlendPixel(d, out[0], out[1], out[2], s[3]);
}

#if defined(__SSE2__)
// Four pixels at a time with the same IEEE operations as the scalar code: SSE arithmetic on
// floats and doubles rounds exactly as the scalar instructions do.

// The blend of four source pixels over four buffer pixels. With the alpha lane of the source
// taken as 255, (s a + d (255 - a)) / 255 gives every channel of BlendPixel at once, alpha
// included (255 a / 255 is exact), and leaves the buffer as it was where a is 0.
inline __m128i Blend4(__m128i src, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  // The arguments run from the highest lane down, so the 255s land in lanes 3 and 7, the alpha
  // lanes of the two pixels held in each half.
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i all = _mm_set1_epi16(255);
  const __m128i one = _mm_set1_epi16(1);
  __m128i half[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i s = h == 0 ? _mm_unpacklo_epi8(src, zero) : _mm_unpackhi_epi8(src, zero);
    const __m128i d = h == 0 ? _mm_unpacklo_epi8(dst, zero) : _mm_unpackhi_epi8(dst, zero);
    // Selector 0xFF picks lane 3 four times, which spreads each pixel's alpha over all four of its
    // channels.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i colour = _mm_or_si128(_mm_andnot_si128(alphaLanes, s), alphaLanes);
    // At most 255 * 255: the sums fit 16 unsigned bits, and (x + 1 + (x >> 8)) >> 8 is x / 255.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(d, _mm_sub_epi16(all, a)));
    // For s = 200, d = 100 and a = 128, x is 25600 + 12700 = 38300; (38300 + 1 + 149) >> 8 is 150,
    // the same as 38300 / 255 rounded down. At the largest x, 65025, the sum is 65280 and still
    // fits the lane.
    half[h] = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
  }
  // Each lane is at most 255 by now, so the saturation of the pack never changes a value; it only
  // puts the four pixels back in order.
  return _mm_packus_epi16(half[0], half[1]);
}

// Alpha bytes of four pixels: all zero, all 255, or mixed.
inline int AlphaMask(__m128i src) {
  const __m128i alpha = _mm_srli_epi32(src, 24);
  // The low four bits mark opaque pixels and the next four mark clear ones. Two opaque pixels
  // followed by two clear ones give 0xC3, which matches neither constant below and so counts as
  // mixed.
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)))) |
         (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()))) << 4);
}
constexpr int kAllOpaque = 0x0F;
constexpr int kAllClear = 0xF0;

// Clamp01 of two doubles, as floats in the low half.
inline __m128 Clamp01x2(__m128d t) {
  const __m128d positive = _mm_cmpgt_pd(t, _mm_setzero_pd());  // false for NaN
  // The minimum returns its second operand for NaN, which is 1.0; the mask then turns that into 0
  // as Clamp01 does. The upper two floats of the result are zero, and the caller joins two results
  // with _mm_movelh_ps.
  return _mm_cvtpd_ps(_mm_and_pd(_mm_min_pd(t, _mm_set1_pd(1.0)), positive));
}

// RoundByteFast of four floats as four 32-bit integers.
inline __m128i RoundByte4(__m128 v) {
  const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
  const __m128 big = _mm_cmpge_ps(v, _mm_set1_ps(255.0f));
  // For NaN and values beyond the int range this conversion yields a meaningless integer. Those
  // lanes are discarded below: big lanes become 255, and lanes that are not positive become 0.
  const __m128i whole = _mm_cvttps_epi32(v);
  const __m128 up = _mm_cmpge_ps(_mm_sub_ps(v, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
  // A true comparison is all ones, that is -1 as an integer, so subtracting it adds 1 exactly
  // where the fraction is 0.5 or more.
  const __m128i rounded = _mm_sub_epi32(whole, _mm_castps_si128(up));
  const __m128i inRange = _mm_and_si128(rounded, _mm_castps_si128(_mm_andnot_ps(big, positive)));
  return _mm_or_si128(inRange, _mm_and_si128(_mm_castps_si128(big), _mm_set1_epi32(255)));
}

// Four lit pixels from four source pixels and their (u, v).
inline __m128i Lit4(const LitConstants& k3, __m128 u, __m128 v, __m128i src) {
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  // The source alpha is kept and the colour bytes start at zero, so each channel can be merged
  // with OR: RoundByte4 returns 0-255, which never spills into the neighbouring byte.
  __m128i out = _mm_and_si128(src, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  for (int k = 0; k < 3; ++k) {
    const __m128 a = _mm_add_ps(_mm_set1_ps(k3.c0[k]), _mm_mul_ps(_mm_set1_ps(k3.d01[k]), u));
    const __m128 b = _mm_add_ps(_mm_set1_ps(k3.c2[k]), _mm_mul_ps(_mm_set1_ps(k3.d23[k]), u));
    const __m128 m = _mm_mul_ps(_mm_set1_ps(k3.light[k]), _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), v)));
    // The first byte in memory is the lowest of the lane, so a shift by 8k brings down channel k.
    // The division is done here instead of looked up, and gives the same floats as kFractions
    // because both are single correctly rounded divisions.
    const __m128 fraction =
        _mm_div_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(src, 8 * k), byteMask)), _mm_set1_ps(255.0f));
    const __m128i channel = RoundByte4(_mm_mul_ps(_mm_mul_ps(fraction, m), _mm_set1_ps(255.0f)));
    out = _mm_or_si128(out, _mm_slli_epi32(channel, 8 * k));
  }
  return out;
}
#endif

#if defined(__x86_64__)
// The same four-pixel steps eight at a time, for processors with AVX2 (no FMA: every multiply
// and add stays a separate rounding).
#define KORVANE_AVX2 __attribute__((target("avx2")))

// Unpacking, shuffling and packing all work inside each 128-bit half. The low unpack holds pixels
// 0, 1, 4, 5 and the high one 2, 3, 6, 7, so the final pack restores the order 0 to 7 without a
// permute.
KORVANE_AVX2 inline __m256i Blend8(__m256i src, __m256i dst) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  const __m256i all = _mm256_set1_epi16(255);
  const __m256i one = _mm256_set1_epi16(1);
  __m256i half[2];
  for (int h = 0; h < 2; ++h) {
    const __m256i s = h == 0 ? _mm256_unpacklo_epi8(src, zero) : _mm256_unpackhi_epi8(src, zero);
    const __m256i d = h == 0 ? _mm256_unpacklo_epi8(dst, zero) : _mm256_unpackhi_epi8(dst, zero);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i colour = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, s), alphaLanes);
    const __m256i x =
        _mm256_add_epi16(_mm256_mullo_epi16(colour, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(all, a)));
    half[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
  }
  return _mm256_packus_epi16(half[0], half[1]);
}

// Tests only the alpha bytes. Opaque blocks need no case of their own, since Blend8 with alpha 255
// returns the source unchanged.
KORVANE_AVX2 inline bool AllClear8(__m256i src) {
  return _mm256_testz_si256(src, _mm256_set1_epi32(static_cast<int>(0xFF000000u))) != 0;
}

// Narrows four doubles to four floats; LitRow8 calls it twice for each of u and v and joins the
// halves.
KORVANE_AVX2 inline __m128 Clamp01x4(__m256d t) {
  const __m256d positive = _mm256_cmp_pd(t, _mm256_setzero_pd(), _CMP_GT_OQ);  // false for NaN
  return _mm256_cvtpd_ps(_mm256_and_pd(_mm256_min_pd(t, _mm256_set1_pd(1.0)), positive));
}

// The ordered comparisons are false for NaN, so such a lane is neither positive nor big and ends
// as 0.
KORVANE_AVX2 inline __m256i RoundByte8(__m256 v) {
  const __m256 positive = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GT_OQ);
  const __m256 big = _mm256_cmp_ps(v, _mm256_set1_ps(255.0f), _CMP_GE_OQ);
  const __m256i whole = _mm256_cvttps_epi32(v);
  const __m256 up = _mm256_cmp_ps(_mm256_sub_ps(v, _mm256_cvtepi32_ps(whole)), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
  const __m256i rounded = _mm256_sub_epi32(whole, _mm256_castps_si256(up));
  const __m256i inRange = _mm256_and_si256(rounded, _mm256_castps_si256(_mm256_andnot_ps(big, positive)));
  return _mm256_or_si256(inRange, _mm256_and_si256(_mm256_castps_si256(big), _mm256_set1_epi32(255)));
}

// Keeps the order of operations of Lit4 and LitPixel. A change to the formula has to be made in
// all three, or the pixels at the end of a row would be coloured differently from those before
// them.
KORVANE_AVX2 inline __m256i Lit8(const LitConstants& k3, __m256 u, __m256 v, __m256i src) {
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  __m256i out = _mm256_and_si256(src, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  for (int k = 0; k < 3; ++k) {
    const __m256 a = _mm256_add_ps(_mm256_set1_ps(k3.c0[k]), _mm256_mul_ps(_mm256_set1_ps(k3.d01[k]), u));
    const __m256 b = _mm256_add_ps(_mm256_set1_ps(k3.c2[k]), _mm256_mul_ps(_mm256_set1_ps(k3.d23[k]), u));
    const __m256 m =
        _mm256_mul_ps(_mm256_set1_ps(k3.light[k]), _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), v)));
    const __m256 fraction = _mm256_div_ps(
        _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(src, 8 * k), byteMask)), _mm256_set1_ps(255.0f));
    const __m256i channel = RoundByte8(_mm256_mul_ps(_mm256_mul_ps(fraction, m), _mm256_set1_ps(255.0f)));
    out = _mm256_or_si256(out, _mm256_slli_epi32(channel, 8 * k));
  }
  return out;
}

// Lit pixels of one row of a strip, eight at a time; returns how many it drew.
KORVANE_AVX2 int64_t LitRow8(const LitConstants& k3, const double* uCol, const double* vCol, int64_t n, double uRow,
                             double vRow, double uConst, double vConst, const uint8_t* s, uint8_t* d) {
  const __m256d uR = _mm256_set1_pd(uRow), vR = _mm256_set1_pd(vRow);
  const __m256d uC = _mm256_set1_pd(uConst), vC = _mm256_set1_pd(vConst);
  int64_t i = 0;
  // The pointers advance in the loop header, so skipping a clear block keeps them in step with i.
  // With n = 19 two blocks are covered, 16 is returned and the caller draws the last 3 pixels.
  for (; i + 8 <= n; i += 8, s += 32, d += 32) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    if (AllClear8(src)) continue;
    // Column term plus row term, then the constant: the grouping of LightQuad::At. Adding the
    // constant to the row term first would save an addition but could round differently.
    const __m128 uLo = Clamp01x4(_mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(uCol + i), uR), uC));
    const __m128 uHi = Clamp01x4(_mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(uCol + i + 4), uR), uC));
    const __m128 vLo = Clamp01x4(_mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(vCol + i), vR), vC));
    const __m128 vHi = Clamp01x4(_mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(vCol + i + 4), vR), vC));
    // _mm256_set_m128 takes the upper half first, hence the Hi before the Lo.
    const __m256i lit = Lit8(k3, _mm256_set_m128(uHi, uLo), _mm256_set_m128(vHi, vLo), src);
    __m256i* out = reinterpret_cast<__m256i*>(d);
    _mm256_storeu_si256(out, Blend8(lit, _mm256_loadu_si256(out)));
  }
  return i;
}

// Asked of the running processor, because LitRow8 is compiled for AVX2 whatever the build's own
// target; calling it on a processor without AVX2 would stop on an illegal instruction.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// The light-quad path without a tint step: the quad colour times the tint multipliers, per
// pixel, with the plane's row terms computed once per row and its column terms once per blit.
// Same arithmetic as LightQuad::At.
void BlitLit(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int64_t x, int64_t y,
             int64_t rowBegin, int64_t rowEnd, int64_t colBegin, int64_t colEnd, const float* light,
             const LightQuad& q) {
  const LitConstants k3(q, light);
  // q.uX * X and q.vX * X for a strip of columns: the same products at every row.
  constexpr int64_t kStrip = 256;
  // Fixed stack buffers, so a picture of any width is drawn without allocating, in vertical
  // strips: 600 columns go as 256, 256 and 88.
  double uCol[kStrip], vCol[kStrip];
  for (int64_t stripBegin = colBegin; stripBegin < colEnd; stripBegin += kStrip) {
    const int64_t stripEnd = std::min(colEnd, stripBegin + kStrip);
    const int64_t n = stripEnd - stripBegin;
    for (int64_t i = 0; i < n; ++i) {
      // The quad's plane is in scene screen coordinates, so the picture column is moved by the
      // buffer position and the buffer's origin. The sum is made in 64-bit integers and converted
      // once.
      const double X = static_cast<double>(stripBegin + i + x + target.originX);
      uCol[i] = q.uX * X;
      vCol[i] = q.vX * X;
    }
    for (int64_t row = rowBegin; row < rowEnd; ++row) {
      const double Y = static_cast<double>(row + y + target.originY);
      const double uRow = q.uY * Y, vRow = q.vY * Y;
      const uint8_t* s = source + (row * sourceWidth + stripBegin) * 4;
      uint8_t* d = target.pixels + ((y + row) * target.width + x + stripBegin) * 4;
      int64_t i = 0;
#if defined(__x86_64__)
      if (kHasAvx2) {
        // LitRow8 gets the pointers by value, so they are advanced here by the pixels it covered,
        // skipped clear ones included.
        i = LitRow8(k3, uCol, vCol, n, uRow, vRow, q.uC, q.vC, s, d);
        s += i * 4;
        d += i * 4;
      }
#endif
#if defined(__SSE2__)
      const __m128d uR = _mm_set1_pd(uRow), vR = _mm_set1_pd(vRow), uC = _mm_set1_pd(q.uC), vC = _mm_set1_pd(q.vC);
      // Continues from where the eight-wide loop ended: of 15 pixels it takes 4 after the first 8,
      // leaving 3 to the scalar loop. Without AVX2 it starts at 0.
      for (; i + 4 <= n; i += 4, s += 16, d += 16) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (AlphaMask(src) == kAllClear) continue;
        const __m128 uLo = Clamp01x2(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(uCol + i), uR), uC));
        const __m128 uHi = Clamp01x2(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(uCol + i + 2), uR), uC));
        const __m128 vLo = Clamp01x2(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(vCol + i), vR), vC));
        const __m128 vHi = Clamp01x2(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(vCol + i + 2), vR), vC));
        const __m128i lit = Lit4(k3, _mm_movelh_ps(uLo, uHi), _mm_movelh_ps(vLo, vHi), src);
        __m128i* out = reinterpret_cast<__m128i*>(d);
        _mm_storeu_si128(out, Blend4(lit, _mm_loadu_si128(out)));
      }
#endif
      // Draws what the wider loops left over, or the whole strip in a build without SSE2.
      for (; i < n; ++i, s += 4, d += 4) {
        if (s[3] == 0) continue;
        const float u = Clamp01(uCol[i] + uRow + q.uC);
        const float v = Clamp01(vCol[i] + vRow + q.vC);
        LitPixel(k3, u, v, s, d);
      }
    }
  }
}

}  // namespace

void BlitPlain(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
               int64_t x, int64_t y) {
  if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return;
  const int64_t rowBegin = std::max<int64_t>(0, -y), rowEnd = std::min<int64_t>(sourceHeight, int64_t{target.height} - y);
  // The range is in picture columns. A picture 10 wide at x = -3 on a buffer 5 wide gives columns
  // 3 to 7, which land on buffer columns 0 to 4. Wholly outside, the begin is not below the end
  // and nothing is drawn. The buffer width is widened before the subtraction so that it cannot
  // overflow 32 bits for ordinary positions.
  const int64_t colBegin = std::max<int64_t>(0, -x), colEnd = std::min<int64_t>(sourceWidth, int64_t{target.width} - x);
  for (int64_t row = rowBegin; row < rowEnd; ++row) {
    const uint8_t* s = source + (row * sourceWidth + colBegin) * 4;
    // Rows are taken as tightly packed, width * 4 bytes with no padding, in both the picture and
    // the buffer.
    uint8_t* d = target.pixels + ((y + row) * target.width + x + colBegin) * 4;
    int64_t col = colBegin;
#if defined(__SSE2__)
    for (; col + 4 <= colEnd; col += 4, s += 16, d += 16) {
      const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const int mask = AlphaMask(src);
      if (mask == kAllClear) continue;
      __m128i* out = reinterpret_cast<__m128i*>(d);
      // Four opaque pixels are stored without reading the buffer; Blend4 would give the same
      // bytes. Mixed blocks take the blend, which leaves the buffer unchanged under clear pixels.
      _mm_storeu_si128(out, mask == kAllOpaque ? src : Blend4(src, _mm_loadu_si128(out)));
    }
#endif
    for (; col < colEnd; ++col, s += 4, d += 4) {
      if (s[3] == 255) {
        std::memcpy(d, s, 4);
        continue;
      }
      BlendPixel(d, s[0], s[1], s[2], s[3]);
    }
  }
}

// One multiplier per channel holds for the whole picture here, because the tables depend on the
// source byte alone and not on the pixel's position. A light that varies over the picture needs a
// quad and BlitRGBA.
void BlitTable(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
               int64_t x, int64_t y, const ChannelLut& lut) {
  if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return;
  const int64_t rowBegin = std::max<int64_t>(0, -y), rowEnd = std::min<int64_t>(sourceHeight, int64_t{target.height} - y);
  const int64_t colBegin = std::max<int64_t>(0, -x), colEnd = std::min<int64_t>(sourceWidth, int64_t{target.width} - x);
  for (int64_t row = rowBegin; row < rowEnd; ++row) {
    const uint8_t* s = source + (row * sourceWidth + colBegin) * 4;
    uint8_t* d = target.pixels + ((y + row) * target.width + x + colBegin) * 4;
    for (int64_t col = colBegin; col < colEnd; ++col, s += 4, d += 4) {
      const uint8_t a = s[3];
      if (a == 0) continue;
      // Only the three colours go through the tables; alpha is blended as it stands in the
      // picture.
      const uint32_t r = lut.channel[0][s[0]], g = lut.channel[1][s[1]], b = lut.channel[2][s[2]];
      if (a == 255) {
        // One store for an opaque pixel.
        const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
        std::memcpy(d, bytes, 4);
        continue;
      }
      BlendPixel(d, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), a);
    }
  }
}

// Compares the floats exactly, so corners that differ in the last bit are not uniform. It does not
// look at `valid`: a default quad, with all corners zero, is uniform too.
bool LightQuad::Uniform() const { return SameColour(c0, c1) && SameColour(c0, c2) && SameColour(c0, c3); }

// Does not test `valid` either. Where the plane terms are all zero, u and v are 0 and the colour
// is c0 everywhere.
void LightQuad::At(double X, double Y, float* rgb) const {
  const float u = Clamp01(uX * X + uY * Y + uC);
  const float v = Clamp01(vX * X + vY * Y + vC);
  for (int c = 0; c < 3; ++c) {
    const float a = c0[c] + (c1[c] - c0[c]) * u;
    const float b = c2[c] + (c3[c] - c2[c]) * u;
    rgb[c] = a + (b - a) * v;
  }
}

// The order of the tests decides: (1, 1, 1) is 5 although its height is below 2, and (8, 1, 6) is
// 2 although its extents differ. After the two comparisons of c with a these are equal, so (8, 3,
// 8) is 2 by its low height, (2, 8, 2) is 4 as a thin post, and (4, 6, 4) is 0.
int ClassifyTileShape(uint8_t a, uint8_t b, uint8_t c) {
  if (a == b && b == c) return 5;
  if (b < 2) return 2;
  if (c < a) return 3;
  if (c > a) return 1;
  if (2 * b < a) return 2;
  if (2 * c < b) return 4;
  return 0;
}

void BuildLightQuad(const SceneLighting& lighting, const TileInstance& tile, int shape, LightQuad* quad) {
  *quad = LightQuad{};
  // Set for every shape and box: each branch below fills the four corners, and plane terms that
  // are left out stay zero.
  quad->valid = true;
  // Doubles throughout: the box comes from the mission file unchecked.
  const double x0 = tile.x0, y0 = tile.y0, z0 = tile.z0, x1 = tile.x1, y1 = tile.y1, z1 = tile.z1;
  // The plane constants below all invert one projection, X = 6 (x - z) and Y = -3 (x + z) - 7 y.
  // Each face fixes one coordinate, or two for the post, and solves for those that remain; a
  // change to the projection means deriving every branch again.
  const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
  if (shape == 1 && dy > 0 && dz > 0) {
    // c0 to c1 runs along z and c2, c3 are the same ends at the top, so u has to grow with z and v
    // with y. A box without positive height or depth never gets here and takes the top face, which
    // keeps the divisions below away from zero.
    VertexAt(lighting, x0, y0, z0, quad->c0);
    VertexAt(lighting, x0, y0, z1, quad->c1);
    VertexAt(lighting, x0, y1, z0, quad->c2);
    VertexAt(lighting, x0, y1, z1, quad->c3);
    quad->vX = 1.0 / (14.0 * dy);
    quad->vY = -1.0 / (7.0 * dy);
    quad->vC = (-6.0 * x0 / 7.0 - y0) / dy;
    quad->uX = -1.0 / (6.0 * dz);
    // With x fixed at x0, X alone gives z, so uY stays 0. For x0 = 2, z0 = 0 and dz = 4 the point
    // z = 1 lies at X = 6, and u = -6 / 24 + 2 / 4 = 0.25.
    quad->uC = (x0 - z0) / dz;
  } else if (shape == 3 && dy > 0 && dx > 0) {
    // The mirror of the case above: z is fixed at z0, u runs along x, and the signs of the X terms
    // are reversed.
    VertexAt(lighting, x0, y0, z0, quad->c0);
    VertexAt(lighting, x1, y0, z0, quad->c1);
    VertexAt(lighting, x0, y1, z0, quad->c2);
    VertexAt(lighting, x1, y1, z0, quad->c3);
    quad->vX = -1.0 / (14.0 * dy);
    quad->vY = -1.0 / (7.0 * dy);
    quad->vC = (-6.0 * z0 / 7.0 - y0) / dy;
    quad->uX = 1.0 / (6.0 * dx);
    quad->uC = (z0 - x0) / dx;
  } else if (shape == 4 && dy > 0) {
    // A post is lit by one vertical edge. The left and right corners are copies, u keeps its zero
    // terms, and v depends on Y alone, so each screen row has one colour.
    VertexAt(lighting, x0, y0, z0, quad->c0);
    Copy3(quad->c0, quad->c1);
    VertexAt(lighting, x0, y1, z0, quad->c2);
    Copy3(quad->c2, quad->c3);
    quad->vY = -1.0 / (7.0 * dy);
    quad->vC = (-3.0 * (x0 + z0) / 7.0 - y0) / dy;
  } else {
    const float lo[3] = {static_cast<float>(x0 / 4.0), static_cast<float>(y0 / 4.0), static_cast<float>(z0 / 4.0)};
    const float hi[3] = {static_cast<float>(x1 / 4.0), static_cast<float>(y1 / 4.0), static_cast<float>(z1 / 4.0)};
    float corners[4][3];
    lighting.CornersForBox(lo, hi, corners);
    // The plane below has u grow with z and v with x, which makes corners[1] the z1 end and
    // corners[2] the x1 end of the face.
    Copy3(corners[0], quad->c0);
    Copy3(corners[1], quad->c1);
    Copy3(corners[2], quad->c2);
    Copy3(corners[3], quad->c3);
    // An extent that is zero or negative leaves its terms at 0 instead of dividing by it; the
    // colour then does not change along that axis and comes from the x0 side.
    if (dx > 0) {
      quad->vX = 1.0 / (12.0 * dx);
      quad->vY = -1.0 / (6.0 * dx);
      // The face lies at the top of the box, so y1 enters here. Both X and Y are needed to recover
      // x, unlike on the standing faces.
      quad->vC = (-7.0 * y1 / 6.0 - x0) / dx;
    }
    // Treated apart from dx, so a box with no depth still shades along x, with u at 0.
    if (dz > 0) {
      quad->uX = -1.0 / (12.0 * dz);
      quad->uY = -1.0 / (6.0 * dz);
      quad->uC = (-7.0 * y1 / 6.0 - z0) / dz;
    }
  }
}

void BlitRGBA(const BlitTarget& target, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int64_t x,
              int64_t y, const DrawTint& tint, const LightQuad* quad) {
  if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return;
  const int64_t rowBegin = std::max<int64_t>(0, -y);
  const int64_t rowEnd = std::min<int64_t>(sourceHeight, int64_t{target.height} - y);
  const int64_t colBegin = std::max<int64_t>(0, -x);
  const int64_t colEnd = std::min<int64_t>(sourceWidth, int64_t{target.width} - x);
  // BlitLit receives the clipped ranges and does no clipping of its own.
  if (rowBegin >= rowEnd || colBegin >= colEnd) return;

  const bool lit = quad != nullptr && quad->valid;
  // Exact comparison with 1.0 is intended: only multipliers that change nothing may take the path
  // that copies colours.
  const bool plain = !tint.enabled && tint.light[0] == 1.0f && tint.light[1] == 1.0f && tint.light[2] == 1.0f && !lit;
  if (plain) {
    BlitPlain(target, source, sourceWidth, sourceHeight, x, y);
    return;
  }
  // An enabled tint whose strength is not above 0 also goes this way; the tint step is left out
  // and only its light multipliers are used.
  if (lit && !(tint.enabled && tint.strength > 0)) {
    BlitLit(target, source, sourceWidth, x, y, rowBegin, rowEnd, colBegin, colEnd, tint.light, *quad);
    return;
  }
  for (int64_t row = rowBegin; row < rowEnd; ++row) {
    const uint8_t* s = source + (row * sourceWidth + colBegin) * 4;
    uint8_t* d = target.pixels + ((y + row) * target.width + x + colBegin) * 4;
    for (int64_t col = colBegin; col < colEnd; ++col, s += 4, d += 4) {
      if (s[3] == 0) continue;
      if (plain) {
        BlendPixel(d, s[0], s[1], s[2], s[3]);
        continue;
      }
      // Fresh multipliers for each pixel, since the quad colour is multiplied into them below and
      // must not build up along the row.
      float m[3] = {tint.light[0], tint.light[1], tint.light[2]};
      float c[3] = {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f};
      // The tint step stays in floats: the colour is rounded to a byte only once, at the end.
      ApplyTintStep(tint, c);
      if (lit) {
        float q[3];
        // Evaluated at the pixel's scene position, not its place in the buffer, so the light stays
        // fixed to the tile when the camera moves.
        quad->At(static_cast<double>(col + x + target.originX), static_cast<double>(row + y + target.originY), q);
        for (int k = 0; k < 3; ++k) m[k] *= q[k];
      }
      // Multipliers may exceed 1 and saturate here: at 1.5 a channel of 100 becomes 150, and one
      // of 200 would be 300 and becomes 255. Alpha is not recoloured.
      BlendPixel(d, static_cast<uint8_t>(RoundByte(c[0] * m[0] * 255.0f)),
                 static_cast<uint8_t>(RoundByte(c[1] * m[1] * 255.0f)),
                 static_cast<uint8_t>(RoundByte(c[2] * m[2] * 255.0f)), s[3]);
    }
  }
}

// Does the float work once for 768 entries, so that BlitTable needs none per pixel. Every byte
// value has an entry, which is why the lookup there needs no range check.
void BuildChannelLut(const float* light, ChannelLut* lut) {
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) lut->channel[c][i] = static_cast<uint8_t>(ColourFloatToByte(i / 255.0f * light[c]));
  }
}

}  // namespace qs
