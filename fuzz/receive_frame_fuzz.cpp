// Feeds arbitrary bytes as a monitor's reply into ReceiveFrame and
// CheckErrorReply, through a port of the FT_* layer that hands out the input.
// Checks what a caller relies on: a known result, an accepted reply whose
// checksum really adds up, and nothing in the reply buffer beyond the reply.
#include "link/Exchange.h"
#include "link/FtApi.h"
#include "link/Link.h"
#include "link/PortLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace vrx;

// A bridge whose receive side is the fuzzer's input after its first byte. That
// byte chooses ShowErrors (bit 0) and, with its high bit set, a driver status
// (bits 0-4, plus 1) that one of the first four reads (bits 5-6) returns.
class FakePort : public FtBackend {
public:
    void Load(const uint8_t* data, size_t size) {
        data_ = data;
        size_ = size;
        pos_ = 0;
        readsUntilFailure_ = -1;
        if (size_ > 0) {
            // High bit: one read fails with the status in the low bits.
            if (data_[0] & 0x80)
                readsUntilFailure_ = (data_[0] >> 5) & 0x03;
            failure_ = (data_[0] & 0x1F) + 1;
            ++pos_;
        }
    }
    size_t Consumed() const { return pos_; }

    FT_STATUS Read(FT_HANDLE, void* buffer, uint32_t count, uint32_t* received) override {
        if (readsUntilFailure_ == 0) {
            readsUntilFailure_ = -1;
            return failure_;
        }
        if (readsUntilFailure_ > 0)
            --readsUntilFailure_;
        size_t n = std::min<size_t>(count, size_ - pos_);
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        *received = static_cast<uint32_t>(n);
        return FT_OK;
    }
    FT_STATUS Close(FT_HANDLE) override { return FT_OK; }

    FT_STATUS ListLocations(std::vector<uint32_t>&) override { return FT_OK; }
    FT_STATUS OpenByLocation(uint32_t, FT_HANDLE*) override { return FT_DEVICE_NOT_FOUND; }
    FT_STATUS GetDeviceInfo(FT_HANDLE, FT_DEVICE*, uint32_t*, char*, char*) override { return FT_OK; }
    FT_STATUS ResetDevice(FT_HANDLE) override { return FT_OK; }
    FT_STATUS SetBaudRate(FT_HANDLE, uint32_t) override { return FT_OK; }
    FT_STATUS SetDataCharacteristics(FT_HANDLE, uint8_t, uint8_t, uint8_t) override { return FT_OK; }
    FT_STATUS SetFlowControl(FT_HANDLE, uint16_t, uint8_t, uint8_t) override { return FT_OK; }
    FT_STATUS SetRts(FT_HANDLE) override { return FT_OK; }
    FT_STATUS SetDtr(FT_HANDLE) override { return FT_OK; }
    FT_STATUS SetTimeouts(FT_HANDLE, uint32_t, uint32_t) override { return FT_OK; }
    FT_STATUS Purge(FT_HANDLE, uint32_t) override { return FT_OK; }
    FT_STATUS SetLatencyTimer(FT_HANDLE, uint8_t) override { return FT_OK; }
    FT_STATUS SetUSBParameters(FT_HANDLE, uint32_t, uint32_t) override { return FT_OK; }
    FT_STATUS Write(FT_HANDLE, const void*, uint32_t count, uint32_t* written) override {
        *written = count;
        return FT_OK;
    }
    FT_STATUS EraseEE(FT_HANDLE) override { return FT_OK; }
    FT_STATUS EE_UASize(FT_HANDLE, uint32_t*) override { return FT_OK; }
    FT_STATUS EE_Program(FT_HANDLE, const FT_PROGRAM_DATA*) override { return FT_OK; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0, pos_ = 0;
    int readsUntilFailure_ = -1;
    FT_STATUS failure_ = FT_OK;
};

FakePort port;

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetFtBackend(&port);
    port.Load(data, size);
    static int handle;
    SetUsbLinkOpen(&handle, 0);

    const uint8_t showErrors = size > 0 ? data[0] & 1 : 0;
    const CommandResult result = ReceiveFrame(showErrors);
    Require(result == 0 || result == -1 || result == -2);

    if (result == 0) {
        // Recount the reply as the wire format defines it.
        const size_t consumed = port.Consumed() - 1;
        const uint8_t* wire = data + 1;
        const bool longForm = wire[0] == 0xFF;
        const size_t length = longForm ? (size_t{wire[1]} << 8 | wire[2]) : wire[0];
        const size_t header = longForm ? 3 : 1;
        Require(consumed == header + length);
        Require(length >= 2 && length < ReplyBufferSize);
        Require(std::memcmp(Link().ReplyBuffer + 1, wire + header, length) == 0);
        const size_t k = longForm && length >= 255 ? 4 : 2;
        Require(length >= k);
        uint32_t sum = 0;
        for (size_t i = 0; i < length - k; ++i)
            sum += wire[header + i];
        uint32_t sent = 0;
        for (size_t i = 0; i < k; ++i)
            sent = sent << 8 | wire[header + length - k + i];
        Require((k == 2 ? (sum & 0xFFFF) : sum) == sent);
        for (size_t i = length + 1; i < ReplyBufferSize; ++i)
            Require(Link().ReplyBuffer[i] == 0);

        const CommandResult error = CheckErrorReply(showErrors);
        const bool isError = Link().ReplyBuffer[1] == 'E' && Link().ReplyBuffer[2] == 'R';
        Require(isError ? (error <= -1 && error >= -9) : error == 0);
    }
    ClosePort();
    return 0;
}
