/*
 * Builds and runs the ratio-constants window: twelve edit boxes in six rows, with the recording
 * constants in the left column and the meter constants in the right. FormActivate sets the
 * captions and fills the boxes from the monitor. BitBtn1 reads again. BitBtn2 checks all twelve
 * texts through CheckRatioTexts, then writes both sets with vrx::WriteRatioConstants and shows the
 * outcome. The methods that touch controls call EnsureContents first, so the controls exist
 * however the window is reached.
 */
#include "service/Prevod.h"

#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vrx {

// Starts null.
TForm_prevod* Form_prevod = nullptr;

TForm_prevod::TForm_prevod(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_prevod");
    setWindowTitle(QString::fromUtf8("Konstanty hladin U/I"));
    setFixedSize(392, 240);

    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_prevod::BuildContents() {
    // Initial titles, which FormActivate replaces with texts 1901, 1902 and 1911 .. 1914. The
    // sixth row starts with an empty title.
    const char* const titles[] = {
        "Konstanta Us:", "Konstanta Is:", "Konstanta Is:", "Konstanta Is:", "Konstanta Is:", ""};
    const int rowY[] = {36, 62, 88, 114, 140, 166};
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Label" + std::to_string(i + 1);
        Labels[static_cast<size_t>(i)] =
            MakeLabel(this, name.c_str(), QString::fromUtf8(titles[i]), 8, rowY[i] + 3, 120);
    }
    Labels[6] = MakeLabel(this, "Label7", QString::fromUtf8("Měření"), 136, 12, 120);
    Labels[7] = MakeLabel(this, "Label8", QString::fromUtf8("Měřidlo"), 264, 12, 120);
    // Boxes 0 .. 5 form the left (recording) column at x 136, and 6 .. 11 the right (meter) column
    // at x 264, in the same order as RatioTexts. Row 5 holds the sensor offset and starts at "0";
    // the others start at "1". For example, i = 11 is row 5 of the meter column.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Edit" + std::to_string(i + 1);
        const int within = i % 6;
        Edits[static_cast<size_t>(i)] =
            MakeEdit(this, name.c_str(), within == 5 ? "0" : "1", i < 6 ? 136 : 264, rowY[within], 120);
    }
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("&Načíst"), 8, 204, 120, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zadat"), 136, 204, 120, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Zavřít"), 264, 204, 120, 27);
    // Enter writes the constants.
    BitBtn2->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_prevod::FormCreate() {
    CentreOnScreen();
}

void TForm_prevod::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 1900},
                   {Labels[0], 1901},
                   {Labels[1], 1902},
                   {Labels[2], 1911},
                   {Labels[3], 1912},
                   {Labels[4], 1913},
                   {Labels[5], 1914},
                   {Labels[6], 1915},
                   {Labels[7], 1916},
                   {BitBtn1, 1903},
                   {BitBtn2, 1904},
                   {BitBtn3, 1905}});
    // The boxes are read again from the monitor on every activation.
    ReadRatioConstants();
}

RatioTexts TForm_prevod::Texts() const {
    EnsureContents();
    RatioTexts texts;
    // Box order, recording column then meter, is the order CheckRatioTexts expects.
    for (size_t i = 0; i < Edits.size(); ++i)
        texts[i] = S(Edits[i]->text());
    return texts;
}

void TForm_prevod::ReadRatioConstants() {
    EnsureContents();
    // Qualified so that it calls the free function, not this member of the same name.
    const RatioReadResult r = vrx::ReadRatioConstants();
    auto show = [this](size_t first, const RatioColumn& column) {
        for (size_t i = 0; i < column.size(); ++i)
            Edits[first + i]->setText(Q(RatioText(column[i])));
    };
    if (r.recordingRead)
        show(0, RatioColumnOf(r.recording));
    // The meter set is only asked after the recording set arrived, so when the recording read
    // fails both columns keep their texts.
    if (r.meterRead)
        show(6, RatioColumnOf(r.meter));
}

void TForm_prevod::WriteRatioConstants() {
    EnsureContents();
    RatioColumn recording{}, meter{};
    // Nothing is sent unless all twelve texts pass. The focus goes to the box CheckRatioTexts
    // reports as failing.
    const RatioCheck check = CheckRatioTexts(Texts(), recording, meter);
    if (!check.ok) {
        ShowMessage(1907, check.textId, MsgIcon::Error);
        Edits[static_cast<size_t>(check.badIndex)]->setFocus();
        return;
    }
    switch (vrx::WriteRatioConstants(recording, meter)) {
    case RatioWriteOutcome::Written:
        ShowMessage(1910, 1909, MsgIcon::Information);
        break;
    case RatioWriteOutcome::Refused:
        ShowMessage(1910, 1917, MsgIcon::Error);
        break;
    // Both cases left the meter set unchanged and share text 2804. A meter failure gets text 2805
    // because the recording set was already written.
    case RatioWriteOutcome::NoMonitor:
    case RatioWriteOutcome::RecordingWriteFailed:
        ShowMessage(1910, 2804, MsgIcon::Error);
        break;
    case RatioWriteOutcome::MeterWriteFailed:
        ShowMessage(1910, 2805, MsgIcon::Error);
        break;
    }
}

} // namespace vrx
