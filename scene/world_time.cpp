/*
 * Turns scene milliseconds into a date and clock, packs weather, sun and moon into one flag word,
 * and derives light colours from it. The date and clock are filled in first, because the flag
 * functions read them; the colours then need nothing but the flags. One day-length formula feeds
 * the sunrise and sunset hours behind both the flags and the printed text. The way back, from an
 * hour and minute to milliseconds, undoes the same clock offset.
 */
#include "scene/world_time.h"

#include <cmath>
#include <cstdio>

namespace qs {
namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Floor division, so that a time before scene time 0 still lands on a valid clock.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The result takes the sign of `b`: FloorMod(-1, 7) is 6, where % alone gives -1.
int64_t FloorMod(int64_t a, int64_t b) {
  int64_t m = a % b;
  return (m != 0 && ((m < 0) != (b < 0))) ? m + b : m;
}

// Gives 16 hours in month 6, 11 in month 1 and 10 in month 12. A year of 0, as in a default
// WorldTime, gets the fixed length.
float DayLengthFor(int32_t month, int32_t year) {
  if (year <= 0) return 12.5f;
  return 16.0f - static_cast<float>(std::abs(month - 6));
}
// For 16 hours of day, sunrise is at 3.5 and sunset at 20.
float SunriseFor(float length) { return (24.0f - length) / 2.0f - 0.5f; }
float SunsetFor(float length) { return (24.0f + length) / 2.0f; }

// The weather follows from the date and hour alone, so the same moment gives the same weather
// again. Day 1 of month 1, 2197 leaves 6, which at hour 6 sets kTimeWeather1.
uint16_t WeatherFlags(const WorldTime& t) {
  int64_t o = FloorMod(static_cast<int64_t>(t.year) * t.month * t.day, 7);
  switch (o) {
    case 3:
      return kTimeWeather2;
    case 2:
      return t.hour < 7 ? kTimeWeather3 : 0;
    case 1:
      return t.hour > 20 ? kTimeWeather3 : 0;
    case 5:
    case 6:
      switch (t.hour) {
        case 1: case 7: case 11: case 13: case 17: case 19: case 23:
          return 0;
        default:
          return kTimeWeather1;
      }
    default:
      return 0;
  }
}

// In month 6 night lasts through 03:30, sunrise runs from 03:31 to 03:54, sunset from 19:46 to
// 20:29, and night returns at 20:30. The windows do not overlap night.
uint16_t SunFlags(const WorldTime& t) {
  float length = DayLengthFor(t.month, t.year);
  float sunrise = SunriseFor(length);
  float sunset = SunsetFor(length);
  float hour = static_cast<float>(t.hour);
  int64_t sinceSunrise = t.minute - static_cast<int64_t>(std::trunc((sunrise - hour) * 60.0f));
  int64_t pastSunset = static_cast<int64_t>(std::trunc((hour + 0.5f - sunset) * 60.0f)) + t.minute;
  uint16_t flags = 0;
  if (sinceSunrise <= 0 || pastSunset >= 60) flags |= kTimeNight;
  if (sinceSunrise >= 1 && sinceSunrise <= 24) {
    flags |= kTimeSunrise;
  } else if (pastSunset >= 16 && pastSunset <= 59) {
    flags |= kTimeSunset;
  }
  return flags;
}

// The phase runs from 0 to 28 and moves on at noon. Its distance from 14 is scaled to 0-4 and
// rounded: phase 14 gives 0, phase 7 gives 2, phase 0 gives 4. The shift puts the value into
// kTimeMoonMask.
uint16_t MoonFlags(const WorldTime& t) {
  int64_t phase = (FloorMod(t.dayCount, 65536) + (t.hour >= 12 ? 1 : 0)) % 29;
  float distance = std::fabs(static_cast<float>(phase - 14));
  int moon = static_cast<int>(std::trunc(distance * 0.285714f + 0.5f));
  return static_cast<uint16_t>(moon << 1);
}

}  // namespace

WorldTime WorldTime::FromMillis(int64_t t) {
  WorldTime w;
  w.dayCount = t / kDayMs;
  // The remainder is split with floor semantics so that a negative time gives a valid clock.
  int64_t days = FloorDiv(t, kDayMs);
  int64_t r = FloorMod(t, kDayMs);
  int64_t hours = r / 3600000;
  int64_t minutes = (r / 60000) % 60;
  w.second = static_cast<int32_t>((r / 1000) % 60);
  w.millisecond = static_cast<int32_t>(r % 1000);
  // At 31 minutes the offset makes 60, so the minute becomes 0 and the hour 7.
  int64_t carry = (minutes + 29) / 60;
  w.minute = static_cast<int32_t>((minutes + 29) % 60);
  w.hour = static_cast<int32_t>((hours + carry + 6) % 24);
  // The offset can pass midnight: from 17 h 31 min of a day's input on, the clock shows the next
  // date.
  int64_t f = days + (hours + carry + 6) / 24;

  w.year = static_cast<int32_t>(2197 + FloorDiv(f, 365));
  // At most 364, below the sum of the month lengths, so the loop stops within the table.
  int64_t dayOfYear = FloorMod(f, 365);
  int month = 0;
  while (dayOfYear >= kMonthDays[month]) dayOfYear -= kMonthDays[month++];
  w.month = month + 1;
  w.day = dayOfYear + 1;

  w.flags = static_cast<uint16_t>(WeatherFlags(w) | SunFlags(w) | MoonFlags(w));
  return w;
}

int64_t WorldTime::MillisForHourMinute(int32_t hour, int32_t minute) {
  // 64-bit and closed form: any hour the command line gives neither overflows nor loops.
  int64_t c = static_cast<int64_t>(hour) * 60 + minute - 389;
  int64_t minutes = c >= 0 ? c : FloorMod(c, 1440);
  return minutes * 60000;
}

WorldTime WorldTime::FromHourMinute(int32_t hour, int32_t minute) {
  return FromMillis(MillisForHourMinute(hour, minute));
}

float WorldTime::DayLength() const { return DayLengthFor(month, year); }
float WorldTime::SunriseHour() const { return SunriseFor(DayLength()); }
float WorldTime::SunsetHour() const { return SunsetFor(DayLength()); }

std::string WorldTime::Describe() const {
  char text[160];
  std::snprintf(text, sizeof text,
                "%02d:%02d day %lld month %d year %d  (%s%s%s) sunrise %.2f sunset %.2f", hour,
                minute, static_cast<long long>(day), month, year,
                (flags & kTimeNight) ? "night" : "day", (flags & kTimeSunrise) ? " sunrise" : "",
                (flags & kTimeSunset) ? " sunset" : "", static_cast<double>(SunriseHour()),
                static_cast<double>(SunsetHour()));
  return text;
}

// Both arrays need room for three floats. Sunrise and sunset have fixed colours that weather does
// not dim. At night a higher moon value brightens the colour, by 1.36 at 4, but lowers the factor
// from 0.9 to 0.5.
void ComputeTimeOfDayLighting(const WorldTime& time, float* colour, float* scaled) {
  bool night = (time.flags & kTimeNight) != 0;
  float moon = static_cast<float>(time.MoonValue());
  if (time.flags & kTimeSunrise) {
    colour[0] = 0.48627454f, colour[1] = 0.48627454f, colour[2] = 0.45098042f;
  } else if (time.flags & kTimeSunset) {
    colour[0] = 0.5254902f, colour[1] = 0.45098042f, colour[2] = 0.27450982f;
  } else {
    float base = (time.flags & kTimeWeather1) ? 0.7f : 1.0f;
    if (night) {
      float k = base * (moon * 0.0909091f + 1.0f);
      colour[0] = 0.21568629f * k, colour[1] = 0.23529413f * k, colour[2] = 0.37647063f * k;
    } else {
      colour[0] = colour[1] = colour[2] = 0.9803922f * base;
    }
  }
  float d;
  if (night) {
    d = (4.0f - moon) * 0.1f + 0.5f;
  } else {
    d = (time.flags & (kTimeWeather1 | kTimeWeather2 | kTimeWeather3)) ? 0.65f : 0.45f;
  }
  for (int c = 0; c < 3; ++c) scaled[c] = colour[c] * d;
}

}  // namespace qs
