/*
 * Reads the user's regional settings through QLocale: the decimal and group separators go into the
 * program's NumberLocale, and the short date and long time formats come with fixed numeric formats
 * for the C locale. DateOfDays and TimeOfDays split a day count with DecodeDateTime.
 */
#include "shell/SystemNumberLocale.h"

#include "shell/DateTime.h"
#include "shell/Format.h"

#include <QLocale>

namespace vrx {

void UseSystemNumberLocale() {
    const QLocale system = QLocale::system();
    NumberLocale locale;
    locale.decimal = system.decimalPoint().toStdString();
    locale.thousands = system.groupSeparator().toStdString();
    SetNumberLocale(locale);
}

QString SystemShortDateFormat() {
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QStringLiteral("d.M.yyyy");
    return locale.dateFormat(QLocale::ShortFormat);
}

QString SystemLongTimeFormat() {
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QStringLiteral("H:mm:ss");
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removing every 't' drops the time-zone field from the long format, and trimmed() clears the
    // blank it leaves, so "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString SystemShortDate(const QDate& date) {
    return QLocale().toString(date, SystemShortDateFormat());
}

QString SystemLongTime(const QTime& time) {
    return QLocale().toString(time, SystemLongTimeFormat());
}

QDate DateOfDays(double days) {
    DateTimeParts p;
    if (!DecodeDateTime(days, p))
        return {};
    return QDate(p.year, p.month, p.day);
}

QTime TimeOfDays(double days) {
    DateTimeParts p;
    if (!DecodeDateTime(days, p))
        return QTime(0, 0);
    return QTime(p.hour, p.minute, p.second, p.msec);
}

} // namespace vrx
