#pragma once
// The page of the printed measurement set-up, laid out without a printer:
// every text with its place in printer dots and its font. The window side
// only draws what PlanSetupPrint returns.
#include "link/DeviceRecords.h"
#include "setup/SetupChoices.h"

#include <array>
#include <string>
#include <vector>

namespace vrx {

// What the set-up window shows, as the printout takes it. Each field names
// its control.
struct SetupPrintTexts {
    std::string name;                // Edit_nazev
    std::string note;                // Edit_poznamka
    std::string operatorName;        // Edit_meril
    std::string nominalVoltage;      // caption of Label11 ("230.0 V")
    bool phasePresentation = false;  // RadioButton6 selected (RadioButton5: line-to-line)
    bool currentHeadingShown = true; // Label13 visible
    bool probeHeadingShown = true;   // Label16 visible
    std::array<std::string, SetupInputCount> currentTexts; // ComboBox2 .. ComboBox5 as shown
    std::array<std::string, SetupInputCount> probeTexts;   // ComboBox6 .. ComboBox9 as shown
    std::array<bool, SetupInputCount> currentShown{};      // their visibility
    std::array<bool, SetupInputCount> probeShown{};
    bool differentCurrents = false;                    // CheckBox32
    std::array<bool, SetupQuantityCount> quantities{}; // CheckBox1 .. CheckBox30
    bool startAtTime = false;                          // RadioButton2 selected
    std::string startDate;                             // Datum_spusteni in the short date format
    std::string startTime;                             // Cas_spusteni in the long time format
    bool clockSync = false;                            // CheckBox31
    bool ringMemory = false;                           // RadioButton4 selected
    int intervalMinutes = 1;                           // CSpinEdit1
};

struct SetupPrintItem {
    int x = 0, y = 0; // top left corner of the text, printer dots
    int points = 12;
    bool bold = false;
    bool underline = false;
    std::string text; // UTF-8
};

// The printout's font face.
constexpr const char* SetupPrintFont = "Times New Roman";

// Every text of the one page at the printer's resolution (dots per inch).
std::vector<SetupPrintItem> PlanSetupPrint(const SetupPrintTexts& texts, int dpiX, int dpiY);

// Lower case as the Windows code page knows it (Czech letters included).
std::string LowerCaseText(const std::string& utf8);

} // namespace vrx
