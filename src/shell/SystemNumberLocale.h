#pragma once
// The user's regional settings: number separators, short date and long time.
#include <QDate>
#include <QString>
#include <QTime>

namespace vrx {

// Sets the NumberLocale (Format.h) from the user's regional settings
// (QLocale::system()); the program calls it once at start.
void UseSystemNumberLocale();

// The user's short date format. Without regional settings (the C locale)
// Qt's short format is "d MMM yyyy", wide and always English; the numeric
// day.month.year that the program's own tables use stands in for it.
QString SystemShortDateFormat();
// The user's long time format, without a time-zone name.
QString SystemLongTimeFormat();
// A date and a time in those formats.
QString SystemShortDate(const QDate& date);
QString SystemLongTime(const QTime& time);

// The date and the time of day of a day count (days since 1899-12-30, as the
// clock's Now() and the files keep times): an invalid date and midnight for
// a value that is no date.
QDate DateOfDays(double days);
QTime TimeOfDays(double days);

} // namespace vrx
