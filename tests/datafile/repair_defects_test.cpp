// The repair copy keeps the header texts as the source holds them, and its
// recomputed histograms count every record of the source.
#include "datafile/DataFileFormat.h"
#include "datafile/RepairCopy.h"
#include "shell/Packing.h"
#include "sim/datagen/DataGen.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

std::vector<uint8_t> RepairedWithFactor(const std::vector<uint8_t>& source, double factor) {
    RepairScanResult scan;
    EXPECT_EQ(ScanRepairSource(source, scan), HeaderStatus::Ok);
    DataFileHeader header;
    EXPECT_EQ(DecodeHeader(source, header), HeaderStatus::Ok);
    RepairOptions options = DefaultRepairOptions(header, scan);
    options.voltageFactor = factor;
    std::vector<uint8_t> copy;
    EXPECT_TRUE(BuildRepairedCopy(source, options, copy));
    return copy;
}

TEST(RepairDefects, HeaderTextsAreCopiedByteForByte) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 3;
    m.identification = std::string("VRX\x81"
                                   "20\0ab\x98",
                                   10);
    m.texts = {std::string("Sub\0tail", 8), std::string("\x81\x83\x98x", 4), "Operator"};
    const std::vector<uint8_t> source = vrxsim::BuildDataFile(m);
    for (double factor : {1.0, 4.0}) {
        const std::vector<uint8_t> copy = RepairedWithFactor(source, factor);
        ASSERT_GE(copy.size(), DataFileHeaderSize);
        EXPECT_TRUE(std::equal(source.begin(), source.begin() + 15, copy.begin())) << factor;
        EXPECT_TRUE(std::equal(source.begin() + HeaderOffset::Name, source.begin() + HeaderOffset::Name + 60,
                               copy.begin() + HeaderOffset::Name))
            << factor;
    }
}

// A record whose time bytes are still erased (the monitor was writing it)
// is one of the records written: its minutes count in the histograms.
TEST(RepairDefects, RecomputedHistogramsCountRecordsWithAnImpossibleDate) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 3;
    m.halfWrittenRecords = {1};
    const std::vector<uint8_t> copy = RepairedWithFactor(vrxsim::BuildDataFile(m), 2.0);
    uint32_t minutes = 0;
    for (int k = 0; k < HistogramClassCount; ++k)
        minutes += ReadLe32(&copy[HeaderOffset::Histograms + 4 * static_cast<size_t>(k)]);
    EXPECT_EQ(minutes, 30u); // three records of 10 minutes
}

} // namespace
} // namespace vrx
