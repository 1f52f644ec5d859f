#include "shell/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace vrx {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 0001-01-01 (proleptic Gregorian) to the given date.
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468; // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30); // 1899-12-30 relative to 1970

} // namespace

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

std::optional<double> EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day))
        return std::nullopt;
    return static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
}

std::optional<double> EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return std::nullopt;
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

std::optional<double> EncodeDateTime(const DateTimeParts& p) {
    auto d = EncodeDate(p.year, p.month, p.day);
    auto t = EncodeTime(p.hour, p.minute, p.second, p.msec);
    if (!d || !t)
        return std::nullopt;
    // Before the epoch the time of day is stored as a positive fraction after
    // the negative whole day, as the class library does.
    return *d >= 0 ? *d + *t : *d - *t;
}

bool DecodeDateTime(double value, DateTimeParts& out) {
    if (!std::isfinite(value) || value < -693593.0 || value > 2958466.0)
        return false;
    double days = std::trunc(value);
    double frac = std::fabs(value - days);
    int64_t ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
    if (ms >= 86400000) {
        // Rounded up to midnight: the next calendar day, which is one whole
        // day later also before 1899-12-30 (day -1 is 12-29, day 0 is 12-30).
        ms -= 86400000;
        days += 1;
    }
    CivilFromDays(static_cast<int64_t>(days) + kEpochOffset, out.year, out.month, out.day);
    out.hour = static_cast<int>(ms / 3600000);
    out.minute = static_cast<int>(ms / 60000 % 60);
    out.second = static_cast<int>(ms / 1000 % 60);
    out.msec = static_cast<int>(ms % 1000);
    return true;
}

int DayOfWeek(double value) {
    // The date part is the whole days towards zero: before 1899-12-30 the
    // time of day is a positive fraction after a negative day (-1.25 is
    // 12-29 06:00).
    int64_t days = static_cast<int64_t>(std::trunc(value));
    // 1899-12-30 was a Saturday (7).
    int64_t r = ((days % 7) + 7 + 6) % 7; // 0 = Sunday
    return static_cast<int>(r) + 1;
}

double CurrentLocalDateTime() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    DateTimeParts p{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
    return EncodeDateTime(p).value_or(0.0);
}

} // namespace vrx
