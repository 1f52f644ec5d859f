// Measurement set-up, display screens, relay limits, GSM, substitute phase
// shift and the "BB"/"bb" option of the emulated monitor.
#include "sim/Handlers.h"

#include <algorithm>

namespace vrxsim {

namespace {

uint16_t Word(const Request& q, size_t p) {
    return static_cast<uint16_t>(q.Byte(p) << 8 | q.Byte(p + 1));
}

uint32_t Dword(const Request& q, size_t p) {
    return uint32_t(Word(q, p)) << 16 | Word(q, p + 2);
}

template <size_t N> void TakeBytes(const Request& q, size_t p, std::array<uint8_t, N>& field) {
    for (size_t i = 0; i < N; ++i)
        field[i] = q.Byte(p + i);
}

template <size_t N> void AddBytes(Reply& r, const std::array<uint8_t, N>& field) {
    r.data.insert(r.data.end(), field.begin(), field.end());
}

// "k?": hour, minute, second, day, month, year - 2000, start mode, interval,
// 30 flags, the recording state, memory mode, spare word, clock sync, three
// texts of 20 bytes, phase flag.
void QuerySetup(MonitorState& s, const Request&, Reply& r) {
    const SettingsState& k = s.commands.settings;
    for (uint8_t b :
         {k.startHour, k.startMinute, k.startSecond, k.startDay, k.startMonth, k.startYear, k.startMode})
        r.Add(b);
    r.AddWord(k.interval);
    AddBytes(r, k.quantityFlags);
    r.Add(s.deviceState);
    r.Add(k.memoryMode);
    r.AddWord(k.spareHundredths);
    r.Add(k.clockSync);
    AddBytes(r, k.name);
    AddBytes(r, k.note);
    AddBytes(r, k.operatorName);
    r.Add(k.phaseFlag);
}

// "ks": as "k?" without the recording state.
void WriteSetup(MonitorState& s, const Request& q, Reply& r) {
    SettingsState& k = s.commands.settings;
    k.startHour = q.Byte(0);
    k.startMinute = q.Byte(1);
    k.startSecond = q.Byte(2);
    k.startDay = q.Byte(3);
    k.startMonth = q.Byte(4);
    k.startYear = q.Byte(5);
    k.startMode = q.Byte(6);
    k.interval = Word(q, 7);
    TakeBytes(q, 9, k.quantityFlags);
    k.memoryMode = q.Byte(39);
    k.spareHundredths = Word(q, 40);
    k.clockSync = q.Byte(42);
    TakeBytes(q, 43, k.name);
    TakeBytes(q, 63, k.note);
    TakeBytes(q, 83, k.operatorName);
    k.phaseFlag = q.Byte(103);
    r.letters = "OK";
}

void QueryDisplay(MonitorState& s, const Request&, Reply& r) {
    AddBytes(r, s.commands.settings.display);
}

// "os" brings the first 41 bytes of the table; the last two stay.
void WriteDisplay(MonitorState& s, const Request& q, Reply& r) {
    for (size_t i = 0; i < 41; ++i)
        s.commands.settings.display[i] = q.Byte(i);
    r.letters = "OK";
}

void QueryRelays(MonitorState& s, const Request&, Reply& r) {
    const SettingsState& k = s.commands.settings;
    for (uint16_t v : k.relayLimits)
        r.AddWord(v);
    r.AddDword(k.energyBits);
}

// "Rs": ten words, then the frame ends with two bytes of the energy limit's
// pattern (its high half); the low half is taken as 0.
void WriteRelays(MonitorState& s, const Request& q, Reply& r) {
    SettingsState& k = s.commands.settings;
    for (size_t i = 0; i < k.relayLimits.size(); ++i)
        k.relayLimits[i] = Word(q, 2 * i);
    k.energyBits = uint32_t(Word(q, 20)) << 16;
    r.letters = "OK";
}

void QueryGsm(MonitorState& s, const Request&, Reply& r) {
    const SettingsState& k = s.commands.settings;
    AddBytes(r, k.gsmText);
    AddBytes(r, k.gsmEmail);
    AddBytes(r, k.gsmNumber);
    AddBytes(r, k.gsmOptions);
}

void WriteGsm(MonitorState& s, const Request& q, Reply& r) {
    SettingsState& k = s.commands.settings;
    TakeBytes(q, 0, k.gsmText);
    TakeBytes(q, 64, k.gsmEmail);
    TakeBytes(q, 128, k.gsmNumber);
    TakeBytes(q, 141, k.gsmOptions);
    TakeBytes(q, 158, k.gsmReserved);
    r.letters = "OK";
}

void QueryModem(MonitorState& s, const Request&, Reply& r) {
    for (char c : s.commands.settings.modemText)
        r.Add(static_cast<uint8_t>(c));
}

void WritePhaseShift(MonitorState& s, const Request& q, Reply& r) {
    s.commands.settings.phaseShiftBits = Dword(q, 0);
    r.letters = "OK";
}

void QueryPhaseShift(MonitorState& s, const Request&, Reply& r) {
    r.AddDword(s.commands.settings.phaseShiftBits);
}

void OptionBb(MonitorState& s, const Request& q, Reply& r) {
    SettingsState& k = s.commands.settings;
    ++k.optionBbCount;
    if (k.optionBbRefusal != 0) {
        r.letters = "ER";
        r.data = {k.optionBbRefusal};
        return;
    }
    k.optionBb = q.letters == "BB" ? 1 : 0;
    r.letters = "OK";
}

} // namespace

VRXSIM_HANDLERS(Settings) {
    table.Add("k?", QuerySetup);
    table.Add("ks", WriteSetup);
    table.Add("o?", QueryDisplay);
    table.Add("os", WriteDisplay);
    table.Add("R?", QueryRelays);
    table.Add("Rs", WriteRelays);
    table.Add("g?", QueryGsm);
    table.Add("gw", WriteGsm);
    table.Add("G?", QueryModem);
    table.Add("uc", WritePhaseShift);
    table.Add("u?", QueryPhaseShift);
    table.Add("BB", OptionBb);
    table.Add("bb", OptionBb);
}

} // namespace vrxsim
