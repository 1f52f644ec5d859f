// The set-up window's state converted to what the programming, the files
// and the printout take, and back.
#include "setup/SetupJoin.h"
#include "shell/DateTime.h"

#include <gtest/gtest.h>

using namespace vrx;

namespace {

// Typical values: quantities with q % 3 == 1 are off (indices 1, 4, 7 and so on), the start is
// 2024-03-05 10:20:30, and level index 1 picks 400.0 from Levels.
MeasurementSetupValues Typical() {
    MeasurementSetupValues v;
    for (size_t q = 0; q < v.quantities.size(); ++q)
        v.quantities[q] = q % 3 != 1;
    v.intervalMinutes = 15;
    v.startAtTime = true;
    v.startDateTime = *EncodeDateTime(DateTimeParts{2024, 3, 5, 10, 20, 30, 0});
    v.ringMemory = true;
    v.syncClock = false;
    v.name = "Trafo 1";
    v.note = "Pozn";
    v.operatorName = "Novák";
    v.levelIndex = 1;
    v.levelValue = 400.0f;
    v.phaseValues = true;
    v.currents = {"100.0", "100.0", "100.0", "100.0"};
    v.currentShown = {true, false, false, false};
    v.probeShown = {false, false, false, false};
    return v;
}

// Two voltage levels, each with a flag; index 1 (400.0) carries flag 0.
const SetupLevelList Levels{{230.0f, 400.0f}, {1, 0}};

} // namespace

TEST(SetupJoin, RequestCarriesEveryFieldAndComesBack) {
    const MeasurementSetupValues v = Typical();
    // The third argument comes back as probesConnectable.
    const ProgrammingRequest r = MakeProgrammingRequest(v, Levels, true);
    EXPECT_TRUE(r.startAtTime);
    EXPECT_EQ(r.start.year, 2024);
    EXPECT_EQ(r.start.second, 30);
    EXPECT_EQ(r.intervalMinutes, 15);
    EXPECT_EQ(r.quantities, v.quantities);
    EXPECT_EQ(r.choices.voltageLevels, Levels.voltages);
    EXPECT_EQ(r.choices.levelIndex, 1);
    EXPECT_TRUE(r.choices.probesConnectable);
    EXPECT_EQ(r.choices.currentTexts[0], "100.0");

    MeasurementSetupValues back;
    // Converting into default values shows that every field is carried by the request itself and
    // nothing leaks in from the target.
    ApplyRequestToValues(r, back);
    EXPECT_EQ(back.startDateTime, v.startDateTime);
    EXPECT_EQ(back.quantities, v.quantities);
    EXPECT_EQ(back.name, v.name);
    EXPECT_EQ(back.operatorName, v.operatorName);
    EXPECT_EQ(back.ringMemory, v.ringMemory);
    EXPECT_EQ(back.syncClock, v.syncClock);
    EXPECT_EQ(back.phaseValues, v.phaseValues);
}

TEST(SetupJoin, LevelOutsideTheListIsNoChoice) {
    MeasurementSetupValues v = Typical();
    // -1, 2 (one past the end of the two-entry list) and 99 all become -1, so no index outside the
    // list reaches the programming.
    for (int index : {-1, 2, 99}) {
        v.levelIndex = index;
        EXPECT_EQ(MakeSetupChoices(v, Levels, false).levelIndex, -1) << index;
    }
}

TEST(SetupJoin, FileRecordRoundTrip) {
    const MeasurementSetupValues v = Typical();
    const std::optional<SetupFileRecord> record = MakeFileRecordOfValues(v, Levels, false);
    ASSERT_TRUE(record);
    SetupFileRecord decoded;
    // Encoding and decoding must succeed without error before the record is applied to the values.
    ASSERT_EQ(DecodeSetupFile(EncodeSetupFile(*record), decoded), SetupFileError::None);

    MeasurementSetupValues back;
    SetupLevelList levels = Levels;
    // 400.0 is already at index 1, so nothing is appended and the index is found again.
    EXPECT_FALSE(ApplyFileRecordToValues(decoded, levels, back).appended);
    EXPECT_EQ(back.levelIndex, 1);
    EXPECT_EQ(back.quantities, v.quantities);
    EXPECT_EQ(back.intervalMinutes, v.intervalMinutes);
    EXPECT_EQ(back.startDateTime, v.startDateTime);
    EXPECT_EQ(back.name, v.name);
    EXPECT_EQ(back.currents, v.currents);
    EXPECT_EQ(back.currentShown, v.currentShown);
    EXPECT_EQ(back.probeShown, v.probeShown);

    // A voltage not in the list is appended with its flag.
    decoded.voltage = 690.0f;
    // 690.0 is not in the list, so it is appended at index 2 with flag 1, and both lists grow to
    // three entries together.
    EXPECT_TRUE(ApplyFileRecordToValues(decoded, levels, back).appended);
    EXPECT_EQ(back.levelIndex, 2);
    ASSERT_EQ(levels.voltages.size(), 3u);
    ASSERT_EQ(levels.flags.size(), 3u);
    EXPECT_EQ(levels.flags[2], 1);
}

TEST(SetupJoin, ReadBackSetsLevelCurrentsAndProbes) {
    // The read-back frame holds an interval of 600, which becomes 10 minutes, and start mode 1,
    // which clears startAtTime.
    SetupReadResult read;
    read.setupRead = true;
    read.rangesRead = true;
    read.frame.startMode = 1;
    read.frame.interval = 600;
    read.frame.name = "Hala";
    read.ranges.nominalVoltage = 230.0f;
    read.ranges.currents = {50.0f, 50.0f, 50.0f, 20.0f};
    MeasurementSetupValues v = Typical();
    SetupLevelList levels = Levels;
    // The nominal 230.0 is at index 0, so it is chosen without appending.
    EXPECT_FALSE(ApplyReadBackToValues(read, levels, v).appended);
    EXPECT_EQ(v.levelIndex, 0);
    EXPECT_EQ(v.intervalMinutes, 10);
    EXPECT_FALSE(v.startAtTime);
    EXPECT_EQ(v.name, "Hala");
    EXPECT_EQ(v.currents[3], FormatCurrentEntry(20.0f));
    // The fourth current (20) differs from the others (50), so differentCurrents is set.
    EXPECT_TRUE(v.differentCurrents);

    // Without the ranges the level and currents stay.
    read.rangesRead = false;
    // With rangesRead false the nominal voltage is ignored: 400.0 would otherwise move the index
    // to 1.
    read.ranges.nominalVoltage = 400.0f;
    ApplyReadBackToValues(read, levels, v);
    EXPECT_EQ(v.levelIndex, 0);
}
