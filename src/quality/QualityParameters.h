#pragma once
// The limits of the voltage-quality evaluation and their settings file
// quality.r20: six signed 32-bit little-endian percentages and one rule byte,
// 25 bytes, no header. The previous file is kept as quality.bak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrx {

// Which 10-minute values are left out of the 95 % set.
enum class ExclusionRule : uint8_t {
    TopAndBottom = 0,        // 2.5 % at the top and 2.5 % at the bottom
    FarthestFromNominal = 1, // the 5 % farthest from 100 %
};

// Whole percent deviations from nominal. Upper limits lie in 0..100, lower
// limits in -100..0. The defaults are those of EN 50160.
struct QualityLimits {
    int32_t lowUpper95 = 10;
    int32_t lowLower95 = -10;
    int32_t lowUpper100 = 10;
    int32_t lowLower100 = -15;
    int32_t mediumUpper95 = 10;
    int32_t mediumLower95 = -10;
    ExclusionRule rule = ExclusionRule::FarthestFromNominal;

    bool operator==(const QualityLimits&) const = default;
};

inline constexpr size_t kQualityFileSize = 25;
inline constexpr const char* kQualityFileName = "quality.r20";
inline constexpr int32_t kLimitBound = 100; // |limit| at most

// Every limit pulled into its range (upper 0..100, lower -100..0).
QualityLimits ClampedLimits(QualityLimits limits);

// The 25 bytes of the settings file.
std::string EncodeQualityParameters(const QualityLimits& limits);
// Reads the 25 bytes: the limits clamped to their ranges, a rule byte other
// than 0 meaning FarthestFromNominal. False (and `out` untouched) for any other
// size.
bool DecodeQualityParameters(std::string_view bytes, QualityLimits& out);

enum class QualityFileStatus {
    Read,       // the file's limits
    Missing,    // no file: the defaults, nothing to report
    WrongSize,  // not 25 bytes: the defaults
    Unreadable, // exists but cannot be read: the defaults
};
struct QualityFileRead {
    QualityFileStatus status = QualityFileStatus::Missing;
    QualityLimits limits; // the defaults unless status is Read
};
QualityFileRead ReadQualityParameters(const std::string& path);
// Replaces the file through a temporary file; the old file becomes the
// backup (quality.bak) and survives any failure. False with `error` set when
// the new file could not be written.
bool WriteQualityParameters(const std::string& path, const QualityLimits& limits,
                            std::string* error = nullptr);
// quality.r20 in the settings folder.
std::string QualityParametersPath();

} // namespace vrx
