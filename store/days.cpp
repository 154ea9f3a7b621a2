#include "store/days.h"

#include <ctime>

#include "store/texts.h"

namespace store {

DaysState days;

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days of the proleptic Gregorian calendar before 1 January of year y.
int64_t DaysBeforeYearFromZero(int64_t y) {
    int64_t p = y - 1;
    return 365 * p + FloorDiv(p, 4) - FloorDiv(p, 100) + FloorDiv(p, 400);
}

// The number of the last day before 1 January of year y: 0 for 2018.
int64_t YearBase(int64_t y) { return DaysBeforeYearFromZero(y) - DaysBeforeYearFromZero(2018); }

// Days of the year before the first of month m, February being f days long.
int32_t MonthBase(int m, int32_t f) {
    static const int32_t kBase[13] = {0, 0, 31, 31, 62, 92, 123, 153, 184, 215, 245, 276, 306};
    return m <= 2 ? kBase[m] : kBase[m] + f;
}

}  // namespace

int32_t DayNumber(int year, int month, int day) {
    int32_t f = IsLeap(year) ? 29 : 28;
    return static_cast<int32_t>(YearBase(year) + MonthBase(month, f) + day);
}

void ParseToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;
    days.febDays = IsLeap(year) ? 29 : 28;
    days.todayIdx = DayNumber(year, local.tm_mon + 1, local.tm_mday);
}

void SetDateNames(int32_t day) {
    // Day 0 is a Sunday; the remainder is taken upwards so that days before
    // 2018 keep the weekday rule.
    int weekday = static_cast<int>(((day % 7) + 7) % 7);
    days.weekdayName = langText[weekday];

    // 146097 days make 400 Gregorian years: the estimate is off by a year at most.
    int64_t y = 2018 + FloorDiv((static_cast<int64_t>(day) - 1) * 400, 146097);
    while (YearBase(y) >= day) --y;
    while (YearBase(y + 1) < day) ++y;
    int32_t b = static_cast<int32_t>(day - YearBase(y));
    days.febDays = IsLeap(y) ? 29 : 28;
    int month = 12;
    while (MonthBase(month, days.febDays) >= b) --month;
    days.dayOfMonth = b - MonthBase(month, days.febDays);
    days.monthName = langText[6 + month];
}

}  // namespace store
