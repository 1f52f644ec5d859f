// The main window's time-course command: the graph of the loaded data file.
#include "evaluation/Prubehy.h"
#include "hub/Vrx_20_hlavni_panel.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectGraphCommands() {
    Connect(Casovyprubeh, &TForm1::CasovyprubehClick);
}

void TForm1::CasovyprubehClick() {
    ShowTimeCourse();
}

} // namespace vrx
