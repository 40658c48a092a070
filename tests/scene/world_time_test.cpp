/*
 * Pins down how a millisecond count becomes a calendar clock and how that clock becomes light.
 * FromMillis turns scene time into a date, an hour and a flag word; FromHourMinute yields the same
 * kind of value from a wanted clock, and MillisForHourMinute gives the scene time for one.
 * ComputeTimeOfDayLighting takes such a value and fills a colour and a scaled copy of it. The
 * expected numbers rest on one offset: scene time 0 is 06:29, which is 389 minutes after midnight.
 */
#include "scene/world_time.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// 64 bits wide because 31 * kDay is already 2678400000, past the int32 limit of 2147483647.
constexpr int64_t kDay = 86400000;

TEST(WorldTime, SceneTimeZeroIsHalfPastSixOnNewYearsDay) {
  qs::WorldTime t = qs::WorldTime::FromMillis(0);
  EXPECT_EQ(t.hour, 6);
  EXPECT_EQ(t.minute, 29);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 0);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.year, 2197);
  EXPECT_EQ(t.dayCount, 0);
  // (2197 * 1 * 1) mod 7 = 6 at an even hour sets W1; moon value 4 at phase 0.
  EXPECT_EQ(t.flags, 0x88);
  EXPECT_EQ(t.Describe(), "06:29 day 1 month 1 year 2197  (day) sunrise 6.00 sunset 17.50");
}

TEST(WorldTime, CalendarAtWorkedPoints) {
  struct Case {
    const char* label;
    int64_t ms;
    int hour, minute;
    int64_t day;
    int month, year;
    uint16_t flags;
  };
  // Each input is the wanted clock less the 389 minutes of scene time 0: 17:40 is minute 1060, so
  // 671 minutes. In the flags 0x01 is night, 0x40 the sunset window, 0x80 W1, and the moon value
  // sits one bit up: 0x89 is W1, moon 4 (4 * 2 = 8) and night. After 365 days the year 2198 is a
  // multiple of 7, so W1 is off although the hour is even.
  const Case cases[] = {
      {"07:00 day 1: W1 is off at hour 7", 31 * 60000, 7, 0, 1, 1, 2197, 0x08},
      {"17:40 day 1: sunset window", (17 * 60 + 40 - 389) * 60000LL, 17, 40, 1, 1, 2197, 0x48},
      {"18:10 day 1: night", (18 * 60 + 10 - 389) * 60000LL, 18, 10, 1, 1, 2197, 0x89},
      {"31 days on: W1, moon 3", 31 * kDay, 6, 29, 1, 2, 2197, 0x86},
      {"365 days on: moon 1", 365 * kDay, 6, 29, 1, 1, 2198, 0x02},
      {"seconds are not shifted", 59 * 1000 + 7, 6, 29, 1, 1, 2197, 0x88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qs::WorldTime t = qs::WorldTime::FromMillis(c.ms);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.flags, c.flags) << std::hex << t.flags;
  }
  qs::WorldTime feb = qs::WorldTime::FromMillis(31 * kDay);
  EXPECT_FLOAT_EQ(feb.SunriseHour(), 5.5f);
  EXPECT_FLOAT_EQ(feb.SunsetHour(), 18.0f);
  EXPECT_EQ(qs::WorldTime::FromMillis(59 * 1000 + 7).second, 59);
  EXPECT_EQ(qs::WorldTime::FromMillis(59 * 1000 + 7).millisecond, 7);
}

TEST(WorldTime, FromHourMinuteFindsTheFirstMatchingMoment) {
  // The answer is the first scene time from 0 on that shows the clock. 18:00 is 1080 - 389 = 691
  // minutes, or 41460000 ms. 06:00 gives 360 - 389 = -29, which wraps by 1440 to 1411 minutes, or
  // 84660000 ms, and so lands on day 2.
  EXPECT_EQ(qs::WorldTime::MillisForHourMinute(6, 29), 0);
  EXPECT_EQ(qs::WorldTime::MillisForHourMinute(6, 0), 84660000);
  EXPECT_EQ(qs::WorldTime::MillisForHourMinute(18, 0), 41460000);

  qs::WorldTime sixAm = qs::WorldTime::FromHourMinute(6, 0);
  EXPECT_EQ(sixAm.day, 2);
  EXPECT_EQ(sixAm.hour, 6);
  EXPECT_EQ(sixAm.minute, 0);
  EXPECT_TRUE(sixAm.flags & qs::kTimeNight) << "exactly at sunrise counts as night";

  qs::WorldTime sixPm = qs::WorldTime::FromHourMinute(18, 0);
  EXPECT_EQ(sixPm.day, 1);
  EXPECT_TRUE(sixPm.flags & qs::kTimeNight);
}

TEST(WorldTime, FromHourMinuteWithExtremeValuesStaysBounded) {
  // Before, an hour near the int32 limits overflowed hour * 60 and searched day by day.
  const int32_t extremes[][2] = {{INT32_MIN, INT32_MIN}, {INT32_MIN, 0},        {-1, 0},
                                 {0, -100000},           {INT32_MAX, INT32_MAX}, {0, INT32_MIN}};
  for (const auto& e : extremes) {
    SCOPED_TRACE(std::to_string(e[0]) + ":" + std::to_string(e[1]));
    int64_t ms = qs::WorldTime::MillisForHourMinute(e[0], e[1]);
    EXPECT_GE(ms, 0);
    qs::WorldTime t = qs::WorldTime::FromHourMinute(e[0], e[1]);
    EXPECT_GE(t.hour, 0);
    EXPECT_LT(t.hour, 24);
    EXPECT_GE(t.minute, 0);
    EXPECT_LT(t.minute, 60);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
  }
  // A negative clock is the same clock a day earlier: -1:00 shows 23:00 on day 1.
  qs::WorldTime late = qs::WorldTime::FromHourMinute(-1, 0);
  EXPECT_EQ(late.hour, 23);
  EXPECT_EQ(late.minute, 0);
  EXPECT_EQ(late.day, 1);
}

TEST(WorldTime, NegativeAndExtremeTimesGiveAValidClock) {
  // Seven hours before 06:29 is 31 minutes before midnight. The day division has to round down
  // here; rounding toward zero would keep 1 January and leave a time of day of -31 minutes.
  qs::WorldTime t = qs::WorldTime::FromMillis(-7 * 3600000LL);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 29);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.year, 2196);
  // Simply adding the 389 minutes to INT64_MAX would overflow, so only a valid month and day are
  // asked for, not a certain date.
  for (int64_t extreme : {INT64_MIN, INT64_MAX}) {
    qs::WorldTime far = qs::WorldTime::FromMillis(extreme);
    EXPECT_GE(far.month, 1);
    EXPECT_LE(far.month, 12);
    EXPECT_GE(far.day, 1);
    EXPECT_LE(far.day, 31);
  }
}

TEST(WorldTime, SunHoursForAYearOfZero) {
  qs::WorldTime t;
  EXPECT_FLOAT_EQ(t.SunriseHour(), 5.25f);
  EXPECT_FLOAT_EQ(t.SunsetHour(), 18.25f);
  // The length is not the plain difference of the two hours, which would be 13.
  EXPECT_FLOAT_EQ(t.DayLength(), 12.5f);
}

TEST(TimeOfDayLighting, ColoursAtWorkedPoints) {
  struct Case {
    const char* label;
    int hour, minute;
    float colour[3];
    float factor;
  };
  // Night 18:10 on day 1: W1 (base 0.7), moon 4.
  const float k = 0.7f * (4 * 0.0909091f + 1.0f);
  // The factor gives the second output: scaled = colour * factor. Outside the night rows it is
  // 0.65 with W1 and 0.45 without. For the night row k is 0.7 * (4 / 11 + 1), about 0.955.
  const Case cases[] = {
      {"clear day 07:00", 7, 0, {0.9803922f, 0.9803922f, 0.9803922f}, 0.45f},
      {"cloudy day 06:29", 6, 29, {0.7f * 0.9803922f, 0.7f * 0.9803922f, 0.7f * 0.9803922f}, 0.65f},
      {"sunrise 06:10 day 2 (W1)", 6, 10, {0.48627454f, 0.48627454f, 0.45098042f}, 0.65f},
      {"sunset 17:40 day 1", 17, 40, {0.5254902f, 0.45098042f, 0.27450982f}, 0.45f},
      {"night 18:10 day 1", 18, 10, {0.21568629f * k, 0.23529413f * k, 0.37647063f * k}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qs::WorldTime t = qs::WorldTime::FromHourMinute(c.hour, c.minute);
    float colour[3], scaled[3];
    qs::ComputeTimeOfDayLighting(t, colour, scaled);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(colour[i], c.colour[i]);
      EXPECT_FLOAT_EQ(scaled[i], c.colour[i] * c.factor);
    }
  }
  // A clear day lights every point with T * d + T before point lights.
  float colour[3], scaled[3];
  qs::ComputeTimeOfDayLighting(qs::WorldTime::FromHourMinute(7, 0), colour, scaled);
  EXPECT_NEAR(colour[0] + scaled[0], 1.4215687f, 1e-6f);
}

TEST(TimeOfDayLighting, NightFactorFollowsTheMoon) {
  // 03:00 with 14 whole days of input time: phase 14, moon 0, the darkest night factor 0.9.
  qs::WorldTime t = qs::WorldTime::FromMillis(14 * kDay + (20 * 60 + 31) * 60000LL);
  ASSERT_EQ(t.hour, 3);
  ASSERT_TRUE(t.flags & qs::kTimeNight);
  EXPECT_EQ(t.MoonValue(), 0);
  float colour[3], scaled[3];
  qs::ComputeTimeOfDayLighting(t, colour, scaled);
  EXPECT_FLOAT_EQ(scaled[0], colour[0] * 0.9f);
}

}  // namespace
