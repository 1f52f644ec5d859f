/*
 * Builds every window of the program at start-up and tears them all down at the end. Create
 * constructs one window into its global form variable, records the variable's name and keeps a
 * destroyer for it. CreateForms calls Create for each window in a fixed sequence, so each window's
 * constructor runs at its own line. DestroyForms runs the destroyers newest first, and
 * FormCreationOrder reports the recorded names.
 */
#include "hub/Forms.h"

#include "datafile/Expres.h"
#include "datafile/Hlavicka.h"
#include "datafile/Kontrola.h"
#include "datafile/Mapa.h"
#include "datafile/Oprava.h"
#include "datafile/Stahovani.h"
#include "evaluation/Energie.h"
#include "evaluation/Export_db.h"
#include "evaluation/File_statistika.h"
#include "evaluation/Hist_graf.h"
#include "evaluation/Intervaly.h"
#include "evaluation/Prubehy.h"
#include "evaluation/Rozsahy.h"
#include "evaluation/Veliciny.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/Port.h"
#include "live/Fazory.h"
#include "live/Fft.h"
#include "live/Fft_tabulka.h"
#include "live/Histogramy.h"
#include "live/Meridlo.h"
#include "quality/Kvalita.h"
#include "quality/Norma.h"
#include "quality/Souhrn.h"
#include "service/Eeprom.h"
#include "service/Firmware.h"
#include "service/Flash_bin.h"
#include "service/Hardware.h"
#include "service/Informace.h"
#include "service/Kanal.h"
#include "service/Korekce.h"
#include "service/Prevod.h"
#include "service/Sram.h"
#include "service/Test_loop.h"
#include "service/Vc.h"
#include "setup/Displej.h"
#include "setup/Gsm.h"
#include "setup/Hladiny.h"
#include "setup/Mereni.h"
#include "setup/Programovani.h"
#include "setup/Proudy.h"
#include "setup/Rele.h"
#include "setup/Ucinik.h"
#include "shell/Jazyk.h"
#include "shell/Konec.h"
#include "shell/Oprogramu.h"
#include "shell/Procenta.h"

#include <QWidget>

#include <functional>

namespace vrx {
namespace {

// Holds the names passed to Create, one per window in construction order; FormCreationOrder hands
// this list out.
std::vector<std::string> creationOrder;
// How to destroy each created window, in creation order.
std::vector<std::function<void()>> destroyers;

// The lambda captures the reference to the global form variable itself, not a copy of the pointer,
// so its destroyer both deletes the window and nulls that variable. Checks elsewhere, such as if
// (Form_port), then see the window as gone.
template <class Form> void Create(Form*& variable, const char* name) {
    variable = new Form();
    creationOrder.emplace_back(name);
    destroyers.emplace_back([&variable] {
        delete variable;
        variable = nullptr;
    });
}

} // namespace

void CreateForms() {
    creationOrder.clear();
    // One line per window, in this order. A window that is not in the
    // program yet keeps its place as a comment.
    Create(Form1, "Form1");
    Create(Form_informace, "Form_informace");
    Create(Form_histogramy, "Form_histogramy");
    Create(Form_meridlo, "Form_meridlo");
    Create(Form_displej, "Form_displej");
    Create(Form_mereni, "Form_mereni");
    Create(Form_programovani, "Form_programovani");
    Create(Form_port, "Form_port");
    Create(Form_rele, "Form_rele");
    Create(Form_stahovani, "Form_stahovani");
    Create(Form_hlavicka, "Form_hlavicka");
    Create(Form_intervaly, "Form_intervaly");
    Create(Form_procenta, "Form_procenta");
    Create(Form_statistika, "Form_statistika");
    Create(Form_hgraf, "Form_hgraf");
    Create(Form_FLASH_BIN, "Form_FLASH_BIN");
    Create(Form_kanal, "Form_kanal");
    Create(Form_kontrola, "Form_kontrola");
    Create(Form_korekce, "Form_korekce");
    Create(Form_eeprom, "Form_eeprom");
    Create(Form_sram, "Form_sram");
    Create(Form_hardware, "Form_hardware");
    Create(Form_vc, "Form_vc");
    Create(Form_prevod, "Form_prevod");
    Create(Form_firmware, "Form_firmware");
    Create(Form_hladiny, "Form_hladiny");
    Create(Form_proudy, "Form_proudy");
    Create(Form_mapa, "Form_mapa");
    Create(Form_expres, "Form_expres");
    Create(Form_oprogramu, "Form_oprogramu");
    Create(Form_prubehy, "Form_prubehy");
    Create(Form_veliciny, "Form_veliciny");
    Create(Form_rozsahy, "Form_rozsahy");
    Create(Form_export, "Form_export");
    Create(Form_fazory, "Form_fazory");
    Create(Form_energie, "Form_energie");
    Create(Form_konec, "Form_konec");
    // Windows built on the lines after this one find the language loaded during their
    // construction; those built above do not.
    Create(Form_jazyk, "Form_jazyk"); // loads the language
    Create(Form_kvalita, "Form_kvalita");
    Create(Form_norma, "Form_norma");
    Create(Form_oprava, "Form_oprava");
    Create(Form_testloop, "Form_testloop");
    Create(Form_fft, "Form_fft");
    Create(Form_fft_tabulka, "Form_fft_tabulka");
    Create(Form_GSM, "Form_GSM");
    Create(Form_souhrn, "Form_souhrn");
    Create(Form_ucinik, "Form_ucinik");
}

// Runs the destroyers from the back, so the last window created is destroyed first and Form1,
// created first, goes last. Each entry is popped only after it has run. With an empty list the
// loop does nothing, so a second call is harmless.
void DestroyForms() {
    while (!destroyers.empty()) {
        destroyers.back()();
        destroyers.pop_back();
    }
}

// The names are not cleared by DestroyForms, so they stay readable after the windows are
// destroyed.
const std::vector<std::string>& FormCreationOrder() {
    return creationOrder;
}

} // namespace vrx
