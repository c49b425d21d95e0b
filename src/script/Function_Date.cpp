#include "script/Function_Date.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/TextEncoding.h"
#include "script/Code_Function.h"

namespace {

// ---- The calendar ----

constexpr int64_t kMsPerDay = 86400000;
// Day 0 of the dates, 30 December 1899, counted from 1 January 1970.
constexpr int64_t kEpochFrom1970 = -25569;
// Dates are held to about eight million years either side of day 0 and amounts of months to about a hundred
// million years, so that every day number, year and month count stays far inside 64-bit integers.
constexpr double kDayLimit = 3.0e9;
constexpr int64_t kMonthLimit = 1200000000;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The day number of a date of the proleptic Gregorian calendar (month 1 to 12, any day of it): the days are
// counted in 400-year eras of 146,097 days, each era's years starting in March so that the leap day comes last.
int64_t DayNumber(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 - kEpochFrom1970;
}

struct RCivilDate {
  int64_t year;
  int month;
  int day;
};

RCivilDate CivilDate(int64_t dayNumber) {
  const int64_t z = dayNumber + kEpochFrom1970 + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// A date taken apart: its day number and the milliseconds of its time of day (0 to 86,399,999). The time is
// rounded to the millisecond, so 10:00 made from hours reads back as 10:00, not as 09:59:59.999.
struct RMoment {
  int64_t day = 0;
  int64_t ms = 0;

  int64_t Total() const { return day * kMsPerDay + ms; }
  double Value() const { return static_cast<double>(day) + static_cast<double>(ms) / kMsPerDay; }
  RCivilDate Civil() const { return CivilDate(day); }
  int64_t Hour() const { return ms / 3600000; }
  int64_t Minute() const { return ms / 60000 % 60; }
  int64_t Second() const { return ms / 1000 % 60; }
};

RMoment Split(double date) {
  if (std::isnan(date)) date = 0;
  date = std::clamp(date, -kDayLimit, kDayLimit);
  const double day = std::floor(date);
  RMoment m{static_cast<int64_t>(day), RoundToInt64((date - day) * kMsPerDay)};
  if (m.ms == kMsPerDay) {
    ++m.day;
    m.ms = 0;
  }
  return m;
}

// Sunday 1 to Saturday 7; day 0 was a Saturday.
int WeekDay(int64_t day) { return static_cast<int>(FloorMod(day + 6, 7)) + 1; }

int64_t DayOfYear(int64_t day) { return day - DayNumber(CivilDate(day).year, 1, 1) + 1; }

// The ISO week: weeks run Monday to Sunday and belong to the year that holds their Thursday.
int64_t IsoWeek(int64_t day) {
  const int64_t isoWeekDay = FloorMod(day + 5, 7) + 1;  // Monday 1 to Sunday 7
  const int64_t thursday = day - isoWeekDay + 4;
  return (thursday - DayNumber(CivilDate(thursday).year, 1, 1)) / 7 + 1;
}

// Moves by whole months, keeping the time of day and the day of the month, lowered to the last day of a
// shorter target month.
RMoment AddMonths(const RMoment& m, int64_t months) {
  const RCivilDate c = m.Civil();
  const int64_t index = c.year * 12 + (c.month - 1) + std::clamp(months, -kMonthLimit, kMonthLimit);
  const int64_t year = FloorDiv(index, 12);
  const int month = static_cast<int>(FloorMod(index, 12)) + 1;
  return {DayNumber(year, month, std::min(c.day, DaysInMonth(year, month))), m.ms};
}

// The span in steps of `months` months: the whole steps from the earlier date that do not pass the later
// one, then the part of the next step still to go. One calendar year is exactly 1 whatever its length.
double CalendarSpan(double a, double b, int64_t months) {
  RMoment from = Split(a);
  RMoment to = Split(b);
  if (from.Total() > to.Total()) std::swap(from, to);
  const RCivilDate c1 = from.Civil();
  const RCivilDate c2 = to.Civil();
  int64_t steps = ((c2.year - c1.year) * 12 + (c2.month - c1.month)) / months;
  // The estimate counts calendar months, so it is off by at most one step.
  while (steps > 0 && AddMonths(from, steps * months).Total() > to.Total()) --steps;
  while (AddMonths(from, (steps + 1) * months).Total() <= to.Total()) ++steps;
  const int64_t start = AddMonths(from, steps * months).Total();
  const int64_t next = AddMonths(from, (steps + 1) * months).Total();
  return static_cast<double>(steps) + static_cast<double>(to.Total() - start) / static_cast<double>(next - start);
}

double MsSpan(double a, double b) { return static_cast<double>(std::llabs(Split(a).Total() - Split(b).Total())); }

bool ValidDate(int64_t year, int64_t month, int64_t day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, static_cast<int>(month));
}

bool ValidTime(int64_t hour, int64_t minute, int64_t second) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

double TimeValue(int64_t hour, int64_t minute, int64_t second) {
  return static_cast<double>((hour * 60 + minute) * 60 + second) / 86400.0;
}

// Now in local time.
RMoment Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int64_t second = std::min(local.tm_sec, 59);  // a leap second is held at :59
  return {DayNumber(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday),
          ((local.tm_hour * 60LL + local.tm_min) * 60 + second) * 1000 + now.tv_nsec / 1000000};
}

// ---- Regional formats ----

// The user's formats for dates and times (LC_TIME from the environment); the numeric locale, which the
// conversions of numbers to text depend on, is left as it is.
class RTimeLocale {
 public:
  RTimeLocale() : locale_(newlocale(LC_TIME_MASK, "", locale_t{})) {
    if (locale_ == locale_t{}) locale_ = newlocale(LC_TIME_MASK, "C", locale_t{});
  }
  ~RTimeLocale() {
    if (locale_ != locale_t{}) freelocale(locale_);
  }
  RTimeLocale(const RTimeLocale&) = delete;
  RTimeLocale& operator=(const RTimeLocale&) = delete;

  // The moment written with a strftime format, as 8-bit game text.
  std::string Format(const RMoment& m, const char* format) const {
    if (locale_ == locale_t{}) return "";
    const RCivilDate c = m.Civil();
    std::tm parts{};
    parts.tm_year = static_cast<int>(c.year - 1900);
    parts.tm_mon = c.month - 1;
    parts.tm_mday = c.day;
    parts.tm_hour = static_cast<int>(m.Hour());
    parts.tm_min = static_cast<int>(m.Minute());
    parts.tm_sec = static_cast<int>(m.Second());
    parts.tm_wday = WeekDay(m.day) - 1;
    parts.tm_yday = static_cast<int>(DayOfYear(m.day) - 1);
    char text[256];
    const size_t length = strftime_l(text, sizeof text, format, &parts, locale_);
    const std::string_view written(text, length);
    if (std::strcmp(nl_langinfo_l(CODESET, locale_), "UTF-8") == 0) return Utf8ToCp1252(written);
    return std::string(written);
  }

 private:
  locale_t locale_;
};

// ---- The functions ----

double Real(const RValue* args, int i) { return RealArgument(args[i]); }
int64_t Whole(const RValue* args, int i) { return IntegerArgument(args[i]); }

double Sign(int64_t difference) { return difference > 0 ? 1.0 : (difference < 0 ? -1.0 : 0.0); }

void CurrentDateTime(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(Now().Value());
}
void CurrentDate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(static_cast<double>(Now().day));
}
void CurrentTime(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(static_cast<double>(Now().ms) / kMsPerDay);
}

void CreateDateTime(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t y = Whole(args, 0), mo = Whole(args, 1), d = Whole(args, 2);
  const int64_t h = Whole(args, 3), mi = Whole(args, 4), s = Whole(args, 5);
  if (!ValidDate(y, mo, d) || !ValidTime(h, mi, s)) return result.SetReal(0);
  result.SetReal(static_cast<double>(DayNumber(y, static_cast<int>(mo), static_cast<int>(d))) + TimeValue(h, mi, s));
}
void CreateDate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t y = Whole(args, 0), mo = Whole(args, 1), d = Whole(args, 2);
  if (!ValidDate(y, mo, d)) return result.SetReal(0);
  result.SetReal(static_cast<double>(DayNumber(y, static_cast<int>(mo), static_cast<int>(d))));
}
void CreateTime(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t h = Whole(args, 0), mi = Whole(args, 1), s = Whole(args, 2);
  result.SetReal(ValidTime(h, mi, s) ? TimeValue(h, mi, s) : 0.0);
}

void ValidDateTimeFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(ValidDate(Whole(args, 0), Whole(args, 1), Whole(args, 2)) &&
                 ValidTime(Whole(args, 3), Whole(args, 4), Whole(args, 5)));
}
void ValidDateFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(ValidDate(Whole(args, 0), Whole(args, 1), Whole(args, 2)));
}
void ValidTimeFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(ValidTime(Whole(args, 0), Whole(args, 1), Whole(args, 2)));
}

// date_inc_year and date_inc_month.
template <int64_t Months>
void IncMonths(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t amount = std::clamp<int64_t>(Whole(args, 1), -kMonthLimit, kMonthLimit);
  result.SetReal(AddMonths(Split(Real(args, 0)), amount * Months).Value());
}

// date_inc_week to date_inc_second: a whole number of units of fixed length, in units per day.
template <int UnitsPerDay, int DaysPerUnit = 1>
void IncFixed(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double amount = static_cast<double>(Whole(args, 1));
  result.SetReal(Real(args, 0) + amount * DaysPerUnit / UnitsPerDay);
}

// The date_get_* functions: one part of one date.
template <int64_t (*Part)(const RMoment&)>
void GetPart(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(static_cast<double>(Part(Split(Real(args, 0)))));
}

int64_t YearOf(const RMoment& m) { return m.Civil().year; }
int64_t MonthOf(const RMoment& m) { return m.Civil().month; }
int64_t WeekOf(const RMoment& m) { return IsoWeek(m.day); }
int64_t DayOf(const RMoment& m) { return m.Civil().day; }
int64_t HourOf(const RMoment& m) { return m.Hour(); }
int64_t MinuteOf(const RMoment& m) { return m.Minute(); }
int64_t SecondOf(const RMoment& m) { return m.Second(); }
int64_t WeekDayOf(const RMoment& m) { return WeekDay(m.day); }
int64_t DayOfYearOf(const RMoment& m) { return DayOfYear(m.day); }
int64_t HourOfYear(const RMoment& m) { return (DayOfYear(m.day) - 1) * 24 + m.Hour(); }
int64_t MinuteOfYear(const RMoment& m) { return HourOfYear(m) * 60 + m.Minute(); }
int64_t SecondOfYear(const RMoment& m) { return MinuteOfYear(m) * 60 + m.Second(); }
int64_t DaysInMonthOf(const RMoment& m) {
  const RCivilDate c = m.Civil();
  return DaysInMonth(c.year, c.month);
}
int64_t DaysInYearOf(const RMoment& m) { return IsLeapYear(m.Civil().year) ? 366 : 365; }
int64_t LeapYearOf(const RMoment& m) { return IsLeapYear(m.Civil().year); }
int64_t IsToday(const RMoment& m) { return m.day == Now().day; }

template <int64_t Months>
void CalendarSpanFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(CalendarSpan(Real(args, 0), Real(args, 1), Months));
}

// date_week_span to date_second_span: the milliseconds between the dates in units of fixed length.
template <int64_t MsPerUnit>
void FixedSpan(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(MsSpan(Real(args, 0), Real(args, 1)) / static_cast<double>(MsPerUnit));
}

int64_t WholeValue(const RMoment& m) { return m.Total(); }
int64_t DayPart(const RMoment& m) { return m.day; }
int64_t TimePart(const RMoment& m) { return m.ms; }

template <int64_t (*Key)(const RMoment&)>
void Compare(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(Sign(Key(Split(Real(args, 0))) - Key(Split(Real(args, 1)))));
}

void DateOf(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(static_cast<double>(Split(Real(args, 0)).day));
}
void TimeOf(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(static_cast<double>(Split(Real(args, 0)).ms) / kMsPerDay);
}

constexpr char kDateTimeFormat[] = "%x %X";
constexpr char kDateFormat[] = "%x";
constexpr char kTimeFormat[] = "%X";

template <const char* Format>
void DateText(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = RValue(RTimeLocale().Format(Split(Real(args, 0)), Format));
}

constexpr int64_t kMsPerHour = 3600000;

constexpr FunctionDefinition kDateFunctions[] = {
    {"date_current_datetime", CurrentDateTime, 0},
    {"date_current_date", CurrentDate, 0},
    {"date_current_time", CurrentTime, 0},
    {"date_create_datetime", CreateDateTime, 6},
    {"date_create_date", CreateDate, 3},
    {"date_create_time", CreateTime, 3},
    {"date_valid_datetime", ValidDateTimeFunction, 6},
    {"date_valid_date", ValidDateFunction, 3},
    {"date_valid_time", ValidTimeFunction, 3},
    {"date_inc_year", IncMonths<12>, 2},
    {"date_inc_month", IncMonths<1>, 2},
    {"date_inc_week", IncFixed<1, 7>, 2},
    {"date_inc_day", IncFixed<1>, 2},
    {"date_inc_hour", IncFixed<24>, 2},
    {"date_inc_minute", IncFixed<1440>, 2},
    {"date_inc_second", IncFixed<86400>, 2},
    {"date_get_year", GetPart<YearOf>, 1},
    {"date_get_month", GetPart<MonthOf>, 1},
    {"date_get_week", GetPart<WeekOf>, 1},
    {"date_get_day", GetPart<DayOf>, 1},
    {"date_get_hour", GetPart<HourOf>, 1},
    {"date_get_minute", GetPart<MinuteOf>, 1},
    {"date_get_second", GetPart<SecondOf>, 1},
    {"date_get_weekday", GetPart<WeekDayOf>, 1},
    {"date_get_day_of_year", GetPart<DayOfYearOf>, 1},
    {"date_get_hour_of_year", GetPart<HourOfYear>, 1},
    {"date_get_minute_of_year", GetPart<MinuteOfYear>, 1},
    {"date_get_second_of_year", GetPart<SecondOfYear>, 1},
    {"date_year_span", CalendarSpanFunction<12>, 2},
    {"date_month_span", CalendarSpanFunction<1>, 2},
    {"date_week_span", FixedSpan<7 * kMsPerDay>, 2},
    {"date_day_span", FixedSpan<kMsPerDay>, 2},
    {"date_hour_span", FixedSpan<kMsPerHour>, 2},
    {"date_minute_span", FixedSpan<60000>, 2},
    {"date_second_span", FixedSpan<1000>, 2},
    {"date_compare_datetime", Compare<WholeValue>, 2},
    {"date_compare_date", Compare<DayPart>, 2},
    {"date_compare_time", Compare<TimePart>, 2},
    {"date_date_of", DateOf, 1},
    {"date_time_of", TimeOf, 1},
    {"date_datetime_string", DateText<kDateTimeFormat>, 1},
    {"date_date_string", DateText<kDateFormat>, 1},
    {"date_time_string", DateText<kTimeFormat>, 1},
    {"date_days_in_month", GetPart<DaysInMonthOf>, 1},
    {"date_days_in_year", GetPart<DaysInYearOf>, 1},
    {"date_leap_year", GetPart<LeapYearOf>, 1},
    {"date_is_today", GetPart<IsToday>, 1},
};
static_assert(std::size(kDateFunctions) == 47);

}  // namespace

void RegisterDateFunctions() { RegisterFunctions(kDateFunctions); }
