/*
 * Exercises the date builtins through CallBuiltin, where a date is a real counting days from 30
 * December 1899 and its fraction is the time of day. The small helpers Date, DateTime and Call
 * wrap CallBuiltin and keep only the real result. Parts reads a date back through the six
 * date_get_* getters, so most cases check that what one function makes, another reads back. The
 * fixture registers the functions once before any call. ScopedEnvironment swaps LC_ALL or TZ for a
 * single test and restores it afterwards, so the locale and now tests do not leak into the rest.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "BuiltinCall.h"
#include "script/Function_Date.h"

namespace {

// Sets an environment variable while it lives and puts the old value back (tzset included, for TZ).
class ScopedEnvironment {
 public:
  // Saves the old value only when the variable is set, so the destructor can tell an unset
  // variable from an empty one. tzset runs after setenv so that time conversions use the new TZ at
  // once. Only the name pointer is kept, so the string must outlive the object; every caller here
  // passes a literal.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
    tzset();
  }
  // Puts back the saved value, or unsets a variable that was unset before. It calls tzset again so
  // that later tests see the original zone.
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
    tzset();
  }
  // Copying is deleted, so no two objects can both restore the same variable.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  // An empty optional means the variable was unset when the object was made.
  std::optional<std::string> old_;
};

class DateFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static is initialised only once, so registration runs on the first SetUp
    // and every later test reuses it.
    static const bool registered = (RegisterDateFunctions(), true);
    (void)registered;
  }
};

// Only the real part of the result is kept. The validity cases show that an invalid date makes 0.
double Date(double year, double month, double day) { return CallBuiltin("date_create_date", {year, month, day}).real; }
double DateTime(double year, double month, double day, double hour, double minute, double second) {
  return CallBuiltin("date_create_datetime", {year, month, day, hour, minute, second}).real;
}
// One- and two-argument forms cover the getters, and the inc, span and compare functions.
double Call(const char* name, double date) { return CallBuiltin(name, {date}).real; }
double Call(const char* name, double a, double b) { return CallBuiltin(name, {a, b}).real; }

// Year, month, day, hour, minute, second of a date, through the date_get_* functions.
struct RParts {
  double year, month, day, hour, minute, second;
  // The defaulted comparison checks all six fields, which lets EXPECT_EQ compare whole dates.
  bool operator==(const RParts&) const = default;
};
RParts Parts(double date) {
  return {Call("date_get_year", date), Call("date_get_month", date),  Call("date_get_day", date),
          Call("date_get_hour", date), Call("date_get_minute", date), Call("date_get_second", date)};
}
// Gives gtest a readable year-month-day hour:minute:second form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const RParts& p) {
  return out << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":" << p.minute << ":" << p.second;
}

TEST_F(DateFunctions, DaysAreCountedFromTheLastDaysOf1899AndRunOnBelowZero) {
  CheckBuiltinCases({
      {"date_create_date", {1899.0, 12.0, 30.0}, 0.0},
      {"date_create_date", {1899.0, 12.0, 29.0}, -1.0},
      {"date_create_date", {1900.0, 1.0, 1.0}, 2.0},
      {"date_create_date", {2005.0, 1.0, 1.0}, 38353.0},
      {"date_create_date", {1.0, 1.0, 1.0}, -693593.0},
      {"date_create_datetime", {1899.0, 12.0, 30.0, 12.0, 0.0, 0.0}, 0.5},
      // Before day 0 the time of day still counts forwards from the day's start: 29 December at 06:00.
      {"date_create_datetime", {1899.0, 12.0, 29.0, 6.0, 0.0, 0.0}, -0.75},
      {"date_create_time", {18.0, 0.0, 0.0}, 0.75},
      {"date_date_of", {-0.75}, -1.0},
      {"date_time_of", {-0.75}, 0.25},
      {"date_date_of", {38353.5}, 38353.0},
      {"date_time_of", {38353.5}, 0.5},
  });
  EXPECT_EQ(Parts(-0.75), (RParts{1899, 12, 29, 6, 0, 0}));
  // -1.5 has a date part of -2, which is 28 December, and its fraction 0.5 is noon.
  EXPECT_EQ(Parts(-1.5), (RParts{1899, 12, 28, 12, 0, 0}));
  EXPECT_EQ(Parts(-693593.0), (RParts{1, 1, 1, 0, 0, 0}));
  // A moment later is always a larger number, on both sides of day 0.
  EXPECT_EQ(Call("date_compare_datetime", -0.75, -0.25), -1.0);
  EXPECT_EQ(Call("date_compare_datetime", -0.25, 0.25), -1.0);
  EXPECT_EQ(Call("date_compare_time", -0.75, 0.25), 0.0);  // both at 06:00
  // Both dates are at 06:00 and one day apart, so the span is exactly one day even though it
  // crosses day 0.
  EXPECT_EQ(Call("date_day_span", -0.75, 0.25), 1.0);
}

// Years are accepted only from 1 to 9999. The create functions return 0 for any date or time that
// fails these checks.
TEST_F(DateFunctions, ValidityOfDatesAndTimes) {
  CheckBuiltinCases({
      {"date_valid_date", {2000.0, 2.0, 29.0}, 1.0},
      {"date_valid_date", {2001.0, 2.0, 29.0}, 0.0},
      {"date_valid_date", {1900.0, 2.0, 29.0}, 0.0},
      {"date_valid_date", {2000.0, 4.0, 31.0}, 0.0},
      {"date_valid_date", {2000.0, 12.0, 31.0}, 1.0},
      {"date_valid_date", {2000.0, 13.0, 1.0}, 0.0},
      {"date_valid_date", {2000.0, 0.0, 1.0}, 0.0},
      {"date_valid_date", {2000.0, 1.0, 0.0}, 0.0},
      {"date_valid_date", {0.0, 1.0, 1.0}, 0.0},
      {"date_valid_date", {9999.0, 12.0, 31.0}, 1.0},
      {"date_valid_date", {10000.0, 1.0, 1.0}, 0.0},
      // Date parts are rounded, halves to even: 2.5 is February, 29.4 is the 29th.
      {"date_valid_date", {2000.0, 2.5, 29.4}, 1.0},
      {"date_valid_date", {2001.0, 2.5, 29.4}, 0.0},
      {"date_valid_time", {23.0, 59.0, 59.0}, 1.0},
      {"date_valid_time", {24.0, 0.0, 0.0}, 0.0},
      {"date_valid_time", {0.0, 60.0, 0.0}, 0.0},
      {"date_valid_time", {0.0, 0.0, 60.0}, 0.0},
      {"date_valid_time", {-1.0, 0.0, 0.0}, 0.0},
      {"date_valid_datetime", {2000.0, 2.0, 29.0, 23.0, 59.0, 59.0}, 1.0},
      {"date_valid_datetime", {2000.0, 2.0, 30.0, 0.0, 0.0, 0.0}, 0.0},
      {"date_valid_datetime", {2000.0, 2.0, 29.0, 0.0, 0.0, 60.0}, 0.0},
      {"date_create_date", {2001.0, 2.0, 29.0}, 0.0},
      {"date_create_datetime", {2001.0, 2.0, 29.0, 1.0, 0.0, 0.0}, 0.0},
      {"date_create_datetime", {2001.0, 3.0, 1.0, 24.0, 0.0, 0.0}, 0.0},
      {"date_create_time", {12.0, 60.0, 0.0}, 0.0},
      // Arguments that are no numbers, or no numbers at all, make no date.
      {"date_create_date", {Text("2000"), 1.0, 1.0}, 0.0},
      {"date_valid_date", {std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0}, 0.0},
  });
}

TEST_F(DateFunctions, PartsOfDates) {
  // The last second of a leap day makes a good case for reading back every part at the edges of
  // the range.
  const double leapDay = DateTime(2000, 2, 29, 23, 59, 59);
  // 2 January at 03:04:05 is one full day plus 3 hours into the year, so its hour of year is 24 +
  // 3 = 27.
  const double earlyMorning = DateTime(2000, 1, 2, 3, 4, 5);
  CheckBuiltinCases({
      {"date_get_day_of_year", {Date(2000, 3, 1)}, 61.0},
      {"date_get_day_of_year", {Date(2001, 3, 1)}, 60.0},
      {"date_get_day_of_year", {Date(2000, 12, 31)}, 366.0},
      {"date_get_day_of_year", {Date(2001, 12, 31)}, 365.0},
      {"date_get_hour_of_year", {earlyMorning}, 27.0},
      {"date_get_minute_of_year", {earlyMorning}, 27.0 * 60 + 4},
      {"date_get_second_of_year", {earlyMorning}, (27.0 * 60 + 4) * 60 + 5},
      {"date_get_second_of_year", {DateTime(2000, 12, 31, 23, 59, 59)}, 366.0 * 86400 - 1},
      {"date_days_in_month", {leapDay}, 29.0},
      {"date_days_in_month", {Date(1900, 2, 10)}, 28.0},
      {"date_days_in_month", {Date(2100, 2, 10)}, 28.0},
      {"date_days_in_month", {Date(2000, 4, 30)}, 30.0},
      {"date_days_in_month", {Date(2000, 12, 1)}, 31.0},
      {"date_days_in_year", {Date(1900, 6, 1)}, 365.0},
      {"date_days_in_year", {Date(2000, 6, 1)}, 366.0},
      {"date_leap_year", {Date(2000, 1, 1)}, 1.0},
      {"date_leap_year", {Date(1900, 1, 1)}, 0.0},
      {"date_leap_year", {Date(2004, 7, 1)}, 1.0},
      {"date_leap_year", {Date(2005, 7, 1)}, 0.0},
  });
  EXPECT_EQ(Parts(leapDay), (RParts{2000, 2, 29, 23, 59, 59}));
  // The time of day is read to the nearest millisecond: hours and seconds made by division read back whole.
  EXPECT_EQ(Parts(CallBuiltin("date_create_time", {10.0, 0.0, 0.0}).real), (RParts{1899, 12, 30, 10, 0, 0}));
  // 7/24 has no exact binary form. Rounding to the millisecond makes it read back as 07:00:00 and
  // not 06:59:59.
  EXPECT_EQ(Parts(Date(2000, 1, 1) + 7.0 / 24), (RParts{2000, 1, 1, 7, 0, 0}));
  // 999.6 ms before midnight is already the next day.
  EXPECT_EQ(Parts(Date(2000, 1, 2) - 0.0004 / 86400), (RParts{2000, 1, 2, 0, 0, 0}));
}

TEST_F(DateFunctions, WeekdaysAndIsoWeeks) {
  // Each date is built at 23:00, so a late hour must not push the weekday or the week into the
  // next day.
  struct Case {
    int year, month, day;
    double weekday, week;
  };
  // Expected weekday is Sunday 1 to Saturday 7, followed by the ISO week number.
  const Case cases[] = {
      // Weekdays count from Sunday 1 to Saturday 7.
      {1899, 12, 30, 7, 52},
      {1899, 12, 29, 6, 52},
      {1899, 12, 24, 1, 51},
      // The first days of 2005 belong to the last week of 2004; its first week starts on Monday 3 January.
      {2004, 12, 27, 2, 53},
      {2005, 1, 1, 7, 53},
      {2005, 1, 2, 1, 53},
      {2005, 1, 3, 2, 1},
      {2005, 1, 9, 1, 1},
      {2005, 1, 10, 2, 2},
      {2005, 12, 31, 7, 52},
      // The last days of a year can lie in week 1 of the next.
      {2008, 12, 29, 2, 1},
      {2012, 12, 31, 2, 1},
      {2007, 1, 1, 2, 1},
      // 2009 has 53 weeks, its last ending on Sunday 3 January 2010.
      {2009, 12, 31, 5, 53},
      {2010, 1, 3, 1, 53},
      {2010, 1, 4, 2, 1},
      {2000, 2, 29, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    const double date = DateTime(c.year, c.month, c.day, 23, 0, 0);
    EXPECT_EQ(Call("date_get_weekday", date), c.weekday);
    EXPECT_EQ(Call("date_get_week", date), c.week);
  }
}

TEST_F(DateFunctions, MovingByCalendarUnitsKeepsTheDayOrTheLastDayOfTheMonth) {
  struct Case {
    const char* function;
    double from;
    double amount;
    double expected;
  };
  // Moving by months or years keeps the day of month but clamps it to the target month's length.
  // So 31 January plus one month becomes 29 February in 2000 and 28 February in 2001. The time of
  // day is carried along unchanged.
  const Case cases[] = {
      {"date_inc_month", Date(2000, 1, 31), 1, Date(2000, 2, 29)},
      {"date_inc_month", Date(2001, 1, 31), 1, Date(2001, 2, 28)},
      {"date_inc_month", Date(2000, 3, 31), -1, Date(2000, 2, 29)},
      {"date_inc_month", Date(2000, 5, 31), 1, Date(2000, 6, 30)},
      {"date_inc_month", Date(2000, 12, 15), 1, Date(2001, 1, 15)},
      {"date_inc_month", Date(2000, 1, 15), -13, Date(1998, 12, 15)},
      {"date_inc_month", DateTime(2000, 1, 31, 18, 30, 0), 1, DateTime(2000, 2, 29, 18, 30, 0)},
      {"date_inc_month", DateTime(1900, 1, 15, 12, 0, 0), -1, DateTime(1899, 12, 15, 12, 0, 0)},
      {"date_inc_year", Date(2000, 2, 29), 1, Date(2001, 2, 28)},
      {"date_inc_year", Date(2000, 2, 29), 4, Date(2004, 2, 29)},
      {"date_inc_year", Date(2000, 2, 29), -100, Date(1900, 2, 28)},
      {"date_inc_week", Date(2004, 12, 27), 1, Date(2005, 1, 3)},
      {"date_inc_day", Date(2000, 2, 28), 1, Date(2000, 2, 29)},
      // Amounts are rounded, halves to even.
      {"date_inc_day", Date(2000, 2, 28), 1.5, Date(2000, 3, 1)},
      {"date_inc_day", Date(2000, 2, 28), 2.5, Date(2000, 3, 1)},
      {"date_inc_month", Date(2000, 1, 31), 0.4, Date(2000, 1, 31)},
      {"date_inc_hour", 0.0, -6, -0.25},
      {"date_inc_minute", 0.0, 90, 1.5 / 24},
      {"date_inc_second", Date(2000, 12, 31) + 86399.0 / 86400, 1, Date(2001, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.from) + " " + std::to_string(c.amount));
    const double moved = Call(c.function, c.from, c.amount);
    // Parts checks the calendar fields and EXPECT_NEAR checks the exact number, so a wrong time
    // fraction cannot hide behind matching parts.
    EXPECT_EQ(Parts(moved), Parts(c.expected));
    EXPECT_NEAR(moved, c.expected, 1e-9);
  }
}

TEST_F(DateFunctions, SpansAreNeverNegativeAndCountCalendarYearsAndMonthsWhole) {
  struct Case {
    const char* function;
    double a, b, expected;
  };
  // Spans are absolute values. Whole calendar years and months count as 1 each, whatever their
  // length. A part-year is a fraction of 365 days in a non-leap year: from 1 January to noon on 2
  // July 2001 is 182.5/365.
  const Case cases[] = {
      {"date_year_span", Date(2000, 1, 1), Date(2001, 1, 1), 1.0},
      {"date_year_span", Date(2001, 1, 1), Date(2000, 1, 1), 1.0},
      {"date_year_span", Date(2001, 1, 1), Date(2002, 1, 1), 1.0},
      {"date_year_span", Date(2000, 2, 29), Date(2001, 2, 28), 1.0},
      {"date_year_span", Date(2001, 1, 1), Date(2001, 7, 2) + 0.5, 182.5 / 365},
      {"date_month_span", Date(2000, 1, 31), Date(2000, 2, 29), 1.0},
      {"date_month_span", Date(2000, 1, 1), Date(2000, 1, 16) + 0.5, 0.5},
      {"date_month_span", Date(2000, 3, 1), Date(1999, 3, 1), 12.0},
      {"date_month_span", -0.75, -0.75, 0.0},
      {"date_week_span", Date(2005, 1, 17), Date(2005, 1, 3), 2.0},
      {"date_day_span", Date(2000, 3, 1), Date(2000, 2, 28), 2.0},
      {"date_hour_span", -0.25, 0.25, 12.0},
      {"date_minute_span", 0.0, 1.0, 1440.0},
      {"date_second_span", 1.0, 0.0, 86400.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    // The tolerance 1e-12 allows only rounding in the fractional spans.
    EXPECT_NEAR(Call(c.function, c.a, c.b), c.expected, 1e-12);
  }
}

TEST_F(DateFunctions, Comparisons) {
  // morning and evening share a date but not a time. nextMorning shares morning's time but not its
  // date, so each compare function can be checked separately.
  const double morning = DateTime(2005, 1, 3, 8, 0, 0);
  const double evening = DateTime(2005, 1, 3, 20, 0, 0);
  const double nextMorning = DateTime(2005, 1, 4, 8, 0, 0);
  CheckBuiltinCases({
      {"date_compare_datetime", {morning, evening}, -1.0},
      {"date_compare_datetime", {evening, morning}, 1.0},
      {"date_compare_datetime", {evening, evening}, 0.0},
      // Numbers within the same millisecond name the same moment.
      {"date_compare_datetime", {morning, morning + 0.0001 / 86400}, 0.0},
      {"date_compare_date", {morning, evening}, 0.0},
      {"date_compare_date", {nextMorning, evening}, 1.0},
      {"date_compare_time", {morning, nextMorning}, 0.0},
      {"date_compare_time", {evening, nextMorning}, 1.0},
      {"date_compare_time", {morning, evening}, -1.0},
  });
}

TEST_F(DateFunctions, TextsFollowTheRegionalFormatsAndLeaveNumbersAlone) {
  // The LC_NUMERIC setting is saved first, to check later that formatting text leaves the numeric
  // locale as it was.
  const std::string numericBefore = std::setlocale(LC_NUMERIC, nullptr);
  const ScopedEnvironment locale("LC_ALL", "C");
  const double date = DateTime(2005, 1, 2, 13, 5, 9);
  // Under the C locale, dates are written as month/day/year with two-digit years. So 2 January
  // 2005 is 01/02/05, and the day before day 0 is 12/29/99.
  CheckBuiltinCases({
      {"date_date_string", {date}, Text("01/02/05")},
      {"date_time_string", {date}, Text("13:05:09")},
      {"date_datetime_string", {date}, Text("01/02/05 13:05:09")},
      {"date_time_string", {-0.75}, Text("06:00:00")},
      {"date_date_string", {-0.75}, Text("12/29/99")},
  });
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numericBefore);
}

TEST_F(DateFunctions, NowIsLocalTime) {
  // Unix seconds divided by 86400 give days since 1 January 1970. Adding 25569, that day's number
  // from 30 December 1899, gives the current UTC date number.
  const double utcNow = static_cast<double>(std::time(nullptr)) / 86400 + 25569;
  {
    // In UTC the local date number must match utcNow within five seconds, which leaves room for
    // the time between the calls.
    const ScopedEnvironment zone("TZ", "UTC0");
    const double now = CallBuiltin("date_current_datetime", {}).real;
    EXPECT_NEAR(now, utcNow, 5.0 / 86400);
    EXPECT_EQ(CallBuiltin("date_current_date", {}).real, std::floor(now));
    EXPECT_NEAR(CallBuiltin("date_current_time", {}).real, now - std::floor(now), 5.0 / 86400);
  }
  {
    const ScopedEnvironment zone("TZ", "<+10>-10");  // ten hours east of UTC
    const double now = CallBuiltin("date_current_datetime", {}).real;
    EXPECT_NEAR(now, utcNow + 10.0 / 24, 5.0 / 86400);
    // date_current_date must be the whole-day part of the local moment.
    const double today = CallBuiltin("date_current_date", {}).real;
    // Around midnight the day may turn between the calls.
    if (today == std::floor(now)) {
      // date_is_today is true for any moment from today's start up to, but not including,
      // tomorrow. It is false just before today's start and on the next day.
      EXPECT_EQ(Call("date_is_today", now), 1.0);
      EXPECT_EQ(Call("date_is_today", today + 0.999), 1.0);
      EXPECT_EQ(Call("date_is_today", today - 0.001), 0.0);
      EXPECT_EQ(Call("date_is_today", today + 1), 0.0);
    }
  }
}

TEST_F(DateFunctions, ValuesFarOutsideTheCalendarGiveBoundedResults) {
  // Each value lies outside the calendar: NaN, both infinities, huge magnitudes, and 2.9e9 days.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (double value : {nan, infinity, -infinity, 1e300, -1e300, 2.9e9}) {
    SCOPED_TRACE(value);
    for (const char* function : {"date_get_year", "date_get_week", "date_get_weekday", "date_get_second_of_year",
                                 "date_days_in_month", "date_date_of"})
      EXPECT_TRUE(std::isfinite(Call(function, value))) << function;
    // Even for these values the datetime string must not be empty.
    EXPECT_FALSE(CallBuiltin("date_datetime_string", {value}).string.empty());
    // Moving by an enormous amount, or spanning between opposite extremes, must still give a
    // finite number.
    EXPECT_TRUE(std::isfinite(Call("date_inc_month", value, 1e300)));
    EXPECT_TRUE(std::isfinite(Call("date_inc_year", value, -1e300)));
    EXPECT_TRUE(std::isfinite(Call("date_year_span", value, -value)));
    EXPECT_TRUE(std::isfinite(Call("date_month_span", value, 0)));
  }
  // The year read from NaN is fixed at 1899.
  EXPECT_EQ(Call("date_get_year", nan), 1899.0);
}

}  // namespace
