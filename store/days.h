// Day numbers: day 1 is Monday 1 January 2018 and each later Gregorian
// calendar day is one more, continued both ways without limit. Today's
// number from the local clock, and the weekday, day of month and month name
// of any day number.
#pragma once

#include <cstdint>
#include <string>

namespace store {

struct DaysState {
    int32_t todayIdx = 0;       // today's day number, written only by ParseToday
    std::u16string weekdayName;  // results of the last SetDateNames
    int32_t dayOfMonth = 0;
    std::u16string monthName;
    int32_t febDays = 28;  // February's length in the year being worked on
};
extern DaysState days;

// The day number of a Gregorian date (month 1-12, day 1-31).
int32_t DayNumber(int year, int month, int day);
// Sets days.todayIdx from the local calendar date.
void ParseToday();
// Sets days.weekdayName, days.dayOfMonth and days.monthName for a day number.
void SetDateNames(int32_t day);

}  // namespace store
