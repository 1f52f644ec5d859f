/*
 * Turns numbers, device date and time bytes, durations and status bytes into text, and reads typed
 * numbers back. FormatNumber and FormatValue both go through FormatNumberWith. It takes rounded
 * digit strings from FixedDigits and joins them with the separators of the shared numberLocale,
 * which SetNumberLocale replaces. ParseLocaleNumber maps those same separators back to "." before
 * converting. Date-time helpers rely on DecodeDateTime and EncodeDateTime, and durations and event
 * texts on GetText.
 */
#include "shell/Format.h"

#include "shell/DateTime.h"
#include "shell/Language.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vrx {
namespace {

NumberLocale numberLocale;

// A minute or second below 10 gets a leading "0"; a negative one too (an
// erased record's 0xFF minute, read as a signed byte, shows as "0-1").
std::string TwoDigits(int v) {
    // For example, 5 gives "05" and 12 gives "12".
    std::string s = std::to_string(v);
    return v < 10 ? "0" + s : s;
}

// The fixed-point text of |value| as digits: integer part and `decimals`
// fractional digits, rounded half away from zero on the first 18 significant
// decimal digits (what FormatFloat sees of an extended value).
void FixedDigits(double a, int decimals, std::string& intPart, std::string& fracPart) {
    std::string s;
    int point; // count of digits in s before the decimal point
    if (a == 0) {
        s = "0";
        point = 1;
    } else {
        char buf[64];
        // With 18 significant digits, 1234.5 prints as "1.23450000000000000e+03". That gives s =
        // "123450000000000000" and point = 3 + 1 = 4.
        std::snprintf(buf, sizeof buf, "%.17e", a); // d.ddddddddddddddddde+XX
        s.assign(1, buf[0]);
        s.append(buf + 2, 17);
        point = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    }
    // For a value below 0.1, leading zeros are added. For example, 0.05 has point -1, so two zeros
    // go in front ("00500…") and point becomes 1.
    if (point < 1) {
        s.insert(0, static_cast<size_t>(1 - point), '0');
        point = 1;
    }
    const size_t keep = static_cast<size_t>(point + decimals);
    // Zeros are padded so that s[keep], the digit that decides the rounding, always exists.
    if (s.size() < keep + 1)
        s.append(keep + 1 - s.size(), '0');
    // Only one digit is looked at, and a is already absolute, so "5 or more rounds up" means half
    // away from zero.
    const bool up = s[keep] >= '5';
    s.resize(keep);
    if (up) {
        size_t k = keep;
        // The carry runs leftward. For example, 9.996 to 2 decimals: "999" gets a carry, every 9
        // becomes 0, a '1' is prepended, point becomes 2, and the result is "10" and "00".
        while (k > 0) {
            --k;
            if (s[k] == '9') {
                s[k] = '0';
            } else {
                ++s[k];
                break;
            }
            if (k == 0) {
                s.insert(0, 1, '1');
                ++point;
            }
        }
    }
    intPart = s.substr(0, static_cast<size_t>(point));
    fracPart = s.substr(static_cast<size_t>(point));
    // An all-zero integer part becomes "0".
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

std::string FormatNumberWith(double value, int decimals, bool group, const std::string& decimalSep,
                             const std::string& thousandsSep) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Decimals are clamped to 0..18.
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    std::string ip, fp;
    FixedDigits(std::fabs(value), decimals, ip, fp);
    // A value that rounds to zero keeps no sign, so -0.001 to 2 decimals gives "0.00".
    const bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !zero)
        out = "-";
    // For example, "1234567" has 7 digits, so the first group is 7 % 3 = 1 digit, giving
    // "1,234,567".
    if (group && ip.size() > 3) {
        size_t first = ip.size() % 3 == 0 ? 3 : ip.size() % 3;
        out += ip.substr(0, first);
        for (size_t k = first; k < ip.size(); k += 3)
            out += thousandsSep + ip.substr(k, 3);
    } else {
        out += ip;
    }
    if (decimals > 0)
        out += decimalSep + fp;
    return out;
}

// The choice is made on the unrounded value. For example, 48.9 gets 3 decimals and 49 gets 2.
// Also, 999.996 gets 2 decimals and prints as "1000.00".
int ValueDecimals(double value) {
    const double a = std::fabs(value);
    if (a < 49)
        return 3;
    if (a < 1000)
        return 2;
    return 0;
}

// Index 0 for exactly 1, 1 for 2 to 4, 2 for anything else (Czech plurals).
int PluralForm(int32_t count) {
    // Zero and negative counts take form 2.
    if (count == 1)
        return 0;
    if (count >= 2 && count <= 4)
        return 1;
    return 2;
}

} // namespace

void SetNumberLocale(const NumberLocale& locale) {
    numberLocale = locale;
}
const NumberLocale& GetNumberLocale() {
    return numberLocale;
}

std::string IntToAnsiString(int32_t value) {
    return std::to_string(value);
}

std::string ByteToHex(uint8_t value) {
    static const char digits[] = "0123456789ABCDEF";
    // For example, 0xA7 gives "A7".
    return std::string{digits[value >> 4], digits[value & 0x0F]};
}

std::string FormatDate(int8_t day, int8_t month, int8_t year2000) {
    return std::to_string(day) + "." + std::to_string(month) + ". " + std::to_string(2000 + year2000);
}

std::string FormatTime(int8_t hour, int8_t minute, int8_t second) {
    // The hour is not padded: 7, 5, 0 gives "7:05.00".
    return std::to_string(hour) + ":" + TwoDigits(minute) + "." + TwoDigits(second);
}

std::string FormatDeviceDateTime(uint8_t day, uint8_t month, uint8_t year2000, uint8_t hour, uint8_t minute,
                                 uint8_t second) {
    return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(2000 + year2000) + " " +
           std::to_string(hour) + ":" + TwoDigits(minute) + "." + TwoDigits(second);
}

std::string FormatDuration(int32_t first, int32_t second, int32_t third) {
    const int32_t counts[3] = {first, second, third};
    std::string out;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            out += ' ';
        // The text id is 400 + 3k + form. For example, a second count of 3 selects 400 + 3 + 1 =
        // 404.
        out += IntToAnsiString(counts[k]) + " " + GetText(400 + 3 * k + PluralForm(counts[k]));
    }
    return out + " ";
}

double RoundToDecimals(double value, uint32_t decimals) {
    const double p = std::pow(10.0, static_cast<double>(decimals));
    // Halves move away from zero. For example, -2.5 becomes ceil(-3.0) = -3, and 1.25 to 1 decimal
    // becomes floor(13.0) / 10 = 1.3.
    const double y = value * p;
    return y < 0 ? std::ceil(y - 0.5) / p : std::floor(y + 0.5) / p;
}

std::string FormatValue(double value) {
    return FormatNumberWith(value, ValueDecimals(value), false, numberLocale.decimal, numberLocale.thousands);
}

std::string FormatValueText(float value) {
    // A full stop whatever the regional settings: the number is formatted
    // with "." as its separator directly, which is what replacing the
    // regional "," gives.
    const double v = value;
    // Grouping is off, so the "," passed here never appears.
    return FormatNumberWith(v, ValueDecimals(v), false, ".", ",");
}

bool SameSecond(double a, double b) {
    DateTimeParts pa, pb;
    // The result is false when either value cannot be decoded.
    if (!DecodeDateTime(a, pa) || !DecodeDateTime(b, pb))
        return false;
    return pa.year == pb.year && pa.month == pb.month && pa.day == pb.day && pa.hour == pb.hour &&
           pa.minute == pb.minute && pa.second == pb.second;
}

double TruncToMinute(double value) {
    DateTimeParts p;
    if (!DecodeDateTime(value, p))
        return value;
    p.second = 0;
    p.msec = 0;
    auto v = EncodeDateTime(p);
    // The value is returned unchanged when decoding or encoding fails.
    return v ? *v : value;
}

std::string DescribeEventMask(uint8_t status) {
    if (status == 0)
        return {};
    if (status == 0xFF)
        return GetText(1087) + " ";
    static const struct {
        uint8_t bit;
        int textId;
    } bits[] = {{0x01, 1086}, {0x02, 1101}, {0x04, 1102}, {0x08, 1103}, {0x10, 1104}};
    std::string out;
    // Bits 0x20..0x80 add nothing unless all bits are set. For example, 0x03 gives "-" + text 1086
    // + "--" + text 1101 + "-".
    for (const auto& b : bits)
        if (status & b.bit)
            out += "-" + GetText(b.textId) + "-";
    return out;
}

std::string FormatNumber(double value, int decimals, bool groupThousands) {
    return FormatNumberWith(value, decimals, groupThousands, numberLocale.decimal, numberLocale.thousands);
}

std::optional<double> ParseLocaleNumber(const std::string& text, NumberTextRules rules) {
    const NumberLocale& locale = GetNumberLocale();
    // Only blanks are trimmed; a tab makes the text fail.
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::nullopt;
    std::string s = text.substr(b, text.find_last_not_of(' ') + 1 - b);
    // In a "," locale, "1.5" is refused rather than read as 1.5.
    if (rules.strictDecimal && locale.decimal != "." && s.find('.') != std::string::npos)
        return std::nullopt;
    auto replaceAll = [&s](const std::string& from, const std::string& to) {
        if (from.empty() || from == to)
            return;
        // The search resumes after the inserted text, so the new text is never matched again.
        for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
            s.replace(pos, from.size(), to);
    };
    // Grouping goes first so that a "." used for thousands is not read as a
    // decimal point.
    if (rules.grouping && locale.thousands != locale.decimal)
        replaceAll(locale.thousands, "");
    replaceAll(locale.decimal, ".");
    // from_chars takes no '+', so one is skipped here, and "++1" or a lone "+" is refused. A '-'
    // is left for from_chars to read.
    const size_t start = !s.empty() && s[0] == '+' ? 1 : 0;
    if (start >= s.size() || s[start] == '+')
        return std::nullopt;
    double value = 0;
    const char* last = s.data() + s.size();
    auto [end, ec] = std::from_chars(s.data() + start, last, value, std::chars_format::general);
    // The whole text must be consumed. Out-of-range input, "inf" and "nan" are refused.
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace vrx
