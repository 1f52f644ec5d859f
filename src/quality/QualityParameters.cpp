/*
 * Converts the quality limits to and from the bytes of the settings file, and reads or replaces
 * that file. Encoding writes the six limits as little-endian 32-bit values in the order FileOrder
 * gives, then the rule byte. Decoding walks the same order and clamps the values, so an
 * out-of-range value in a file is pulled into its range before use. Reading tells a missing file
 * apart from one that is too large, unreadable or of the wrong length.
 */
#include "quality/QualityParameters.h"

#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>

namespace vrx {

namespace {

// Least significant byte first: -10 is 0xFFFFFFF6 and is written as F6 FF FF FF.
void PutInt32(std::string& out, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// Bytes are taken from offset+3 down to offset, so F6 FF FF FF gives back 0xFFFFFFF6, i.e. -10;
// the caller must ensure four bytes exist from offset.
int32_t GetInt32(std::string_view bytes, size_t offset) {
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = (u << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(k)]);
    return static_cast<int32_t>(u);
}

// The six limits in file order.
std::array<int32_t*, 6> FileOrder(QualityLimits& l) {
    // Encode and decode both walk this one array, so reordering it changes the file layout for
    // both at once.
    return {&l.lowUpper95, &l.lowLower95, &l.lowUpper100, &l.lowLower100, &l.mediumUpper95, &l.mediumLower95};
}

} // namespace

QualityLimits ClampedLimits(QualityLimits l) {
    // For example, an upper limit of 150 becomes 100 and a lower limit of 5 becomes 0.
    for (int32_t* upper : {&l.lowUpper95, &l.lowUpper100, &l.mediumUpper95})
        *upper = std::clamp(*upper, 0, kLimitBound);
    for (int32_t* lower : {&l.lowLower95, &l.lowLower100, &l.mediumLower95})
        *lower = std::clamp(*lower, -kLimitBound, 0);
    return l;
}

std::string EncodeQualityParameters(const QualityLimits& limits) {
    QualityLimits l = limits;
    std::string out;
    out.reserve(kQualityFileSize);
    for (int32_t* value : FileOrder(l))
        PutInt32(out, *value);
    out.push_back(l.rule == ExclusionRule::FarthestFromNominal ? 1 : 0);
    return out;
}

bool DecodeQualityParameters(std::string_view bytes, QualityLimits& out) {
    // This check also keeps GetInt32 in bounds: six values take bytes 0..23 and the rule byte sits
    // at offset 24.
    if (bytes.size() != kQualityFileSize)
        return false;
    QualityLimits l;
    size_t offset = 0;
    for (int32_t* value : FileOrder(l)) {
        *value = GetInt32(bytes, offset);
        offset += 4;
    }
    l.rule = bytes[offset] != 0 ? ExclusionRule::FarthestFromNominal : ExclusionRule::TopAndBottom;
    out = ClampedLimits(l);
    return true;
}

QualityFileRead ReadQualityParameters(const std::string& path) {
    QualityFileRead result;
    struct stat st {};
    // Only a file that is certainly absent counts as Missing; any other stat failure goes on to
    // the read attempt.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return result;
    std::string bytes;
    switch (ReadFileUpTo(path, bytes, kQualityFileSize)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooLarge:
        result.status = QualityFileStatus::WrongSize;
        return result;
    case ReadOutcome::CannotOpen:
        result.status = QualityFileStatus::Unreadable;
        return result;
    }
    // A file shorter than 25 bytes comes back as Read and fails the size check in decoding, so it
    // is reported as WrongSize too.
    result.status = DecodeQualityParameters(bytes, result.limits) ? QualityFileStatus::Read
                                                                  : QualityFileStatus::WrongSize;
    return result;
}

bool WriteQualityParameters(const std::string& path, const QualityLimits& limits, std::string* error) {
    return WriteWithBackup(path, EncodeQualityParameters(limits), error);
}

std::string QualityParametersPath() {
    return SettingsPath(kQualityFileName);
}

} // namespace vrx
