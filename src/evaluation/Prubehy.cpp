/*
 * A time-course graph window. It loads the record arrays of the loaded data file into the shared
 * TimeCourse() state and asks which quantities to show. It then draws the chosen view into an
 * image that a canvas widget shows and later packs to save memory. A button strip and a readout
 * box sit over the picture, and both can be dragged. Mouse drags on the plot zoom into a band,
 * Ctrl marks two cursors, and moving the pointer fills the readout. Widgets are reached only after
 * EnsureContents, and GraphShown decides whether RedrawTimeCourse draws anything at all.
 */
#include "evaluation/Prubehy.h"

#include "datafile/LoadedDataFile.h"
#include "evaluation/Rozsahy.h"
#include "evaluation/TimeCourseGeometry.h"
#include "evaluation/TimeCoursePainter.h"
#include "evaluation/Veliciny.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/SystemNumberLocale.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace vrx {

// The single window instance. ShowTimeCourse beeps instead of showing anything while it is null.
TForm_prubehy* Form_prubehy = nullptr;

namespace {

// The picture's top edge in window pixels. It equals the fixed height of the button strip, so the
// plot starts right under the strip.
constexpr int ImageTop = 23;
// The button strip's background as an RGB value, turned into a colour by ColourOf.
constexpr int PanelColour = 0xF4F4F4;

// Record times in the user's short date and long time forms.
void InstallLocaleTimeTexts() {
    // A value that is no date has no text.
    SetTimeTextStyle({[](double t) { return S(SystemShortDate(DateOfDays(t))); },
                      [](double t) {
                          const QDate date = DateOfDays(t);
                          return date.isValid() ? S(SystemLongTime(TimeOfDays(t))) : std::string();
                      }});
}

} // namespace

// The canvas that shows the drawn time course and passes its mouse presses, moves and releases on
// to the form as signals.
GraphCanvas::GraphCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("Image1");
    setCursor(Qt::CrossCursor);
    // Without mouse tracking, moves would arrive only while a button is held, and the readout and
    // cross-hair could not follow a free pointer.
    setMouseTracking(true);
}

// The whole repaint area is filled white first, so any part outside the picture stays white.
void GraphCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    // A fresh drawing that Pack has not yet taken is drawn whole and as it is.
    if (!fresh_.isNull()) {
        p.drawImage(0, 0, fresh_);
        return;
    }
    // The packed picture is unpacked a band of rows at a time: the whole
    // window's part at once would take as much memory again as the window's
    // own drawing buffer. A band stays below the size the allocator maps
    // apart, so each reuses the memory of the one before.
    constexpr int BandBytes = 64 * 1024;
    // The repaint area is cut to the packed picture's size, so no band asks Unpack for rows or
    // columns that the picture does not have.
    const QRect area = event->rect() & QRect(QPoint(0, 0), packed_.size());
    // For example, an area 1000 pixels wide takes 4000 bytes a row, so 65536 / 4000 gives bands of
    // 16 rows. An area wider than 16384 pixels still gets one row a band.
    const int bandRows = std::max(1, BandBytes / std::max(1, area.width() * 4));
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        // The last band is shortened: for area rows 0 to 99 with 16-row bands, it starts at row 96
        // and takes min(16, 100 - 96) = 4 rows.
        const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
        p.drawImage(band.topLeft(), packed_.Unpack(band));
    }
}

// Keeps the new drawing unpacked so it shows at once, drops the old packed picture and queues one
// Pack on the event loop. packDue_ keeps several calls in a single pass from queuing more than one
// Pack.
void GraphCanvas::SetPicture(QImage drawn) {
    fresh_ = std::move(drawn);
    packed_ = PackedPicture();
    update();
    if (!packDue_) {
        packDue_ = true;
        QTimer::singleShot(0, this, [this] { Pack(); });
    }
}

// A picture that is already packed replaces any fresh one, and no Pack is queued. A Pack still
// pending finds fresh_ empty and does nothing.
void GraphCanvas::SetPicture(PackedPicture packed) {
    fresh_ = QImage();
    packed_ = std::move(packed);
    update();
}

// Runs once control is back in the event loop. The flag is cleared first so the next SetPicture
// queues a new Pack, and the full image is released once it is packed.
void GraphCanvas::Pack() {
    packDue_ = false;
    if (fresh_.isNull())
        return;
    packed_ = PackedPicture(fresh_);
    fresh_ = QImage();
}

// The whole picture at full size, for saving, copying and printing. A packed picture is unpacked
// in one piece here.
QImage GraphCanvas::Picture() const {
    return fresh_.isNull() ? packed_.Unpack() : fresh_;
}

// Positions go out as whole pixels in canvas coordinates.
void GraphCanvas::mousePressEvent(QMouseEvent* e) {
    emit pressed(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void GraphCanvas::mouseMoveEvent(QMouseEvent* e) {
    emit moved(e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void GraphCanvas::mouseReleaseEvent(QMouseEvent* e) {
    emit released(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

// The window gets a white background. FormCreate runs here, before any widget of the contents
// exists.
TForm_prubehy::TForm_prubehy(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_prubehy");
    setWindowTitle(QString::fromUtf8("Časový průběh"));
    resize(792, 533);
    // The smallest window still leaves a plot of some width with seven
    // value axes, the legend strip and the status legends (outer 430 x 300).
    setMinimumSize(422, 273);
    setSizeGripEnabled(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    FormCreate();
}

// The picture, the button strip and the read-out box, made when the window
// is first shown or used.
void TForm_prubehy::BuildContents() {
    // The canvas's mouse signals drive the zoom band, the cursors and the readout.
    Image1 = new GraphCanvas(this);
    connect(Image1, &GraphCanvas::pressed, this, &TForm_prubehy::Image1MouseDown);
    connect(Image1, &GraphCanvas::moved, this, &TForm_prubehy::Image1MouseMove);
    connect(Image1, &GraphCanvas::released, this, &TForm_prubehy::Image1MouseUp);

    // An hourglass that RedrawTimeCourse shows while it draws.
    Image2 = MakeLabel(this, "Image2", QString::fromUtf8("⌛"), 0, 0, 17, 17);
    Image2->hide();

    // Shape1 and Shape2 mark the zoom band or the two halves of the cross-hair. They pass mouse
    // events through, so the canvas under them keeps getting presses and moves.
    for (QFrame** shape : {&Shape1, &Shape2}) {
        *shape = new QFrame(this);
        (*shape)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*shape)->hide();
    }
    Shape1->setObjectName("Shape1");
    Shape2->setObjectName("Shape2");

    // The button strip, dragged by the user through eventFilter.
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    pp.setColor(QPalette::Window, ColourOf(PanelColour));
    Panel1->setPalette(pp);
    Panel1->setCursor(Qt::SizeAllCursor);
    Panel1->installEventFilter(this);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(1);
    // AddButton fills only the numbers in the table below, and 17 is set separately further on.
    // Any other slot stays null.
    std::fill(std::begin(SpeedButton), std::end(SpeedButton), nullptr);
    struct ButtonDef {
        int number;
        const char* glyph;
        bool toggle, down;
    };
    // Strip order, not numeric order. toggle makes a checkable button and down gives its starting
    // state: grid, frame, legend, automatic range and status marks start on, while the readout and
    // both cursors start off.
    const ButtonDef buttons[] = {
        {7, "↓", false, false},  {8, "▤", false, false},  {2, "❐", false, false},  {3, "↻", false, false},
        {4, "↔", false, false},  {9, "↶", false, false},  {10, "↷", false, false}, {5, "◀", false, false},
        {6, "▶", false, false},  {21, "−", false, false}, {15, "A", true, true},   {1, "Σ", false, false},
        {11, "↕", false, false}, {12, "#", true, true},   {13, "□", true, true},   {14, "≡", true, true},
        {20, "!", true, true},   {16, "i", true, false},  {18, "1", true, false},  {19, "2", true, false}};
    for (const ButtonDef& b : buttons)
        row->addWidget(AddButton(b.number, QString::fromUtf8(b.glyph), b.toggle, b.down));
    Panel1->adjustSize();
    // The width comes from the layout's hint, and the height is fixed at ImageTop.
    Panel1->setFixedSize(Panel1->sizeHint().width(), 23);

    // The readout box, which eventFilter lets the user drag like the strip.
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Hodnoty"), 2, 300, 170, 185);
    GroupBox1->setCursor(Qt::SizeAllCursor);
    GroupBox1->setAutoFillBackground(true); // over the picture, not see-through
    GroupBox1->installEventFilter(this);
    // Labels[9] holds the time line at the top. Labels[0] to Labels[8] each hold one curve slot's
    // value, 16 pixels apart starting at y = 36.
    Labels[9] = MakeLabel(GroupBox1, "Label10", "", 8, 18, 154, 16);
    for (int i = 0; i < 9; ++i)
        Labels[i] =
            MakeLabel(GroupBox1, ("Label" + std::to_string(i + 1)).c_str(), "", 8, 36 + 16 * i, 154, 16);
    // The box's close cross also unchecks button 16, so the strip button matches the now hidden
    // box.
    SpeedButton[17] = new QToolButton(GroupBox1);
    SpeedButton[17]->setObjectName("SpeedButton17");
    SpeedButton[17]->setText(QString::fromUtf8("×"));
    SpeedButton[17]->setGeometry(150, 2, 16, 16);
    SpeedButton[17]->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton[17], &QToolButton::clicked, this, [this] {
        GroupBox1->hide();
        SpeedButton[16]->setChecked(false);
    });

    // Each resize restarts this zero-interval single-shot timer. It fires once the burst of resize
    // events is over, and it redraws only while a graph is shown.
    resizeTimer_ = new QTimer(this);
    resizeTimer_->setSingleShot(true);
    resizeTimer_->setInterval(0);
    connect(resizeTimer_, &QTimer::timeout, this, [this] {
        if (TimeCourse().GraphShown)
            RedrawTimeCourse();
    });

    connect(SpeedButton[7], &QToolButton::clicked, this, &TForm_prubehy::SpeedButton7Click);
    connect(SpeedButton[8], &QToolButton::clicked, this, &TForm_prubehy::SpeedButton8Click);
    connect(SpeedButton[2], &QToolButton::clicked, this, &TForm_prubehy::SpeedButton2Click);
    // Button 3 redraws the current view and stays disabled while the redraw runs.
    connect(SpeedButton[3], &QToolButton::clicked, this, [this] {
        SpeedButton[3]->setEnabled(false);
        RedrawTimeCourse();
        SpeedButton[3]->setEnabled(true);
    });
    connect(SpeedButton[4], &QToolButton::clicked, this, &TForm_prubehy::WholeFile);
    connect(SpeedButton[9], &QToolButton::clicked, this, &TForm_prubehy::ZoomBack);
    connect(SpeedButton[10], &QToolButton::clicked, this, &TForm_prubehy::ZoomForward);
    // Scroll steps of 0.05. The wheel uses the same step and the arrow keys use 0.02.
    connect(SpeedButton[5], &QToolButton::clicked, this, [this] { ScrollViewBack(0.05f); });
    connect(SpeedButton[6], &QToolButton::clicked, this, [this] { ScrollViewForward(0.05f); });
    connect(SpeedButton[21], &QToolButton::clicked, this, &TForm_prubehy::ZoomOut);
    connect(SpeedButton[1], &QToolButton::clicked, this, &TForm_prubehy::SpeedButton1Click);
    connect(SpeedButton[11], &QToolButton::clicked, this, &TForm_prubehy::SpeedButton11Click);
    // The option buttons only trigger a redraw. Options() reads their check states as that redraw
    // builds its input.
    for (int n : {12, 13, 14, 15, 20})
        connect(SpeedButton[n], &QToolButton::clicked, this, &TForm_prubehy::RedrawTimeCourse);
    connect(SpeedButton[16], &QToolButton::toggled, this, [this](bool on) { GroupBox1->setVisible(on); });
    connect(SpeedButton[18], &QToolButton::clicked, this, [this] { CursorButtonClick(1); });
    connect(SpeedButton[19], &QToolButton::clicked, this, [this] { CursorButtonClick(2); });

    GroupBox1->hide();
    Image1->move(0, ImageTop);
    Panel1->move(width() / 2 - Panel1->width() / 2, 0);
}

QToolButton* TForm_prubehy::AddButton(int number, const QString& glyph, bool toggle, bool down) {
    auto* b = new QToolButton(Panel1);
    b->setObjectName(QString("SpeedButton%1").arg(number));
    b->setText(glyph);
    b->setFixedSize(22, 21);
    b->setCheckable(toggle);
    b->setChecked(down);
    b->setAutoRaise(!toggle);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    SpeedButton[number] = b;
    return b;
}

// Runs from the constructor: no graph is shown, no quantity is assigned to any slot, and record
// times get the locale's texts.
void TForm_prubehy::FormCreate() {
    CentreOnScreen();
    TimeCourse().GraphShown = 0;
    TimeCourse().curveSlots.ShownQuantity.fill(nullptr);
    InstallLocaleTimeTexts();
}

// Reads the current toggle states for one redraw. EnsureContents builds the buttons first if they
// do not exist yet.
GraphOptions TForm_prubehy::Options() const {
    EnsureContents();
    GraphOptions o;
    o.grid = SpeedButton[12]->isChecked();
    o.frame = SpeedButton[13]->isChecked();
    o.legend = SpeedButton[14]->isChecked();
    o.autoRange = SpeedButton[15]->isChecked();
    o.statusMarks = SpeedButton[20]->isChecked();
    o.cursor1Shown = SpeedButton[18]->isChecked();
    o.cursor2Shown = SpeedButton[19]->isChecked();
    return o;
}

int TForm_prubehy::ShowChild(TFormBase* child) {
    // A dialog of this window closing brings it to the front again; that
    // must not run the activation, which would ask for the quantities anew.
    childOpen_ = true;
    const int result = child->ShowModal();
    childOpen_ = false;
    return result;
}

// Asks for the quantities in a modal dialog. The callers read the outcome afterwards from
// curveSlots, and without a Form_veliciny nothing is asked.
void TForm_prubehy::ChooseQuantities() {
    if (Form_veliciny)
        ShowChild(Form_veliciny);
}

void TForm_prubehy::FormActivate() {
    // Each activation resets the view and asks for the quantities again, except while one of this
    // window's own dialogs is open.
    EnsureContents();
    if (childOpen_)
        return;
    TimeCourseState& st = TimeCourse();
    setWindowTitle(T(1200));
    GroupBox1->setTitle(T(1201));
    // Pairs of strip button number and the id of its tooltip text.
    const std::pair<int, int> hints[] = {{7, 1208},  {8, 1209},  {2, 1203},  {3, 1204},  {4, 1205},
                                         {9, 1210},  {10, 1211}, {5, 1206},  {6, 1207},  {21, 1233},
                                         {15, 1216}, {1, 1202},  {11, 1212}, {12, 1213}, {13, 1214},
                                         {14, 1215}, {20, 1220}, {16, 1217}, {18, 1218}, {19, 1219}};
    for (auto [button, id] : hints)
        SpeedButton[button]->setToolTip(T(id));
    Panel1->setToolTip(T(1246));
    // The ten readout captions are the texts 1221 to 1230.
    for (int k = 0; k < 10; ++k)
        st.TimeCourseLabels[static_cast<size_t>(k)] = GetText(1221 + k);

    Shape1->hide();
    Shape2->hide();
    Image2->hide();
    // The zoom history is cleared and automatic ranges are turned back on before the new file is
    // loaded.
    st.ZoomDepth = 0;
    st.ZoomTop = 0;
    SpeedButton[15]->setChecked(true);
    // The view stays empty until quantities have been chosen.
    st.file = RecordArraysOf(LoadedData());
    st.EmptyView();
    ClearTimeCoursePicture();
    ClearReadout();
    // The file offers no time course: no slot keeps a quantity and the blank picture stays.
    if (!TimeCourseOffered(LoadedData())) {
        st.curveSlots.ShownQuantity.fill(nullptr);
        st.GraphShown = 0;
        return;
    }
    ChooseQuantities();
    st.WholeFileView();
    ShowReadoutLabels();
    // The user chose no quantity: the picture is left blank and no graph is marked as shown.
    if (st.curveSlots.UsedSlots() == 0) {
        ClearTimeCoursePicture();
        st.GraphShown = 0;
        return;
    }
    st.GraphShown = 1;
    BandActive = PanelDragging = ReadoutDragging = 0;
    GroupBox1->setVisible(SpeedButton[16]->isChecked());
    // The readout box sits near the bottom left. For example, with an outer height of 533 and a
    // box 185 high, y = 533 - 185 - 34 = 314.
    GroupBox1->move(2, FormOuterSize(this).height() - GroupBox1->height() - 34);
    SpeedButton[18]->setChecked(false);
    SpeedButton[19]->setChecked(false);
    // Both cursors start unplaced at -1. Until Ctrl+click places them, their buttons beep and
    // uncheck.
    st.CursorOne = st.CursorTwo = -1;
    Image1->move(0, ImageTop);
    RedrawTimeCourse();
}

// Drops the shown quantities and empties the view, and puts automatic ranges back on for the next
// opening.
void TForm_prubehy::FormClose() {
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    st.GraphShown = 0;
    SpeedButton[15]->setChecked(true);
    st.curveSlots.ShownQuantity.fill(nullptr);
    st.EmptyView();
}

// Only hides the program itself makes (close box, Esc, program code) run FormClose. Spontaneous
// hides from the window system keep the graph's state.
void TForm_prubehy::hideEvent(QHideEvent* event) {
    TFormBase::hideEvent(event);
    // Closed by its close box, Esc or the program: the graph lets go of the
    // loaded arrays.
    if (!event->spontaneous())
        FormClose();
}

// Keeps the strip centred and the picture under it, and leaves the redraw to the timer.
void TForm_prubehy::FormResize() {
    EnsureContents();
    Panel1->move(width() / 2 - Panel1->width() / 2, 0);
    // Resizes come in bursts while the user drags the frame: one redraw
    // follows once they have settled.
    resizeTimer_->start();
    Image1->move(0, ImageTop);
}

void TForm_prubehy::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    if (Panel1) // the contents are built before the window is first shown
        FormResize();
}

// The canvas is the outer size less 10 by 60 pixels and at least 1 by 1. For example, an outer 800
// by 560 gives a canvas of 790 by 500.
void TForm_prubehy::ClearTimeCoursePicture() {
    EnsureContents();
    const QSize outer = FormOuterSize(this);
    Image1->setGeometry(0, ImageTop, std::max(1, outer.width() - 10), std::max(1, outer.height() - 60));
    // A blank picture, packed at once: the redraw that follows draws its
    // own canvas while this one is kept.
    Image1->SetPicture(PackedPicture::Filled(Image1->size(), QColor(Qt::white).rgb()));
    // The hourglass sits 80 pixels from the right edge and 100 from the bottom.
    Image2->move(outer.width() - 80, outer.height() - 100);
    Image1->update();
}

// Builds the picture from the state, the options and the canvas size, paints it and hands it to
// the canvas. A redraw asked for while one is running is dropped, not queued.
void TForm_prubehy::RedrawTimeCourse() {
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    if (!st.GraphShown || redrawing_)
        return;
    redrawing_ = true;
    Image2->show();
    ClearTimeCoursePicture();
    TimeCourseInput in = DrawingInput(st, Options(), Image1->width(), Image1->height(),
                                      {GetText(1243), GetText(1244), GetText(1245)});
    in.textWidth = GraphTextWidth; // labels of the time axis are kept apart in the painted font
    const TimeCoursePicture pic = BuildTimeCoursePicture(in, st.AxisMin, st.AxisMax);
    // An automatic range was used, so the one-time request set by SpeedButton1Click is spent after
    // this one picture.
    if (pic.autoscaled)
        st.AutoRangeOnce = 0;
    st.AxisUnit = pic.AxisUnit;
    // The plot's edges are kept so the mouse handlers can map columns to records and clamp bands
    // and cross-hairs to the plot.
    plot_ = {pic.PlotLeft, pic.PlotTop, pic.PlotRight, pic.PlotBottom};
    QImage canvas;
    PrepareGraphImage(canvas, Image1->width(), Image1->height());
    PaintTimeCourse(canvas, pic);
    // The image is handed over unpacked and packed later by GraphCanvas::Pack.
    Image1->SetPicture(std::move(canvas));
    Image2->hide();
    redrawing_ = false;
}

void TForm_prubehy::ClearReadout() {
    EnsureContents();
    for (QLabel* l : Labels)
        l->clear();
}

// A value line shows only for a slot that has a quantity, and the time line shows once any slot is
// used.
void TForm_prubehy::ShowReadoutLabels() {
    EnsureContents();
    const CurveSlots& shown = TimeCourse().curveSlots;
    for (int i = 0; i < 9; ++i)
        Labels[i]->setVisible(shown.ShownQuantity[static_cast<size_t>(i)] != nullptr);
    Labels[9]->setVisible(shown.UsedSlots() > 0);
}

void TForm_prubehy::ScrollViewBack(float fraction) {
    EnsureContents();
    // A step that beeps still redraws. ZoomBack and ZoomForward below redraw only when no beep
    // came.
    if (vrx::ScrollViewBack(TimeCourse(), fraction) == StepResult::Beeped)
        Beep();
    RedrawTimeCourse();
}

void TForm_prubehy::ScrollViewForward(float fraction) {
    EnsureContents();
    if (vrx::ScrollViewForward(TimeCourse(), fraction) == StepResult::Beeped)
        Beep();
    RedrawTimeCourse();
}

void TForm_prubehy::ZoomBack() {
    EnsureContents();
    if (vrx::ZoomBack(TimeCourse()) == StepResult::Beeped)
        Beep();
    else
        RedrawTimeCourse();
}

void TForm_prubehy::ZoomForward() {
    EnsureContents();
    if (vrx::ZoomForward(TimeCourse()) == StepResult::Beeped)
        Beep();
    else
        RedrawTimeCourse();
}

void TForm_prubehy::ZoomOut() {
    EnsureContents();
    if (vrx::ZoomOut(TimeCourse()) == StepResult::Beeped)
        Beep();
    RedrawTimeCourse();
}

// Clears the zoom history and shows the whole file.
void TForm_prubehy::WholeFile() {
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    st.ZoomTop = 0;
    st.ZoomDepth = 0;
    st.WholeFileView();
    RedrawTimeCourse();
}

// Chooses the quantities again while keeping the view's start and length. It asks for one
// automatic range and clears the zoom history.
void TForm_prubehy::SpeedButton1Click() {
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    if (!TimeCourseOffered(LoadedData()))
        return;
    ChooseQuantities();
    ShowReadoutLabels();
    if (st.curveSlots.UsedSlots() == 0) {
        ClearTimeCoursePicture();
        st.GraphShown = 0;
        return;
    }
    st.SetView(st.First(), st.ViewLength);
    st.GraphShown = 1;
    st.AutoRangeOnce = 1;
    st.ZoomDepth = 0;
    st.ZoomTop = 0;
    RedrawTimeCourse();
}

// Lets the user type fixed axis ranges. Automatic ranging is switched off first.
void TForm_prubehy::SpeedButton11Click() {
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    st.AutoRangeOnce = 0;
    SpeedButton[15]->setChecked(false);
    if (!Form_rozsahy)
        return;
    // One dialog row for each distinct axis unit among the used slots.
    const int n = CountAxisUnits(st.curveSlots.SlotUnit);
    // Each range is shown and typed in the unit its axis is labelled in
    // ("[kW]" for an axis in kilowatts), not in the stored base unit.
    std::vector<AxisRangeRow> rows;
    std::vector<float> multipliers;
    for (int k = 0; k < n; ++k) {
        const size_t uk = static_cast<size_t>(k);
        // For example, with a multiplier of 1000, a stored maximum of 2500 is shown as 2.5, and a
        // typed 3 is stored back as 3000.
        const ValueAxisScale scale = ComputeValueAxis(st.AxisMin[uk], st.AxisMax[uk], 0);
        multipliers.push_back(scale.multiplier);
        rows.push_back({" " + AxisUnitLabel(st.AxisUnit[uk], scale.prefix),
                        FormatValue(st.AxisMin[uk] / scale.multiplier),
                        FormatValue(st.AxisMax[uk] / scale.multiplier)});
    }
    Form_rozsahy->SetRanges(rows);
    if (ShowChild(Form_rozsahy) != QDialog::Accepted)
        SpeedButton[15]->setChecked(true); // cancelled: automatic ranges again
    const RangeCells cells = Form_rozsahy->RangeTexts();
    // Only as many rows as both the axes and the returned cells have are applied.
    for (int k = 0; k < n && k < static_cast<int>(cells.size()); ++k) {
        const auto lo = ParseRangeValue(cells[static_cast<size_t>(k)][0]);
        const auto hi = ParseRangeValue(cells[static_cast<size_t>(k)][1]);
        if (!lo || !hi) {
            // The axes from this row on keep their ranges; nothing is redrawn.
            ShowConversionError(!lo ? cells[static_cast<size_t>(k)][0] : cells[static_cast<size_t>(k)][1]);
            return;
        }
        const double multiplier = multipliers[static_cast<size_t>(k)];
        // Typed values are multiplied back into the stored base unit.
        st.AxisMin[static_cast<size_t>(k)] = static_cast<float>(*lo * multiplier);
        st.AxisMax[static_cast<size_t>(k)] = static_cast<float>(*hi * multiplier);
    }
    RedrawTimeCourse();
}

// A cursor that Ctrl+click has not yet placed cannot be shown: its button unchecks and the program
// beeps. Otherwise the redraw shows or hides the cursor according to the new check state.
void TForm_prubehy::CursorButtonClick(int cursor) {
    EnsureContents();
    const TimeCourseState& st = TimeCourse();
    QToolButton* b = SpeedButton[cursor == 1 ? 18 : 19];
    const int32_t placed = cursor == 1 ? st.CursorOne : st.CursorTwo;
    if (placed < 0) {
        b->setChecked(false);
        Beep();
        return;
    }
    RedrawTimeCourse();
}

void TForm_prubehy::SpeedButton7Click() {
    EnsureContents();
    // Saves the picture as JPEG or BMP, with "jpg" added when the name has no suffix.
    QFileDialog dialog(this, T(1208));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFileFilter(GetText(2003) + "|*.jpg|" + GetText(2004) + "|*.bmp"));
    dialog.setDefaultSuffix("jpg");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string path = S(dialog.selectedFiles().front());
    if (!path.empty())
        SavePictureTo(path);
}

// Returns true only when the file was written. An unknown extension gives the warning 1248, and a
// failed write shows text 1247 followed by the error text.
bool TForm_prubehy::SavePictureTo(const std::string& path) {
    EnsureContents();
    std::string error;
    switch (SaveGraphPicture(Image1->Picture(), path, &error)) {
    case PictureSave::Written:
        return true;
    case PictureSave::UnknownExtension:
        ShowMessage(1231, 1248, MsgIcon::Warning);
        return false;
    case PictureSave::Failed:
        ShowMessageText(1231, GetText(1247) + "\n" + error, MsgIcon::Error);
        return false;
    }
    return false;
}

void TForm_prubehy::SpeedButton2Click() {
    EnsureContents();
    // Copies the whole picture at full size, unpacked if needed.
    QApplication::clipboard()->setImage(Image1->Picture());
}

void TForm_prubehy::SpeedButton8Click() {
    EnsureContents();
    // Prints only after a printer has been chosen.
    if (PrintService::Instance().ChoosePrinter(this))
        PrintBitmap(100, Image1->Picture());
}

void TForm_prubehy::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls only in the active window. Otherwise the event passes on.
    if (!isActiveWindow()) {
        event->ignore();
        return;
    }
    if (event->angleDelta().y() > 0)
        ScrollViewForward(0.05f);
    else
        ScrollViewBack(0.05f);
    event->accept();
}

void TForm_prubehy::keyPressEvent(QKeyEvent* event) {
    // The arrow keys scroll in finer steps than the wheel. Other keys go to the base class.
    if (event->key() == Qt::Key_Left)
        ScrollViewBack(0.02f);
    else if (event->key() == Qt::Key_Right)
        ScrollViewForward(0.02f);
    else
        TFormBase::keyPressEvent(event);
}

// ---- Mouse work.

void TForm_prubehy::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    // Alt with the right button only changes the cursor. Nothing below acts unless the left button
    // is pressed right of the plot's left edge while a graph is shown.
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    if (button == Qt::RightButton && (mods & Qt::AltModifier))
        Image1->setCursor(Qt::SizeHorCursor);
    if (button != Qt::LeftButton || x < plot_.PlotLeft || !st.GraphShown)
        return;
    if (mods & Qt::ControlModifier) {
        // Ctrl+click places a cursor at the record under the pointer. PlaceCursor returns which
        // cursor (1 or 2) it placed, based on whether cursor 1's button is checked, and that
        // cursor's button is turned on.
        const int placed = PlaceCursor(st, RecordAtColumn(st, plot_, x), SpeedButton[18]->isChecked());
        SpeedButton[placed == 1 ? 18 : 19]->setChecked(true);
        RedrawTimeCourse();
        return;
    }
    Shape1->setStyleSheet("border: 1px dotted black; background: transparent;");
    // The band starts as an empty rectangle at the press point. Shape1 lives in window
    // coordinates, so the canvas offset is added.
    Shape1->setGeometry(Image1->x() + x, Image1->y() + y, 0, 0);
    Shape1->show();
    BandStartX = x;
    BandStartY = y;
    BandActive = 1;
}

// Draws a vertical cross-hair with a 10-pixel gap around the pointer. For example, with the plot
// from 20 to 400 and y = 100, Shape1 covers rows 20 to 94 and Shape2 covers rows 105 to 399.
void TForm_prubehy::PlaceShapes(int x, int y) {
    const int top = Image1->y();
    Shape1->setStyleSheet("background: black;");
    Shape2->setStyleSheet("background: black;");
    Shape1->setGeometry(x, top + plot_.PlotTop, 1, std::max(0, y - 5 - plot_.PlotTop));
    Shape2->setGeometry(x, top + y + 5, 1, std::max(0, plot_.PlotBottom - y - 5));
    Shape1->show();
    Shape2->show();
}

void TForm_prubehy::Image1MouseMove(Qt::KeyboardModifiers mods, int x, int y) {
    EnsureContents();
    const TimeCourseState& st = TimeCourse();
    const bool ctrl = mods & Qt::ControlModifier;
    // The edges themselves count as outside the plot.
    const bool inside =
        plot_.PlotLeft < x && x < plot_.PlotRight && plot_.PlotTop < y && y < plot_.PlotBottom;
    if (ctrl) {
        // Holding Ctrl drops a band being dragged and shows the cross-hair instead.
        BandActive = 0;
        if (inside) {
            PlaceShapes(x, y);
        } else {
            Shape1->hide();
            Shape2->hide();
        }
    } else if (!BandActive) {
        Shape1->hide();
        Shape2->hide();
    }
    if (BandActive) {
        Shape1->setStyleSheet("border: 1px dotted black; background: transparent;");
        Shape1->show();
    }
    if (!ctrl) {
        if (BandActive) {
            const int bx = Image1->x() + BandStartX, by = Image1->y() + BandStartY;
            // The band's far corner is clamped to the plot, so the band never reaches past the
            // plotted area.
            const int ex = std::clamp(x, plot_.PlotLeft, plot_.PlotRight);
            const int ey = std::clamp(y, plot_.PlotTop, plot_.PlotBottom);
            // A band dragged to the left or upwards is shown all the same.
            Shape1->setGeometry(
                QRect(QPoint(bx, by), QPoint(Image1->x() + ex, Image1->y() + ey)).normalized());
        }
        // Without Ctrl, leaving the plot clears the readout. With Ctrl, it is still filled for the
        // column under the pointer.
        if (!inside) {
            Image1->setCursor(Qt::ArrowCursor);
            ClearReadout();
            return;
        }
        Image1->setCursor(Qt::CrossCursor);
    }
    if (st.GraphShown && st.ViewLength > 0)
        FillReadout(RecordAtColumn(st, plot_, x));
}

// Fills one line per quantity in the view, each in its slot's colour. The time line is set only
// when ViewFirstTime is non-zero.
void TForm_prubehy::FillReadout(int32_t k) {
    const TimeCourseState& st = TimeCourse();
    const Readout r = ReadoutAt(st, k);
    for (int i = 0; i < 9; ++i) {
        if (!st.ViewQuantity[static_cast<size_t>(i)])
            continue;
        Labels[i]->setText(Q(r.lines[static_cast<size_t>(i)]));
        QPalette p = Labels[i]->palette();
        p.setColor(QPalette::WindowText, ColourOf(st.curveSlots.SlotColour[static_cast<size_t>(i)]));
        Labels[i]->setPalette(p);
    }
    if (st.ViewFirstTime)
        Labels[9]->setText(Q(r.time));
}

void TForm_prubehy::Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int) {
    EnsureContents();
    TimeCourseState& st = TimeCourse();
    // A right click that ends no band zooms back one step.
    if (button == Qt::RightButton && !BandActive) {
        ZoomBack();
        return;
    }
    // Any other non-left button cancels the band and both box drags, with a beep.
    if (button != Qt::LeftButton) {
        Shape1->hide();
        Beep();
        BandActive = PanelDragging = ReadoutDragging = 0;
        return;
    }
    // Reports the error 1232 on every left release while there is no axis unit or no graph, even
    // when no band was being dragged.
    if (CountAxisUnits(st.curveSlots.SlotUnit) == 0 || !st.GraphShown) {
        ShowMessage(1231, 1232, MsgIcon::Error);
        return;
    }
    // Only the band's horizontal extent matters. Its end column is clamped to the plot before the
    // span is worked out from start to end.
    x = std::clamp(x, plot_.PlotLeft, plot_.PlotRight);
    if (!BandActive)
        return;
    BandActive = 0;
    Shape1->hide();
    const ZoomSpan span = ZoomSpanOf(st, plot_, BandStartX, x);
    if (!span.accepted) {
        Beep();
        return;
    }
    ApplyZoomSpan(st, span);
    RedrawTimeCourse();
}

// Dragging for the strip and the readout box. dragOffset_ keeps the grabbed point under the
// pointer, and each box stays inside the window.
bool TForm_prubehy::eventFilter(QObject* watched, QEvent* event) {
    QWidget* w = watched == Panel1      ? static_cast<QWidget*>(Panel1)
                 : watched == GroupBox1 ? static_cast<QWidget*>(GroupBox1)
                                        : nullptr;
    if (!w)
        return TFormBase::eventFilter(watched, event);
    uint8_t& flag = w == Panel1 ? PanelDragging : ReadoutDragging;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            flag = 1;
            dragOffset_ = e->position().toPoint();
            return true;
        }
        // A right click on the strip puts it back in the top centre.
        if (e->button() == Qt::RightButton && w == Panel1) {
            Panel1->move(width() / 2 - Panel1->width() / 2, 0);
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (flag) {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint to = w->mapToParent(e->position().toPoint() - dragOffset_);
            // For example, in a window 792 pixels wide, a box 170 wide can be moved to any x from
            // 0 to 622.
            to.setX(std::clamp(to.x(), 0, std::max(0, width() - w->width())));
            to.setY(std::clamp(to.y(), 0, std::max(0, height() - w->height())));
            w->move(to);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // A release ends the drag, and the event then goes on to the base class.
        flag = 0;
        break;
    default:
        break;
    }
    return TFormBase::eventFilter(watched, event);
}

void ShowTimeCourse() {
    // Beeps instead of opening when there is no window or the loaded file offers no time course.
    if (!Form_prubehy || !TimeCourseOffered(LoadedData())) {
        Beep();
        return;
    }
    Form_prubehy->ShowModal();
}

} // namespace vrx
