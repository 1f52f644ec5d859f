/*
 * The main window builds its menus, two pop-up menus and a client area holding the file list,
 * three monitor pictures, a no-device picture with its label and a status bar of framed panels.
 * Every menu item starts disabled, and Connect enables each one it wires, except the data-file
 * items, which wait for the loader. ApplyTexts replaces the built-in Czech captions with language
 * texts before the first show and on each activation. eventFilter sends the client area's resize,
 * mouse and context events, the pictures' clicks and the window's expose event to the handlers.
 * The status bar lays its panels out left to right, and the owner draws panels 1 and 4 through
 * DrawPanel.
 */
#include "hub/Vrx_20_hlavni_panel.h"

#include "shell/Globals.h"
#include "shell/Jazyk.h"
#include "shell/Language.h"
#include "shell/Uvod.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace vrx {

// Holds the one main window pointer. It is null until it is assigned.
TForm1* Form1 = nullptr;

namespace {

// Sizes of the pictures' controls; the pictures themselves are drawn larger
// (Image1, Image4) or smaller (Image2, Image3) than their controls, so that
// switching the stretching on mouse-over enlarges the picture under the mouse.
constexpr QSize DeviceImageSize(120, 96);
// A large picture stretched into its 120x96 control shrinks to fit. When unstretched it shows at
// 156x125, centred and cut off by the control, so it looks larger.
constexpr QSize LargePictureSize(156, 125);
// A small picture shows at 90x72 when unstretched and grows to the control's 120x96 when
// stretched.
constexpr QSize SmallPictureSize(90, 72);
// This is the width of the no-device label; its height follows the wrapped text.
constexpr int LabelWidth = 150;

// Draws the 16x16 communication picture that the status bar's panel 1 shows (ImageList2[0]).
QPixmap DrawIndicatorPicture() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Two arrows, one each way: a frame goes out, a reply comes in.
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(2, 5), QPointF(13, 5));
    p.drawPolyline(QPolygonF({QPointF(10, 2), QPointF(13, 5), QPointF(10, 8)}));
    p.setPen(QPen(QColor(0xC0, 0x30, 0x00), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 11), QPointF(3, 11));
    p.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(3, 11), QPointF(6, 14)}));
    return QPixmap::fromImage(image);
}

// Draws the 16x16 data-file picture that the status bar's panel 4 shows before the file name
// (ImageList2[1]).
QPixmap DrawDataFilePicture() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner and a small curve on it.
    QPolygonF sheet(
        {QPointF(2.5, 0.5), QPointF(10.5, 0.5), QPointF(13.5, 3.5), QPointF(13.5, 15.5), QPointF(2.5, 15.5)});
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF({QPointF(10.5, 0.5), QPointF(10.5, 3.5), QPointF(13.5, 3.5)}));
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xAE), 1.3));
    p.drawPolyline(
        QPolygonF({QPointF(4, 11), QPointF(6, 7), QPointF(8, 12), QPointF(10, 6), QPointF(12, 9)}));
    return QPixmap::fromImage(image);
}

// A picture control that draws its picture when first shown: the monitor's
// pictures stay hidden while no monitor answers, and the no-device picture
// while one does.
class LazyPicture : public QLabel {
public:
    // The drawing function is kept until the first show. A picture that is never shown is never
    // drawn.
    LazyPicture(QWidget* parent, std::function<QImage()> draw) : QLabel(parent), draw_(std::move(draw)) {}

protected:
    // The picture is drawn on the first show only; clearing draw_ makes later shows reuse the same
    // pixmap.
    void showEvent(QShowEvent* event) override {
        if (draw_) {
            setPixmap(QPixmap::fromImage(draw_()));
            draw_ = nullptr;
        }
        QLabel::showEvent(event);
    }

private:
    std::function<QImage()> draw_;
};

// Mouse tracking sends move events with no button pressed, and the stretching switch on mouse-over
// needs them.
QLabel* MakePicture(QWidget* parent, const char* name, std::function<QImage()> draw) {
    auto* image = new LazyPicture(parent, std::move(draw));
    image->setObjectName(name);
    image->setAlignment(Qt::AlignCenter);
    image->resize(DeviceImageSize);
    image->setMouseTracking(true);
    return image;
}

// Items start disabled, and only Connect enables them. An item that is never connected stays
// disabled. A null menu creates the action without adding it anywhere.
QAction* MakeItem(QObject* owner, QMenu* menu, const char* name, const char* caption) {
    auto* item = new QAction(QString::fromUtf8(caption), owner);
    item->setObjectName(name);
    item->setEnabled(false);
    if (menu)
        menu->addAction(item);
    return item;
}

} // namespace

// ------------------------------------------------------------------ status bar

StatusPanelBar::StatusPanelBar(std::vector<int> widths, QWidget* parent) : QWidget(parent) {
    // Each panel starts with its nominal width, empty text, text drawing by the bar and no minimum
    // width.
    setObjectName("StatusBar1");
    for (int w : widths)
        panels_.push_back(Panel{w, {}, false, 0});
}

// Returns the width given to the constructor, or 0 for an index out of range.
int StatusPanelBar::NominalWidth(int index) const {
    return index >= 0 && index < PanelCount() ? panels_[static_cast<size_t>(index)].width : 0;
}

// Returns the laid-out width, which includes fitting the text and the last panel's stretch, unlike
// NominalWidth.
int StatusPanelBar::PanelWidth(int index) const {
    return PanelRect(index).width();
}

// Example: with an average character width of 7, a nominal 50 gives (350 + 2) / 5 = 70. With a
// width of 4 it gives 40, and the max keeps it at 50, so a panel never shrinks below its nominal
// width.
int StatusPanelBar::Scaled(int nominal) const {
    // The classic dialog font averages 5 pixels a character.
    return std::max(nominal, (nominal * fontMetrics().averageCharWidth() + 2) / 5);
}

// Has no range check, so callers pass a valid index; PanelRect checks before it calls. Owner-drawn
// panels fit their set minimum, and other panels fit their text plus the margins.
int StatusPanelBar::FittedWidth(int index) const {
    // The frame and the inner margin take 4 pixels; a few more keep the text
    // off the edges.
    constexpr int Margins = 10;
    const Panel& panel = panels_[static_cast<size_t>(index)];
    const int content = panel.drawn ? panel.minimum : fontMetrics().horizontalAdvance(panel.text) + Margins;
    return std::max(Scaled(panel.width), content);
}

// The left edge is the sum of the fitted widths before the panel, so each call walks the earlier
// panels. The last panel stretches to the bar's right edge. Example: in a 600-pixel bar with
// earlier panels of 50, 90, 100 and 60, the last starts at 300 and gets max(its own width, 300).
QRect StatusPanelBar::PanelRect(int index) const {
    if (index < 0 || index >= PanelCount())
        return {};
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FittedWidth(i);
    int w = FittedWidth(index);
    if (index == PanelCount() - 1)
        w = std::max(w, width() - left);
    return QRect(left, 0, w, height());
}

// An index out of range is ignored.
void StatusPanelBar::SetPanelText(int index, const QString& text) {
    if (index < 0 || index >= PanelCount())
        return;
    panels_[static_cast<size_t>(index)].text = text;
    // A longer text widens its panel and moves the ones after it.
    update();
}

QString StatusPanelBar::PanelText(int index) const {
    return index >= 0 && index < PanelCount() ? panels_[static_cast<size_t>(index)].text : QString();
}

// Only owner-drawn panels use the minimum, because FittedWidth takes it in place of the text width
// only for them.
void StatusPanelBar::SetPanelMinimumWidth(int index, int width) {
    if (index >= 0 && index < PanelCount()) {
        panels_[static_cast<size_t>(index)].minimum = width;
        update();
    }
}

// Does not repaint by itself; it is set while the bar is built, before the first paint.
void StatusPanelBar::SetPanelDrawn(int index, bool drawnByOwner) {
    if (index >= 0 && index < PanelCount())
        panels_[static_cast<size_t>(index)].drawn = drawnByOwner;
}

// Adds up the nominal, unscaled widths. The height is at least 19 pixels, and FormResize places
// the bar by it.
QSize StatusPanelBar::sizeHint() const {
    int w = 0;
    for (auto& p : panels_)
        w += p.width;
    return {w, std::max(19, fontMetrics().height() + 5)};
}

// Each frame is shortened 2 pixels on the right, which leaves a gap before the next panel. The
// inner rectangle clips the drawing so that long text or a picture cannot spill into the next
// panel. Owner-drawn panels stay empty while DrawPanel is unset.
void StatusPanelBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < PanelCount(); ++i) {
        QRect r = PanelRect(i);
        QRect frame = r.adjusted(0, 1, -2, -1);
        // A sunken panel: dark upper-left edge, light lower-right edge.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(frame.topLeft(), frame.topRight());
        p.drawLine(frame.topLeft(), frame.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(frame.bottomLeft(), frame.bottomRight());
        p.drawLine(frame.topRight(), frame.bottomRight());
        const Panel& panel = panels_[static_cast<size_t>(i)];
        QRect inner = frame.adjusted(1, 1, -1, -1);
        p.save();
        p.setClipRect(inner);
        if (panel.drawn) {
            if (DrawPanel)
                DrawPanel(p, i, inner);
        } else {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(inner, Qt::AlignCenter, panel.text);
        }
        p.restore();
    }
}

// Reports the double click to the owner and then passes the event on to the base class.
void StatusPanelBar::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

// ----------------------------------------------------------------- main window

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("Ovládání VRX 20"));
    // The menus and controls must exist before FormCreate and the Connect* calls touch them.
    // FormCreate disables the data-file items, and Connect, which runs later, enables every other
    // item it wires.
    CreateMenus();
    CreateClientArea();
    resize(632, 440);
    FormCreate();
    ConnectShellEvents();
    ConnectDataFileCommands();
    ConnectDownloadCommands();
    ConnectRepairCommands();
    ConnectReportCommands();
    ConnectEnergyCommands();
    ConnectEvaluationCommands();
    ConnectLiveCommands();
    ConnectQualityCommands();
    ConnectLiveStatisticsCommands();
    ConnectDeviceCommands();
    ConnectServiceCommands();
    ConnectMaintenanceCommands();
    ConnectGraphCommands();
    ConnectSettingsCommands();
    ConnectSetupCommands();
}

// Each menu gets its object name both on itself and on its menu action, so a lookup by name finds
// either one. The Czech captions here are defaults that ApplyTexts replaces.
void TForm1::CreateMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const char* caption) {
        return MakeItem(this, m, name, caption);
    };

    Men1 = menu("Men1", "&Měření");
    Naprogramovat1 = item(Men1, "Naprogramovat1", "Naprogramovat...");
    Zastavit1 = item(Men1, "Zastavit1", "Zastavit...");
    Men1->addSeparator();
    Sthnoutdata1 = item(Men1, "Sthnoutdata1", "Stáhnout data...");
    Men1->addSeparator();
    Informaceopstroji1 = item(Men1, "Informaceopstroji1", "Informace o přístroji...");
    VyuitpamtiFLASH1 = item(Men1, "VyuitpamtiFLASH1", "Využití paměti FLASH...");

    Funkce1 = menu("Funkce1", "&Funkce");
    Synchronizaceasu1 = item(Funkce1, "Synchronizaceasu1", "Synchronizace času");
    Funkce1->addSeparator();
    Nastavenobrazovek1 = item(Funkce1, "Nastavenobrazovek1", "Nastavení obrazovek...");
    Definicesepnutrel1 = item(Funkce1, "Definicesepnutrel1", "Definice sepnutí relé...");
    Funkce1->addSeparator();
    FunkceGSMGPRS1 = item(Funkce1, "FunkceGSMGPRS1", "Funkce GSM/GPRS...");

    Aktulnhodnoty1 = menu("Aktulnhodnoty1", "&Aktuální hodnoty");
    Midlo1 = item(Aktulnhodnoty1, "Midlo1", "Měřidlo...");
    Histogramygraf1 = item(Aktulnhodnoty1, "Histogramygraf1", "Histogramy, graf...");

    Vyhodnocen1 = menu("Vyhodnocen1", "Vyhodnocení");
    Vbrsouboru1 = item(Vyhodnocen1, "Vbrsouboru1", "Výběr souboru...");
    // The file history is a submenu, not an item, so it is named by hand in the same way as the
    // menus.
    Historiesoubordat1 = Vyhodnocen1->addMenu(QString::fromUtf8("Historie souborů dat"));
    Historiesoubordat1->setObjectName("Historiesoubordat1");
    Historiesoubordat1->menuAction()->setObjectName("Historiesoubordat1");
    // The recent-files items show bare paths; they stay hidden until the
    // history fills them.
    QAction** files[] = {&File1, &File2, &File3, &File4, &File5, &File6, &File7, &File8};
    // Eight hidden items named File1 to File8 are created in FileItems' order, and each one's
    // caption is its name until the history fills it.
    for (int i = 0; i < 8; ++i) {
        std::string name = "File" + std::to_string(i + 1);
        *files[i] = item(Historiesoubordat1, name.c_str(), name.c_str());
        (*files[i])->setVisible(false);
    }
    Vyhodnocen1->addSeparator();
    Informaceomen1 = item(Vyhodnocen1, "Informaceomen1", "Informace o měření...");
    Souhrn1 = item(Vyhodnocen1, "Souhrn1", "Souhrn...");
    Zobrazitstatistiku1 = item(Vyhodnocen1, "Zobrazitstatistiku1", "Zobrazit statistiku...");
    Vyhodnocen1->addSeparator();
    Zobrazitintervaly1 = item(Vyhodnocen1, "Zobrazitintervaly1", "Zobrazit intervaly...");
    Casovyprubeh = item(Vyhodnocen1, "Casovyprubeh", "Časový průběh...");
    Vyhodnocen1->addSeparator();
    Energie1 = item(Vyhodnocen1, "Energie1", "Energie...");
    Kvalita = item(Vyhodnocen1, "Kvalita", "Kvalita...");
    Vyhodnocen1->addSeparator();
    Exportprodatabzi1 = item(Vyhodnocen1, "Exportprodatabzi1", "Export pro databázi...");

    Nastaven1 = menu("Nastaven1", "&Nastavení");
    Komunikace1 = item(Nastaven1, "Komunikace1", "Komunikace...");
    Parametry_kvality = item(Nastaven1, "Parametry_kvality", "Parametry kvality...");
    Vchozhodnotainku1 = item(Nastaven1, "Vchozhodnotainku1", "Výchozí hodnota účiníku...");
    Nastaven1->addSeparator();
    Definicenapovhhladin1 = item(Nastaven1, "Definicenapovhhladin1", "Definice napěťových hladin...");
    Definiceproudovchhladin1 = item(Nastaven1, "Definiceproudovchhladin1", "Definice proudových hladin...");
    Nastaven1->addSeparator();
    Jazyk = item(Nastaven1, "Jazyk", "Jazyk...");
    Nastaven1->addSeparator();
    Historie1 = item(Nastaven1, "Historie1", "Historie");
    // Checkable: its mark records whether the history list is shown.
    Historie1->setCheckable(true);
    // The history list is shown until the history file says otherwise.
    Historie1->setChecked(true);
    Vymazathistorii1 = item(Nastaven1, "Vymazathistorii1", "Vymazat historii");
    Nastaven1->addSeparator();
    Asociovatsoubory1 = item(Nastaven1, "Asociovatsoubory1", "Asociovat soubory");

    Servis1 = menu("Servis1", "Servis");
    StaenFLASHdoBIN1 = item(Servis1, "StaenFLASHdoBIN1", "Stažení FLASH do BIN...");
    StaenEEPROMdoBIN1 = item(Servis1, "StaenEEPROMdoBIN1", "Stažení EEPROM do BIN...");
    StaenSRAMdoBIN1 = item(Servis1, "StaenSRAMdoBIN1", "Stažení SRAM do BIN...");
    Servis1->addSeparator();
    Aktualizacefirmwaru1 = item(Servis1, "Aktualizacefirmwaru1", "Aktualizace firmwaru...");
    Servis1->addSeparator();
    FunkcepodporovanHW1 = item(Servis1, "FunkcepodporovanHW1", "Funkce podporované HW...");
    Korekce1 = item(Servis1, "Korekce1", "Korekce...");
    KonstantahladinUI1 = item(Servis1, "KonstantahladinUI1", "Konstanta hladin U/I...");
    Vrobnslo1 = item(Servis1, "Vrobnslo1", "Výrobní číslo...");
    Servis1->addSeparator();
    Oprava = item(Servis1, "Oprava", "Oprava...");
    Servis1->addSeparator();
    Pepnutkanlu1 = item(Servis1, "Pepnutkanlu1", "Přepnutí kanálu...");
    TestkomunikaceRCLoop1 = item(Servis1, "TestkomunikaceRCLoop1", "Test komunikace RC-LOOP...");
    Vyslatpaketproresetnouze1 =
        item(Servis1, "Vyslatpaketproresetnouze1", "Vyslat paket pro reset z nouze...");
    Servis1->addSeparator();
    Servisnifce = item(Servis1, "Servisnifce", "Servisní fce");
    Servisnifce->setCheckable(true);
    // These service items stay hidden until SetServiceMode shows them. Servisnifce is hidden too,
    // and only ServisnifceClick shows it.
    for (QAction* a : {FunkcepodporovanHW1, Korekce1, KonstantahladinUI1, Vrobnslo1, Pepnutkanlu1,
                       TestkomunikaceRCLoop1, Vyslatpaketproresetnouze1, Servisnifce})
        a->setVisible(false);

    Npovda1 = menu("Npovda1", "Nápověda");
    Npovda2 = item(Npovda1, "Npovda2", "Nápověda");
    Npovda1->addSeparator();
    Oprogramu1 = item(Npovda1, "Oprogramu1", "O programu...");

    Konec = menu("Konec", "&Konec");
    Konec1 = item(Konec, "Konec1", "Konec");

    // PopupMenu1 serves the list and the empty client area. PopupMenu2 serves the three monitor
    // pictures.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Skryt = item(PopupMenu1, "Skryt", "Skrýt");
    Skryt->setCheckable(true);
    Zobrazit = item(PopupMenu1, "Zobrazit", "Zobrazit");
    Zobrazit->setCheckable(true);
    Zobrazit->setChecked(true);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Sthnoutdata2 = item(PopupMenu2, "Sthnoutdata2", "Stáhnout data");
    Informaceopstroji2 = item(PopupMenu2, "Informaceopstroji2", "Informace o přístroji");
    Midlo2 = item(PopupMenu2, "Midlo2", "Měřidlo");

    // A hidden menu item's own shortcut does not fire, so the service mode's
    // Ctrl+Shift+F1 belongs to the window.
    serviceShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), this);
    connect(serviceShortcut_, &QShortcut::activated, this, &TForm1::ServisnifceClick);
    // Servisnifce is enabled by hand and not through Connect, so it does not get the vrxCommand
    // mark.
    Servisnifce->setEnabled(true);
    // A checkable action has already flipped its mark when triggered arrives. Example: unchecked,
    // Qt checks it, this line unchecks it, and ServisnifceClick checks it again, so the mark flips
    // once, as it does from the shortcut.
    connect(Servisnifce, &QAction::triggered, this, [this] {
        // The item's own toggle is undone: the handler switches the mark.
        Servisnifce->setChecked(!Servisnifce->isChecked());
        ServisnifceClick();
    });

    // These two handlers live in this file, so their items are connected here rather than in a
    // Connect*Commands function.
    Connect(Jazyk, &TForm1::JazykClick);
    Connect(Konec1, &TForm1::Konec1Click);
}

// Data-file items are left as they are, which is disabled from FormCreate until a file loads.
// Every other item is enabled here.
void TForm1::Connect(QAction* item, void (TForm1::*handler)()) {
    connect(item, &QAction::triggered, this, handler);
    // The data-file items wait for a loaded file; the loader enables them.
    const auto waiting = DataFileItems();
    if (std::find(waiting.begin(), waiting.end(), item) == waiting.end())
        item->setEnabled(true);
    // Marks the item as one whose command is in the program (the hardware
    // options enable only such items).
    item->setProperty("vrxCommand", true);
}

// These are the nine items that need a loaded data file. FormCreate and Connect both use this
// list.
std::array<QAction*, 9> TForm1::DataFileItems() const {
    return {Energie1,     Informaceomen1, Zobrazitstatistiku1, Zobrazitintervaly1, Souhrn1, Oprava,
            Casovyprubeh, Kvalita,        Exportprodatabzi1};
}

// The event filter on the client area sends its resize, mouse-move and context-menu events to
// eventFilter. Mouse tracking lets moves without a button reach FormMouseMove.
void TForm1::CreateClientArea() {
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    client_->setAutoFillBackground(true);
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);

    // The list's height stays at 190, and FormResize changes only its width. The first three
    // columns get 270, 130 and 110 pixels, and the last one stretches.
    ListView1 = new QTreeWidget(client_);
    ListView1->setObjectName("ListView1");
    ListView1->setColumnCount(4);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setUniformRowHeights(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setGeometry(2, 2, 600, 190);
    ListView1->header()->resizeSection(0, 270);
    ListView1->header()->setStretchLastSection(true);
    ListView1->header()->resizeSection(1, 130);
    ListView1->header()->resizeSection(2, 110);
    // The request gives a position in viewport coordinates, which is mapped to the screen for the
    // pop-up.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });

    // Each picture is drawn when first shown. Image1 is large, Image2 and Image3 are small, and
    // Image4 is the large no-device picture. The large ones start stretched so that they fit their
    // 120x96 controls.
    Image1 = MakePicture(client_, "Image1", [] { return DrawDevicePicture(0, LargePictureSize); });
    Image2 = MakePicture(client_, "Image2", [] { return DrawDevicePicture(1, SmallPictureSize); });
    Image3 = MakePicture(client_, "Image3", [] { return DrawDevicePicture(2, SmallPictureSize); });
    Image4 = MakePicture(client_, "Image4", [] { return DrawNoDevicePicture(LargePictureSize); });
    for (QLabel* image : {Image1, Image2, Image3, Image4}) {
        image->installEventFilter(this);
        image->setCursor(Qt::PointingHandCursor);
    }
    SetStretched(Image1, true);
    SetStretched(Image4, true);

    Label1 = new QLabel(QString::fromUtf8("Přístroj nenalezen"), client_);
    Label1->setObjectName("Label1");
    QFont underlined = Label1->font();
    underlined.setUnderline(true);
    Label1->setFont(underlined);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    Label1->setPalette(blue);
    Label1->setCursor(Qt::PointingHandCursor);
    // Wrapped under the no-device picture: the texts are longer than one line
    // there. Its height follows the run-time text (ApplyTexts).
    Label1->setWordWrap(true);
    Label1->installEventFilter(this);
    // The no-device picture and its label start hidden, like the monitor pictures.
    Image4->hide();
    Label1->hide();

    // Five panels have nominal widths of 50, 90, 100, 60 and 50. Panel 1 (communication indicator)
    // and panel 4 (data file name) are owner-drawn through StatusBar1DrawPanel.
    StatusBar1 = new StatusPanelBar({50, 90, 100, 60, 50}, client_);
    StatusBar1->SetPanelDrawn(1, true);
    StatusBar1->SetPanelDrawn(4, true);
    StatusBar1->DrawPanel = [this](QPainter& p, int panel, const QRect& r) {
        StatusBar1DrawPanel(p, panel, r);
    };
    // The order matters: StatusBar1DrawPanel takes index 0 for the indicator and index 1 for the
    // data file.
    ImageList2 = {DrawIndicatorPicture(), DrawDataFilePicture()};

    // The open dialog accepts only a file that exists, and its filter is set in ApplyTexts.
    OpenDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("OpenDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    });
    SaveDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("SaveDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
    });
}

// The history items in menu order, File1 first.
std::array<QAction*, 8> TForm1::FileItems() const {
    return {File1, File2, File3, File4, File5, File6, File7, File8};
}

void TForm1::FormCreate() {
    CentreOnScreen(this);
    // The data-file items wait for a loaded file; the loader enables them.
    for (QAction* a : DataFileItems())
        a->setEnabled(false);
    // The ratio-constant item stays hidden, as in CreateMenus. SetServiceMode later shows it
    // together with the other service items.
    KonstantahladinUI1->setVisible(false);
    // The indicator starts off, so panel 1 draws nothing until SetCommIndicator turns it on.
    commIndicator_ = false;
    Image1->hide();
    Image2->hide();
    Image3->hide();
}

void TForm1::FormActivate() {
    ApplyTexts();
    // The history, the device status and the data file named on the command
    // line. The status is refreshed once: when the header window of a file
    // named on the command line closes, the main window comes to the front
    // again and that activation refreshes it anew.
    LoadFileHistory();
    RefreshDeviceStatus();
    OpenCommandLineFileWhenShown();
}

// Does nothing when no file was named or a wait is already running. An exposed window opens the
// file on the next turn of the event loop. Otherwise both the window's expose event and a timer of
// CommandLineFileWaitMs can open it, whichever comes first.
void TForm1::OpenCommandLineFileWhenShown() {
    if (CommandLineFile.empty() || commandLineFileWaits_)
        return;
    commandLineFileWaits_ = true;
    // The first activation comes with the show event, before the window
    // system has mapped the window: a modal header window opened now would
    // stand alone on the screen until it closes.
    QWindow* window = windowHandle();
    if (window && window->isExposed()) {
        QTimer::singleShot(0, this, &TForm1::OpenWaitingCommandLineFile);
        return;
    }
    if (window)
        window->installEventFilter(this);
    // A window that is never exposed (started minimised) opens it all the same.
    QTimer::singleShot(CommandLineFileWaitMs, this, &TForm1::OpenWaitingCommandLineFile);
}

// The flag is cleared first, so the later of the expose path and the timer path finds it false and
// returns. The file opens at most once for each wait.
void TForm1::OpenWaitingCommandLineFile() {
    if (!commandLineFileWaits_)
        return;
    commandLineFileWaits_ = false;
    if (QWindow* window = windowHandle())
        window->removeEventFilter(this);
    OpenCommandLineFile();
}

// The texts are applied only when a hidden window is about to show, so the first view already has
// the language's captions.
void TForm1::setVisible(bool visible) {
    if (visible && !isVisible())
        ApplyTexts();
    QMainWindow::setVisible(visible);
}

// caption() sets an item to its language text, with "..." appended when dots is true. Example:
// item 2 with dots becomes text 2 followed by "...". The pop-up copies use the same texts without
// dots.
void TForm1::ApplyTexts() {
    auto text = [](int id) { return QString::fromStdString(GetText(id)); };
    auto caption = [&](QAction* item, int id, bool dots) {
        item->setText(dots ? text(id) + QStringLiteral("...") : text(id));
    };
    setWindowTitle(text(50));

    caption(Men1->menuAction(), 1, false);
    caption(Naprogramovat1, 2, true);
    caption(Zastavit1, 4, true);
    caption(Sthnoutdata1, 5, true);
    caption(Informaceopstroji1, 6, true);
    caption(VyuitpamtiFLASH1, 7, true);
    caption(Funkce1->menuAction(), 8, false);
    caption(Nastavenobrazovek1, 9, true);
    caption(Synchronizaceasu1, 10, false);
    caption(Definicesepnutrel1, 11, true);
    caption(FunkceGSMGPRS1, 2640, true);
    caption(Aktulnhodnoty1->menuAction(), 12, false);
    caption(Midlo1, 13, true);
    caption(Histogramygraf1, 14, true);
    caption(Vyhodnocen1->menuAction(), 15, false);
    caption(Vbrsouboru1, 16, true);
    caption(Historiesoubordat1->menuAction(), 69, false);
    caption(Informaceomen1, 17, true);
    caption(Souhrn1, 2730, true);
    caption(Zobrazitstatistiku1, 18, true);
    caption(Zobrazitintervaly1, 19, true);
    caption(Casovyprubeh, 20, true);
    caption(Kvalita, 65, true);
    caption(Exportprodatabzi1, 21, true);
    caption(Energie1, 56, true);
    caption(Nastaven1->menuAction(), 51, false);
    caption(Komunikace1, 52, true);
    caption(Vchozhodnotainku1, 2840, true);
    caption(Definicenapovhhladin1, 53, true);
    caption(Definiceproudovchhladin1, 54, true);
    caption(Jazyk, 55, true);
    caption(Parametry_kvality, 66, true);
    caption(Historie1, 71, false);
    Historie1->setToolTip(text(70));
    caption(Vymazathistorii1, 76, false);
    caption(Asociovatsoubory1, 2830, false);
    caption(Servis1->menuAction(), 22, false);
    caption(StaenFLASHdoBIN1, 23, true);
    caption(StaenEEPROMdoBIN1, 24, true);
    caption(StaenSRAMdoBIN1, 25, true);
    caption(Aktualizacefirmwaru1, 26, true);
    caption(FunkcepodporovanHW1, 27, true);
    caption(Oprava, 67, true);
    caption(Korekce1, 28, true);
    caption(KonstantahladinUI1, 29, true);
    caption(Pepnutkanlu1, 30, true);
    caption(Vrobnslo1, 31, true);
    caption(Vyslatpaketproresetnouze1, 32, true);
    caption(TestkomunikaceRCLoop1, 68, true);
    caption(Servisnifce, 33, false);
    // Text after a tab shows in the menu's shortcut column.
    Servisnifce->setText(Servisnifce->text() + QStringLiteral("\tCtrl+Shift+F1"));
    caption(Npovda1->menuAction(), 34, false);
    caption(Npovda2, 34, false);
    caption(Oprogramu1, 35, true);
    caption(Konec->menuAction(), 36, false);
    caption(Konec1, 36, false);
    caption(Skryt, 78, false);
    caption(Zobrazit, 79, false);
    caption(Sthnoutdata2, 5, false);
    caption(Informaceopstroji2, 6, false);
    caption(Midlo2, 13, false);
    // The four column headers are texts 72 to 75, in column order.
    ListView1->setHeaderLabels({text(72), text(73), text(74), text(75)});

    QPalette listColours = ListView1->palette();
    listColours.setColor(QPalette::Text, QColor(0x14, 0x14, 0x14));
    ListView1->setPalette(listColours);
    for (QLabel* image : {Image1, Image2, Image3})
        image->setToolTip(text(60));
    Image4->setToolTip(text(58));
    Label1->setText(text(59));
    Label1->setToolTip(text(58));
    // The height comes from heightForWidth at 150 pixels, so the wrapped text of any language fits
    // the label.
    Label1->resize(LabelWidth, Label1->heightForWidth(LabelWidth));

    // The indicator's picture takes 25 pixels before its text.
    StatusBar1->SetPanelMinimumWidth(1, 25 + StatusBar1->fontMetrics().horizontalAdvance(text(141)) + 8);
    // Each filter is written as "description|pattern" and converted by QtFileFilter into the
    // dialog's form.
    OpenDialog1.SetNameFilter(QtFileFilter(GetText(2001) + "|*.vrx"));
    SaveDialog1.SetNameFilter(QtFileFilter(GetText(2002) + "|*.csv"));
}

void TForm1::FormResize() {
    // The rules count in the window's outer size W x H and place the
    // controls in client coordinates (the client area begins below the menu).
    QSize outer = FormOuterSize(this);
    const int W = outer.width(), H = outer.height();

    // The status bar runs the full width of the client area at its bottom, at the height of its
    // size hint.
    int barHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, client_->height() - barHeight, client_->width(), barHeight);

    // Example: a 632x440 outer window places the 120x96 Image1 at x = 632 - 50 - 120 = 462 and y =
    // 440 - 80 - 96 = 264. Image4 sits 20 pixels higher, at y = 244, and Label1 sits at (467,
    // 340).
    for (QLabel* image : {Image1, Image2, Image3})
        image->move(W - 50 - image->width(), H - 80 - image->height());
    Image4->move(W - 50 - Image4->width(), H - 100 - Image4->height());
    Label1->move(W - 165, H - 100);
    // The list keeps its height and follows the width: 620 pixels for a 632-pixel window.
    ListView1->resize(W - 12, ListView1->height());
    StatusBar1->update();
}

// Each key press repaints the whole status bar.
void TForm1::FormKeyDown() {
    StatusBar1->update();
}

// With scaled contents the picture fills the control. Without them it shows at its drawn size,
// centred.
void TForm1::SetStretched(QLabel* image, bool stretched) {
    image->setScaledContents(stretched);
}

// Moving over the empty client area puts every picture back to its resting state. The handlers
// below flip one picture each: a large one stops stretching and a small one starts, so in both
// cases the picture under the mouse looks larger.
void TForm1::FormMouseMove() {
    SetStretched(Image1, true);
    SetStretched(Image2, false);
    SetStretched(Image3, false);
    SetStretched(Image4, true);
}
void TForm1::Image1MouseMove() {
    SetStretched(Image1, false);
}
void TForm1::Image2MouseMove() {
    SetStretched(Image2, true);
}
void TForm1::Image3MouseMove() {
    SetStretched(Image3, true);
}
void TForm1::Image4MouseMove() {
    SetStretched(Image4, false);
}

// Panel 1 shows the indicator only while commIndicator_ is set, and panel 4 shows the file only
// while dataFileShown_ is set. Otherwise the owner-drawn panel stays blank. The text starts 25
// pixels in, after the picture, and panel 4 shows only the file name from the path.
void TForm1::StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect) {
    // `rect` is the panel's inside; the pictures sit at its top-left corner.
    if (panel == 1 && commIndicator_) {
        painter.drawPixmap(rect.left() + 1, rect.top(), ImageList2[0]);
        painter.setPen(Qt::black);
        painter.drawText(QRect(rect.left() + 25, rect.top() + 1, rect.width() - 25, rect.height() - 1),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(GetText(141)));
    } else if (panel == 4 && dataFileShown_) {
        painter.drawPixmap(rect.left() + 4, rect.top(), ImageList2[1]);
        painter.setPen(QColor(0x00, 0x00, 0xFF));
        QString name = QString::fromStdString(std::filesystem::path(statusFilePath_).filename().string());
        painter.drawText(QRect(rect.left() + 25, rect.top() + 1, rect.width() - 25, rect.height() - 1),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    }
}

// Repaints only panel 1's rectangle, because the indicator does not change any panel's width.
void TForm1::SetCommIndicator(bool on) {
    commIndicator_ = on;
    StatusBar1->update(StatusBar1->PanelRect(1));
}

// Stores the path for drawing and repaints only panel 4. The panel's width follows its minimum and
// not the file name.
void TForm1::SetDataFileShown(bool shown, const std::string& path) {
    dataFileShown_ = shown;
    statusFilePath_ = path;
    StatusBar1->update(StatusBar1->PanelRect(4));
}

// The service mode colours the client area and the list's background with the tooltip colour, and
// normal mode uses the button colour. Seven service items follow the mode. Servisnifce does not,
// because ServisnifceClick handles it, and the three windows' controls follow too.
void TForm1::SetServiceMode(bool on) {
    QColor colour = palette().color(on ? QPalette::ToolTipBase : QPalette::Button);
    QPalette windowColours = client_->palette();
    windowColours.setColor(QPalette::Window, colour);
    client_->setPalette(windowColours);
    // The list takes the window's colour after it.
    QPalette listColours = ListView1->palette();
    listColours.setColor(QPalette::Base, colour);
    ListView1->setPalette(listColours);
    for (QAction* a : {Pepnutkanlu1, Korekce1, Vrobnslo1, FunkcepodporovanHW1, KonstantahladinUI1,
                       TestkomunikaceRCLoop1, Vyslatpaketproresetnouze1})
        a->setVisible(on);
    SetRepairServiceControls(on);
    SetHardwareServiceControls(on);
    SetFirmwareServiceControls(on);
}

// The language window opens without blocking, unlike the modal windows of the other commands.
void TForm1::JazykClick() {
    if (Form_jazyk)
        Form_jazyk->Show();
}

// The item is visible only while checked, so once the service mode is off only Ctrl+Shift+F1 can
// turn it on again.
void TForm1::ServisnifceClick() {
    Servisnifce->setChecked(!Servisnifce->isChecked());
    Servisnifce->setVisible(Servisnifce->isChecked());
    SetServiceMode(Servisnifce->isChecked());
}

void TForm1::Konec1Click() {
    // Exit goes through the closing sequence like the window's close box, so
    // that a modem call is hung up.
    close();
}

// Only a show made by the program is reported. A restore by the window system is not.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system (a restored window).
    if (!event->spontaneous())
        NotifyShown(this);
}

// Reports only a change that makes this window the active one, not one that takes activation away
// from it.
void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The user came back to the main window from another of the program's
    // windows.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NotifyWindowSystemActivation(this);
}

// FormCloseQuery and FormClose run in this order, and the close is always accepted. Because
// StartProgram turns off quitting on the last window, exit(0) is what ends the event loop, and
// RunProgram returns 0.
void TForm1::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    FormClose();
    // Closing the main window ends the program, whatever other windows show.
    event->accept();
    QCoreApplication::exit(0);
}

// Each key refreshes the status bar first, and then the main window handles the key as usual.
void TForm1::keyPressEvent(QKeyEvent* event) {
    FormKeyDown();
    QMainWindow::keyPressEvent(event);
}

// Each case acts only when the event comes from the object it names. Every case but a handled
// context menu passes the event on to the base class, so the widgets still get it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Expose:
        // The main window is on the screen: the waiting command-line file
        // opens once the window has painted itself (during this expose).
        if (watched == windowHandle() && commandLineFileWaits_ && windowHandle()->isExposed())
            QTimer::singleShot(0, this, &TForm1::OpenWaitingCommandLineFile);
        break;
    case QEvent::Resize:
        if (watched == client_)
            FormResize();
        break;
    case QEvent::MouseMove:
        if (watched == client_)
            FormMouseMove();
        else if (watched == Image1)
            Image1MouseMove();
        else if (watched == Image2)
            Image2MouseMove();
        else if (watched == Image3)
            Image3MouseMove();
        else if (watched == Image4)
            Image4MouseMove();
        break;
    case QEvent::MouseButtonRelease:
        // The pictures lead to the device information, the no-device picture
        // and its label to the link window, as the menu items do.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (watched == Image1 || watched == Image2 || watched == Image3)
            Informaceopstroji1->trigger();
        else if (watched == Image4 || watched == Label1)
            Komunikace1->trigger();
        break;
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (watched == client_)
            PopupMenu1->popup(menuEvent->globalPos());
        else if (watched == Image1 || watched == Image2 || watched == Image3)
            PopupMenu2->popup(menuEvent->globalPos());
        else
            break;
        // The event is consumed once a pop-up opens. A context event on Image4 or Label1 opens
        // nothing and goes on to the base class.
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vrx
