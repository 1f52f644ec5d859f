#include "shell/SystemNumberLocale.h"

#include "shell/Format.h"

#include <QLocale>

namespace vrx {

void UseSystemNumberLocale() {
    const QLocale system = QLocale::system();
    NumberLocale locale;
    locale.decimal = system.decimalPoint().toStdString();
    locale.thousands = system.groupSeparator().toStdString();
    SetNumberLocale(locale);
}

} // namespace vrx
