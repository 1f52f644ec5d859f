#pragma once
// What the measurement set-up window's buttons run besides programming: the
// live meter with the set-up's ranges and the printout of the set-up.
#include "setup/SetupChoices.h"
#include "setup/SetupPrint.h"

class QWidget;

namespace vrx {

// Sends the set-up's meter ranges and "bb", then shows the live meter
// modally (also, without sending, while the monitor records).
void OpenMeterWithSetup(const SetupChoices& choices);

// The print dialog, then the one page of the set-up. False when nothing was
// printed (cancelled or failed).
bool PrintSetup(const SetupPrintTexts& texts, QWidget* parent);
// The page alone, on the printer already chosen.
bool PrintSetupPage(const SetupPrintTexts& texts);

} // namespace vrx
