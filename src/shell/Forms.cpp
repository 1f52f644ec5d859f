#include "shell/Forms.h"

#include "datafile/Expres.h"
#include "datafile/Hlavicka.h"
#include "datafile/Kontrola.h"
#include "datafile/Mapa.h"
#include "datafile/Oprava.h"
#include "datafile/Stahovani.h"
#include "link/Port.h"
#include "quality/Kvalita.h"
#include "quality/Norma.h"
#include "shell/Jazyk.h"
#include "shell/Konec.h"
#include "shell/Oprogramu.h"
#include "shell/Procenta.h"
#include "shell/Vrx_20_hlavni_panel.h"

#include <QWidget>

#include <functional>

namespace vrx {
namespace {

std::vector<std::string> creationOrder;
// How to destroy each created window, in creation order.
std::vector<std::function<void()>> destroyers;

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
    // Form_informace
    // Form_histogramy
    // Form_meridlo
    // Form_displej
    // Form_mereni
    // Form_programovani
    Create(Form_port, "Form_port");
    // Form_rele
    Create(Form_stahovani, "Form_stahovani");
    Create(Form_hlavicka, "Form_hlavicka");
    // Form_intervaly
    Create(Form_procenta, "Form_procenta");
    // Form_statistika
    // Form_hgraf
    // Form_FLASH_BIN
    // Form_kanal
    Create(Form_kontrola, "Form_kontrola");
    // Form_korekce
    // Form_eeprom
    // Form_sram
    // Form_hardware
    // Form_vc
    // Form_prevod
    // Form_firmware
    // Form_hladiny
    // Form_proudy
    Create(Form_mapa, "Form_mapa");
    Create(Form_expres, "Form_expres");
    Create(Form_oprogramu, "Form_oprogramu");
    // Form_prubehy
    // Form_veliciny
    // Form_rozsahy
    // Form_export
    // Form_fazory
    // Form_energie
    Create(Form_konec, "Form_konec");
    Create(Form_jazyk, "Form_jazyk"); // loads the language
    Create(Form_kvalita, "Form_kvalita");
    Create(Form_norma, "Form_norma");
    Create(Form_oprava, "Form_oprava");
    // Form_testloop
    // Form_fft
    // Form_fft_tabulka
    // Form_GSM
    // Form_souhrn
    // Form_ucinik
}

void DestroyForms() {
    while (!destroyers.empty()) {
        destroyers.back()();
        destroyers.pop_back();
    }
}

const std::vector<std::string>& FormCreationOrder() {
    return creationOrder;
}

} // namespace vrx
