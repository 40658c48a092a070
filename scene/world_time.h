// The calendar clock of the game world and the time-of-day colours derived from it.
#pragma once

#include <cstdint>
#include <string>

namespace qs {

// Flag bits of WorldTime::flags.
constexpr uint16_t kTimeNight = 0x01;
constexpr uint16_t kTimeMoonMask = 0x1E;  // moon value 0-4 in bits 1-4
constexpr uint16_t kTimeSunrise = 0x20;
constexpr uint16_t kTimeSunset = 0x40;
constexpr uint16_t kTimeWeather1 = 0x80;
constexpr uint16_t kTimeWeather2 = 0x100;
constexpr uint16_t kTimeWeather3 = 0x200;
// Night-only lights shine at night and in the sunrise and sunset windows.
constexpr uint16_t kTimeDark = kTimeNight | kTimeSunrise | kTimeSunset;

// Scene time 0 is 06:29:00.000 on day 1, month 1, year 2197. Every year has 365 days.
struct WorldTime {
  int64_t day = 0;  // day of the month, 1-based
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  int32_t year = 0;
  int32_t month = 0;      // 1-12
  int64_t dayCount = 0;   // whole days of the input time, without the clock offset
  uint16_t flags = 0;

  static WorldTime FromMillis(int64_t t);
  // The first moment at or after scene time 0 whose clock shows hour:minute.
  static WorldTime FromHourMinute(int32_t hour, int32_t minute);
  // Milliseconds of scene time that FromHourMinute describes.
  static int64_t MillisForHourMinute(int32_t hour, int32_t minute);

  float SunriseHour() const;
  float SunsetHour() const;
  float DayLength() const;
  int MoonValue() const { return (flags & kTimeMoonMask) >> 1; }
  std::string Describe() const;
};

// The time-of-day colour T and T scaled by the time's factor.
void ComputeTimeOfDayLighting(const WorldTime& time, float* colour, float* scaled);

}  // namespace qs
