#pragma once
// Texts of numbers, the monitor's date and time bytes, date-times, durations
// and record status bytes. Labels, table cells, report lines,
// clipboard texts and exports are built from these, so their exact output is
// part of the contract. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>

namespace vrx {

// The separators of the user's regional settings. Every number that shows a
// decimal separator or digit grouping goes through this one place; the GUI
// sets it from the system locale at start, tests pin it.
struct NumberLocale {
    std::string decimal = ".";
    std::string thousands = ",";
};
void SetNumberLocale(const NumberLocale& locale);
const NumberLocale& GetNumberLocale();

// Decimal text, minus sign for negative values, no padding, no grouping.
std::string IntToAnsiString(int32_t value);
// Two upper-case hexadecimal digits, high nibble first.
std::string ByteToHex(uint8_t value);
// "5.3. 2009": day and month without leading zero; the year byte is signed,
// so 128..255 give 1872..1999.
std::string FormatDate(int8_t day, int8_t month, int8_t year2000);
// "7:05.00": minute and second with a leading zero below 10.
std::string FormatTime(int8_t hour, int8_t minute, int8_t second);
// "5.3.2009 7:05.00": unsigned bytes, no blank after the month.
std::string FormatDeviceDateTime(uint8_t day, uint8_t month, uint8_t year2000, uint8_t hour, uint8_t minute,
                                 uint8_t second);
// "1 <day> 2 <hours> 5 <minutes> ": each count followed by its noun in the
// Czech plural form the count selects (texts 400-402, 403-405, 406-408:
// exactly 1, 2 to 4, anything else), one trailing blank.
std::string FormatDuration(int32_t first, int32_t second, int32_t third);
// Half away from zero to the given number of decimals.
double RoundToDecimals(double value, uint32_t decimals);
// 3 decimals below 49, 2 below 1000, none from 1000 on (by absolute value),
// with the locale's decimal separator, no grouping.
std::string FormatValue(double value);
// FormatValue with every "," turned into "." (the export for a database).
std::string FormatValueText(float value);
// True when both date-times fall into the same second (milliseconds ignored).
bool SameSecond(double a, double b);
// The same moment with seconds and milliseconds cleared.
double TruncToMinute(double value);
// Event text of a record status byte: "" for 0, text 1087 + " " for 255,
// else "-text-" for each of the bits 0x01..0x10 that is set.
std::string DescribeEventMask(uint8_t status);

// A number with a fixed count of decimals, rounded half away from zero on its
// decimal digits as the class library's FormatFloat does ("0.00" is
// FormatNumber(v, 2), "#,##0.00" is FormatNumber(v, 2, true)). Uses the
// NumberLocale's separators. A value that rounds to zero carries no minus.
std::string FormatNumber(double value, int decimals, bool groupThousands = false);

// How a typed number may be written besides the locale's decimal separator.
struct NumberTextRules {
    // The locale's thousands separator may group the digits ("1,234.5").
    bool grouping = false;
    // A full stop counts only where it is the locale's decimal separator.
    bool strictDecimal = false;
};
// The number of a typed text: blanks around it are ignored, one leading "+"
// is allowed; empty texts, other characters, infinities and NaN give none.
std::optional<double> ParseLocaleNumber(const std::string& text, NumberTextRules rules = {});

} // namespace vrx
