// Day numbers and date names: the dates of 2018-2022, the count continued
// by the Gregorian calendar before and after, weekdays of days below 1, and
// the interface texts the names come from.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>

#include "store/days.h"
#include "store/texts.h"

namespace {

using store::days;
using store::langText;

// Day 1 is 2018-01-01 and day 0 the day before; weekday uses the same 0 = Sunday order as the
// weekday names.
struct DateCase {
    int y, m, d;
    int32_t number;
    int weekday;  // 0 Sunday .. 6 Saturday
};

// 2100-02-28 is followed by 2100-03-01, so 2100 is no leap year, while 2400-02-29 exists; the
// table reaches back to year 1 and forward to 9999.
const DateCase kDates[] = {
    {2018, 1, 1, 1, 1},          {2018, 12, 31, 365, 1},      {2019, 1, 1, 366, 2},
    {2019, 8, 15, 592, 4},       {2020, 2, 29, 790, 6},       {2020, 3, 1, 791, 0},
    {2020, 12, 31, 1096, 4},     {2021, 1, 1, 1097, 5},       {2021, 3, 1, 1156, 1},
    {2022, 12, 31, 1826, 6},     {2023, 1, 1, 1827, 0},       {2024, 2, 29, 2251, 4},
    {2024, 3, 1, 2252, 5},       {2026, 12, 15, 3271, 2},     {2100, 2, 28, 30009, 0},
    {2100, 3, 1, 30010, 1},      {2400, 2, 29, 139582, 2},    {2017, 12, 31, 0, 0},
    {2017, 12, 30, -1, 6},       {2017, 1, 1, -364, 0},       {2000, 2, 29, -6515, 2},
    {2000, 3, 1, -6514, 3},      {1970, 1, 1, -17531, 4},     {1900, 3, 1, -43039, 4},
    {1, 1, 1, -736693, 1},       {9999, 12, 31, 2915365, 5},
};

class DaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::FillLangText();
        // Resets the day state so no name from an earlier test remains.
        days = store::DaysState{};
    }
};

TEST_F(DaysTest, DatesHaveTheirNumbersAndNames) {
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(store::DayNumber(c.y, c.m, c.d), c.number);
        store::SetDateNames(c.number);
        EXPECT_EQ(days.dayOfMonth, c.d);
        // Texts 0 to 6 are the weekday names and 7 to 18 the months, hence 6 + month.
        EXPECT_EQ(days.monthName, langText[6 + c.m]);
        EXPECT_EQ(days.weekdayName, langText[c.weekday]);
    }
}

TEST_F(DaysTest, TableEdgeCasesByName) {
    store::SetDateNames(1);
    EXPECT_EQ(days.weekdayName, u"Lunedi");
    EXPECT_EQ(days.monthName, u"gen.");
    store::SetDateNames(7);
    EXPECT_EQ(days.weekdayName, u"Domenica");
    store::SetDateNames(6);
    EXPECT_EQ(days.weekdayName, u"Sabato");
    store::SetDateNames(790);
    EXPECT_EQ(days.dayOfMonth, 29);
    EXPECT_EQ(days.monthName, u"feb.");
    // febDays follows the year of the day named: 29 in 2020, 28 in 2021.
    EXPECT_EQ(days.febDays, 29);
    store::SetDateNames(1156);
    EXPECT_EQ(days.dayOfMonth, 1);
    EXPECT_EQ(days.monthName, u"mar.");
    EXPECT_EQ(days.febDays, 28);
}

// Every day over some 550 years either side of 2018 against the standard
// library's calendar: consecutive numbers, the right date, the right weekday.
TEST_F(DaysTest, EveryDayMatchesTheGregorianCalendar) {
    using namespace std::chrono;
    // Day number 0, so adding n days gives the date that day n must name.
    const sys_days dayZero = sys_days(year{2017} / December / 31);
    for (int32_t n = -200000; n <= 200000; ++n) {
        const sys_days sd = dayZero + std::chrono::days{n};
        const year_month_day ymd{sd};
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), d = int(unsigned(ymd.day()));
        ASSERT_EQ(store::DayNumber(y, m, d), n) << y << "-" << m << "-" << d;
        store::SetDateNames(n);
        ASSERT_EQ(days.dayOfMonth, d) << n;
        ASSERT_EQ(days.monthName, langText[6 + m]) << n;
        ASSERT_EQ(days.weekdayName, langText[weekday{sd}.c_encoding()]) << n;
    }
}

TEST_F(DaysTest, ExtremeDayNumbersStillGiveADate) {
    // The limits of int32_t must still name a real date, far outside the years the calendar test
    // covers.
    for (int32_t n : {INT32_MIN, INT32_MIN + 1, -1000000000, 1000000000, INT32_MAX - 1, INT32_MAX}) {
        SCOPED_TRACE(n);
        store::SetDateNames(n);
        EXPECT_GE(days.dayOfMonth, 1);
        EXPECT_LE(days.dayOfMonth, 31);
        EXPECT_FALSE(days.monthName.empty());
        // Day 0 is a Sunday, so the weekday is n modulo 7 made non-negative: for n = -1 it is (-1
        // + 7) % 7 = 6, Saturday.
        int wd = static_cast<int>(((static_cast<int64_t>(n) % 7) + 7) % 7);
        EXPECT_EQ(days.weekdayName, langText[wd]);
    }
}

TEST_F(DaysTest, WeekdayOfDaysBelowOneFollowsTheWeek) {
    // Each step back goes one day earlier in the week, so day -7 is Sunday again.
    const char16_t* expected[] = {u"Domenica", u"Sabato", u"Venerdi", u"Giovedi", u"Mercoledi", u"Martedi",
                                  u"Lunedi",   u"Domenica"};
    for (int i = 0; i < 8; ++i) {
        store::SetDateNames(-i);
        EXPECT_EQ(days.weekdayName, expected[i]) << "day " << -i;
    }
}

TEST_F(DaysTest, TodayIsTheLocalDate) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    store::ParseToday();
    // The clock read by the test and by ParseToday may straddle midnight.
    std::time_t later = std::time(nullptr);
    std::tm local2{};
    localtime_r(&later, &local2);
    int32_t a = store::DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    int32_t b = store::DayNumber(local2.tm_year + 1900, local2.tm_mon + 1, local2.tm_mday);
    EXPECT_TRUE(days.todayIdx == a || days.todayIdx == b) << days.todayIdx;
    store::SetDateNames(days.todayIdx);
    EXPECT_TRUE(days.dayOfMonth == local.tm_mday || days.dayOfMonth == local2.tm_mday);
}

TEST_F(DaysTest, TodayFollowsTheTimeZone) {
    // The date is read as numbers from the local calendar, not from names.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    // In POSIX TZ strings the offset is west of UTC, so XXX-14 is 14 hours ahead and YYY+12 twelve
    // behind; these zones can put today on different dates.
    for (const char* tz : {"UTC0", "XXX-14", "YYY+12"}) {
        setenv("TZ", tz, 1);
        tzset();
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        store::ParseToday();
        EXPECT_EQ(days.todayIdx, store::DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) << tz;
    }
    // The caller's TZ is put back, or removed if it was unset, so later tests see the original
    // zone.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(LangText, HoldsTheInterfaceTexts) {
    store::FillLangText();
    const std::pair<int, std::u16string> kEntries[] = {
        {0, u"Domenica"},
        {6, u"Sabato"},
        {7, u"gen."},
        {18, u"dic."},
        {19, u"Concluso"},
        {20, u"Materiale "},
        {24, u"telefono/e-mail:"},
        {30, u"attiva Android-sync continuo"},
        {32, u"premere il tasto destro del mouse per aggiungere un promemoria."},
        {35, u"questa e' l'ultima versione"},
        {37, u"premere F1-F2-F3 per cambiare foglio"},
        {38, u"sincronizzazione..."},
    };
    for (const auto& [i, text] : kEntries) EXPECT_EQ(langText[i], text) << i;
    // Text 20 ends in a space, making ten characters.
    EXPECT_EQ(langText[20].size(), 10u);
    for (int i = 0; i < store::kLangTextCount; ++i) {
        EXPECT_FALSE(langText[i].empty()) << i;
        // Every text must be non-empty and plain ASCII.
        for (char16_t c : langText[i]) EXPECT_LE(c, 127) << i;
    }
    // The weekend columns are told by the first letter of the weekday name.
    for (int i = 0; i < 7; ++i) {
        bool weekend = langText[i][0] == u'D' || langText[i][0] == u'S';
        EXPECT_EQ(weekend, i == 0 || i == 6) << i;
    }
}

}  // namespace
