// The messages of a load (ShowLoadOutcome, DataFileLoader.h): shown by the
// one who asked for the load, after the loader has returned.
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileLoader.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"

namespace vrx {

namespace {

// The record with an impossible date: an error, or with a repair window the
// question whether to repair the file there.
void ShowImpossibleDate(const LoadOutcome& o) {
    std::string text = FillText(2493, {std::to_string(o.decode.badRecord + 1), std::to_string(o.recordCount),
                                       FileTitleOf(o.path), DescribeRecordStamp(o.decode.badStamp)});
    if (!Shell().RepairWindowAvailable()) {
        ShowMessageText(42, text, MsgIcon::Error);
        return;
    }
    text += "\n\n" + GetText(2494);
    if (ShowMessageText(42, text, MsgIcon::Error, BtnYes | BtnNo, 0) == MsgAnswer::Yes)
        Shell().OpenRepairWindow(o.path);
}

constexpr int TooLargeId = 2508;
constexpr int OutOfMemoryId = 2496;

} // namespace

void ShowDataFileTooLarge(const std::string& path) {
    ShowMessageText(42, FillText(TooLargeId, {FileTitleOf(path)}), MsgIcon::Error);
}

void ShowDataFileOutOfMemory(const std::string& path) {
    ShowMessageText(42, FillText(OutOfMemoryId, {FileTitleOf(path)}), MsgIcon::Error);
}

void ShowLoadOutcome(const LoadOutcome& o) {
    if (!o.oddQuantities.empty())
        ShowMessageText(42, FillText(2495, {FileTitleOf(o.path), o.oddQuantities}), MsgIcon::Warning);
    switch (o.status) {
    case LoadStatus::Loaded:
        if (o.decode.TimeGoesBackwards()) {
            ShowMessage(2471, 2479, MsgIcon::Warning);
            if (Shell().RepairWindowAvailable())
                Shell().OpenRepairWindow(o.path);
        }
        break;
    case LoadStatus::NoPath:
        break;
    case LoadStatus::Busy:
        Beep();
        break;
    case LoadStatus::CannotOpen:
        ShowPlainMessage(GetText(42));
        break;
    case LoadStatus::TooLarge:
        ShowDataFileTooLarge(o.path);
        break;
    case LoadStatus::TooShort:
        ShowHeaderProblem(HeaderStatus::TooShort);
        break;
    case LoadStatus::NotDataFile:
        ShowHeaderProblem(HeaderStatus::NotDataFile);
        break;
    case LoadStatus::OutOfMemory:
        ShowDataFileOutOfMemory(o.path);
        break;
    case LoadStatus::ImpossibleDate:
        ShowImpossibleDate(o);
        break;
    }
}

} // namespace vrx
