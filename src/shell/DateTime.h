#pragma once
// Date-times as the program's files store them: a double counting days from
// 1899-12-30, the fraction being the time of day. Conversions report validity
// instead of throwing.
#include <cstdint>
#include <optional>

namespace vrx {

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsValidDate(int year, int month, int day);
std::optional<double> EncodeDate(int year, int month, int day);
std::optional<double> EncodeTime(int hour, int minute, int second, int msec = 0);
std::optional<double> EncodeDateTime(const DateTimeParts& p);
// Splits a date-time (rounded to the millisecond). Valid for any finite value
// within years 1..9999.
bool DecodeDateTime(double value, DateTimeParts& out);
int DayOfWeek(double value); // 1 = Sunday .. 7 = Saturday
double CurrentLocalDateTime();

} // namespace vrx
