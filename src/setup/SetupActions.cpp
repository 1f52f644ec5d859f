/*
 * Runs the set-up window's non-programming actions. The live meter opens only when
 * PrepareMeterWithSetup's result says it should be shown. Printing first lets the user choose a
 * printer, then draws the items that PlanSetupPrint lays out at the printer's resolution.
 */
#include "setup/SetupActions.h"

#include "live/Meridlo.h"
#include "setup/MeterWithSetup.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/WindowKit.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

namespace vrx {

void OpenMeterWithSetup(const SetupChoices& choices) {
    if (ShowsMeter(PrepareMeterWithSetup(choices)))
        OpenLiveMeter();
}

bool PrintSetup(const SetupPrintTexts& texts, QWidget* parent) {
    // Short-circuit evaluation: the page is drawn only after a printer has been chosen.
    return PrintService::Instance().ChoosePrinter(parent) && PrintSetupPage(texts);
}

bool PrintSetupPage(const SetupPrintTexts& texts) {
    return PrintPage("VRX20 - " + GetText(300), [&texts](QPainter& painter, const QPrinter& printer) {
        // The same resolution serves both axes; each item gets a box 8 inches wide and 1 inch
        // high.
        const int dpi = printer.resolution();
        for (const SetupPrintItem& item : PlanSetupPrint(texts, dpi, dpi)) {
            // A fresh font is built for each item, so one item's bold or underline never carries
            // over to the next.
            QFont font(SetupPrintFont);
            font.setPointSize(item.points);
            font.setBold(item.bold);
            font.setUnderline(item.underline);
            painter.setFont(font);
            painter.drawText(QRect(item.x, item.y, dpi * 8, dpi),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Q(item.text));
        }
    });
}

} // namespace vrx
