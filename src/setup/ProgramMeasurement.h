#pragma once
// Programming a measurement into the monitor, step by step: identify it (and
// stop a live display or a waiting start after asking), check the set-up,
// set its clock when asked, write the set-up ("ks") and the recording ranges
// ("cm"), send "BB", start ("S1" at once, "S3" at the set time) and wait for
// the monitor's restart, polling "??" every 5 s for up to 60 s. Everything
// that is written is computed and checked before the first write.
#include "link/DeviceRecords.h"
#include "setup/SetupChoices.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx {

// The set-up frame of "ks" and "k?": the monitor's own record of its
// recording set-up (the wire layout lives in the link's command packing).
using SetupFrame = MeasurementSetup;

// A start date and time as the set-up window's pickers hold it.
struct SetupStart {
    int year = 2000, month = 1, day = 1;  // Datum_spusteni (full year)
    int hour = 0, minute = 0, second = 0; // Cas_spusteni
};

// Everything the programming needs, taken from the set-up window when its
// start button is pressed. Each field names the control it comes from.
struct ProgrammingRequest {
    bool startAtTime = false; // RadioButton2 selected (RadioButton1: start immediately)
    SetupStart start;         // Datum_spusteni, Cas_spusteni
    int intervalMinutes = 1;  // CSpinEdit1
    std::array<bool, SetupQuantityCount> quantities{}; // CheckBox1 .. CheckBox30
    bool ringMemory = false;                           // RadioButton4 selected (RadioButton3: stop when full)
    bool clockSync = true;                             // CheckBox31
    std::string name;                                  // Edit_nazev (UTF-8, at most 20 characters are sent)
    std::string note;                                  // Edit_poznamka
    std::string operatorName;                          // Edit_meril
    SetupChoices choices; // level, presentation, currents, probes (ComboBox1 .. ComboBox9, CheckBox32)
};

// The set-up frame "ks" carries for a request (the spare value is 0).
SetupFrame MakeSetupFrame(const ProgrammingRequest& request);

// Rows of the programming window's step table.
enum class ProgrammingStep { Identify = 1, Check = 2, Clock = 3, Setup = 4, Start = 5 };
// The state a row shows (texts 2533, 2546, 2534, 2542, 2548).
enum class StepState { Blank, Running, Done, Failed, NotRequested, Aborted };
// The window's background: button face, red after a failure, lime once the
// monitor took the start command.
enum class ProgrammingColour { Normal, Failed, Started };

// What the programming shows while it runs. The window implements it; tests
// record it.
class ProgrammingView {
public:
    virtual ~ProgrammingView() = default;
    virtual void SetStep(ProgrammingStep step, StepState state) = 0;
    virtual void SetColour(ProgrammingColour colour) = 0;
    // The identification text and serial number of the monitor.
    virtual void ShowDevice(const std::string& identity, uint16_t serialNumber) = 0;
    // The restart wait: shown or hidden, its progress 0 .. 100, the blinking
    // picture and the picture shown while a poll runs.
    virtual void ShowWait(bool shown) = 0;
    virtual void SetWaitProgress(int percent) = 0;
    virtual void ToggleBlink() = 0;
    virtual void ShowPoll(bool shown) = 0;
    // True when the user cancelled the restart wait.
    virtual bool WaitCancelled() { return false; }
};

enum class ProgrammingResult {
    Started,        // the monitor took the start command
    NotIdentified,  // "??" failed
    Recording,      // the monitor records: refused
    Declined,       // the user kept the live display or the waiting start
    StopFailed,     // "S0" failed
    BadSetup,       // the set-up check failed (interval, quantities, start time, level, current)
    ClockFailed,    // the clock could not be set (or was refused)
    SetupFailed,    // "ks" failed
    RangesFailed,   // "cm" failed
    Aborted,        // the user aborted at the "BB" question
    StartFailed,    // "S1"/"S3" failed
    AlreadyRunning, // a programming already runs
};

struct ProgrammingOutcome {
    ProgrammingResult result = ProgrammingResult::NotIdentified;
    // The start that "ks" carried (for a start at once, the moment of the
    // check), for the set-up window's pickers.
    SetupStart start;
    bool startKnown = false;
    // The monitor answered the first or second poll, too soon for a restart
    // (message 2602 was shown).
    bool answeredTooSoon = false;
    bool Succeeded() const { return result == ProgrammingResult::Started; }
};

// Restart wait: passes of one second, a poll every this many passes.
constexpr int RestartWaitSeconds = 60;
constexpr int RestartPollEvery = 5;

// Runs the whole sequence. Messages go through UiHooks, waits through the
// program's clock; pending events run between the steps. A second call while
// one runs (from pending events) is refused at once.
ProgrammingOutcome ProgramMeasurement(const ProgrammingRequest& request, ProgrammingView& view);

} // namespace vrx
