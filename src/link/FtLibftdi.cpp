// The FT_* calls on real FTDI bridges through libftdi1. libftdi reports
// failures as negative numbers whose meaning depends on the call; each call
// here maps them to the D2XX status a caller of that call expects.
#include "link/FtApi.h"
#include "link/Link.h"
#include "shell/UiHooks.h"

#include <chrono>
#include <cstring>
#include <ftdi.h>
#include <libusb.h>
#include <set>

namespace vrx {

namespace {

// Before the program sets them (FT_SetTimeouts), reads and writes wait this long.
constexpr uint32_t DefaultTimeoutMs = 1200;

struct Device {
    ftdi_context* ctx = nullptr;
    uint32_t readTimeoutMs = DefaultTimeoutMs;
    uint32_t writeTimeoutMs = DefaultTimeoutMs;
};

// The location id of a USB device: the bus number followed by one hex digit
// for each port on the path from the root hub (bus 1, port 1, port 3 gives
// 0x113 = 275). It stays the same while the bridge stays in the same socket.
uint32_t LocationOf(libusb_device* dev) {
    uint8_t ports[8];
    int depth = libusb_get_port_numbers(dev, ports, sizeof ports);
    uint32_t location = libusb_get_bus_number(dev);
    for (int i = 0; i < depth; ++i)
        location = location << 4 | (ports[i] & 0x0F);
    return location;
}

FT_DEVICE DeviceType(ftdi_chip_type type) {
    switch (type) {
    case TYPE_BM:
        return 0;
    case TYPE_AM:
        return 1;
    case TYPE_2232C:
        return 4;
    case TYPE_R:
        return FT_DEVICE_232R;
    case TYPE_2232H:
        return 6;
    case TYPE_4232H:
        return 7;
    case TYPE_232H:
        return 8;
    case TYPE_230X:
        return 9;
    default:
        return FT_DEVICE_UNKNOWN;
    }
}

#ifdef VRX20_FTDI_REATTACH_ON_CLOSE
// libftdi1 1.5 and later detach the kernel's driver when the bridge is
// claimed and attach it again when the bridge is released on close.
void HandBackOnClose(ftdi_context* ctx) {
    ctx->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
}
void ReattachKernelDriver(ftdi_context*) {}
#else
// Older libftdi1 detach the kernel's driver for good: it is attached again
// here, after the bridge's interface is released.
void HandBackOnClose(ftdi_context*) {}
void ReattachKernelDriver(ftdi_context* ctx) {
    if (!ctx->usb_dev)
        return;
    libusb_release_interface(ctx->usb_dev, ctx->interface);
    libusb_attach_kernel_driver(ctx->usb_dev, ctx->interface);
}
#endif

class Libftdi : public FtBackend {
public:
    ~Libftdi() override {
        if (listing_)
            ftdi_free(listing_);
    }

    FT_STATUS ListLocations(std::vector<uint32_t>& locations) override {
        locations.clear();
        // One context serves every listing: each new one sets the USB
        // library up anew, with a thread of its own and a walk of the bus.
        if (!listing_)
            listing_ = ftdi_new();
        if (!listing_)
            return FT_OTHER_ERROR;
        ftdi_device_list* list = nullptr;
        // Vendor and product 0: the ids of FTDI's own chips.
        int found = ftdi_usb_find_all(listing_, &list, 0, 0);
        if (found >= 0)
            for (ftdi_device_list* d = list; d; d = d->next)
                locations.push_back(LocationOf(d->dev));
        ftdi_list_free(&list);
        return found < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS OpenByLocation(uint32_t location, FT_HANDLE* handle) override {
        ftdi_context* ctx = ftdi_new();
        if (!ctx)
            return FT_INSUFFICIENT_RESOURCES;
        ftdi_device_list* list = nullptr;
        FT_STATUS status = FT_DEVICE_NOT_FOUND;
        if (ftdi_usb_find_all(ctx, &list, 0, 0) < 0)
            status = FT_IO_ERROR;
        // Opening takes the bridge from the kernel's serial driver; it is
        // given back when the bridge is closed, so that an adapter that a
        // search only tried keeps its /dev/ttyUSB port.
        HandBackOnClose(ctx);
        for (ftdi_device_list* d = list; d; d = d->next) {
            if (LocationOf(d->dev) != location)
                continue;
            status = ftdi_usb_open_dev(ctx, d->dev) == 0 ? FT_OK : FT_DEVICE_NOT_OPENED;
            break;
        }
        ftdi_list_free(&list);
        if (status != FT_OK) {
            ftdi_free(ctx);
            return status;
        }
        auto* device = new Device{ctx};
        open_.insert(device);
        *handle = device;
        return FT_OK;
    }

    FT_STATUS Close(FT_HANDLE handle) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        ReattachKernelDriver(d->ctx);
        ftdi_usb_close(d->ctx);
        ftdi_free(d->ctx);
        open_.erase(d);
        delete d;
        return FT_OK;
    }

    FT_STATUS GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, uint32_t* id, char* serialNumber,
                            char* description) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        libusb_device* dev = libusb_get_device(d->ctx->usb_dev);
        if (type)
            *type = DeviceType(d->ctx->type);
        if (id) {
            libusb_device_descriptor desc{};
            if (libusb_get_device_descriptor(dev, &desc) != 0)
                return FT_IO_ERROR;
            *id = static_cast<uint32_t>(desc.idVendor) << 16 | desc.idProduct;
        }
        char serial[16] = {}, product[64] = {};
        if (ftdi_usb_get_strings2(d->ctx, dev, nullptr, 0, product, sizeof product, serial, sizeof serial) <
            0)
            return FT_IO_ERROR;
        if (serialNumber)
            std::memcpy(serialNumber, serial, sizeof serial);
        if (description)
            std::memcpy(description, product, sizeof product);
        return FT_OK;
    }

    FT_STATUS ResetDevice(FT_HANDLE handle) override {
        return Call(handle, FT_IO_ERROR, [](ftdi_context* c) { return ftdi_usb_reset(c); });
    }
    FT_STATUS SetBaudRate(FT_HANDLE handle, uint32_t baud) override {
        return Call(handle, FT_INVALID_BAUD_RATE,
                    [baud](ftdi_context* c) { return ftdi_set_baudrate(c, static_cast<int>(baud)); });
    }
    FT_STATUS SetDataCharacteristics(FT_HANDLE handle, uint8_t bits, uint8_t stopBits,
                                     uint8_t parity) override {
        if ((bits != 7 && bits != 8) || stopBits > 2 || parity > 4)
            return FT_INVALID_PARAMETER;
        return Call(handle, FT_IO_ERROR, [=](ftdi_context* c) {
            return ftdi_set_line_property(c, bits == 8 ? BITS_8 : BITS_7,
                                          stopBits == 0 ? STOP_BIT_1 : STOP_BIT_2,
                                          static_cast<ftdi_parity_type>(parity));
        });
    }
    FT_STATUS SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t, uint8_t) override {
        return Call(handle, FT_IO_ERROR, [flow](ftdi_context* c) { return ftdi_setflowctrl(c, flow); });
    }
    FT_STATUS SetRts(FT_HANDLE handle) override {
        return Call(handle, FT_IO_ERROR, [](ftdi_context* c) { return ftdi_setrts(c, 1); });
    }
    FT_STATUS SetDtr(FT_HANDLE handle) override {
        return Call(handle, FT_IO_ERROR, [](ftdi_context* c) { return ftdi_setdtr(c, 1); });
    }
    FT_STATUS SetTimeouts(FT_HANDLE handle, uint32_t readMs, uint32_t writeMs) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        d->readTimeoutMs = readMs;
        d->writeTimeoutMs = writeMs;
        d->ctx->usb_read_timeout = static_cast<int>(readMs);
        d->ctx->usb_write_timeout = static_cast<int>(writeMs);
        return FT_OK;
    }
    FT_STATUS Purge(FT_HANDLE handle, uint32_t mask) override {
        return Call(handle, FT_IO_ERROR, [mask](ftdi_context* c) {
            if ((mask & FT_PURGE_RX) && ftdi_tciflush(c) < 0)
                return -1;
            if ((mask & FT_PURGE_TX) && ftdi_tcoflush(c) < 0)
                return -1;
            return 0;
        });
    }
    FT_STATUS SetLatencyTimer(FT_HANDLE handle, uint8_t ms) override {
        if (ms < 1)
            return FT_INVALID_PARAMETER;
        return Call(handle, FT_IO_ERROR, [ms](ftdi_context* c) { return ftdi_set_latency_timer(c, ms); });
    }
    FT_STATUS SetUSBParameters(FT_HANDLE handle, uint32_t inSize, uint32_t outSize) override {
        return Call(handle, FT_INVALID_PARAMETER, [=](ftdi_context* c) {
            if (inSize && ftdi_read_data_set_chunksize(c, inSize) < 0)
                return -1;
            if (outSize && ftdi_write_data_set_chunksize(c, outSize) < 0)
                return -1;
            return 0;
        });
    }

    FT_STATUS Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* received) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        auto* bytes = static_cast<unsigned char*>(buffer);
        const auto start = std::chrono::steady_clock::now();
        auto eventsRan = start;
        uint32_t done = 0;
        // libftdi hands out what has arrived (the bridge reports every latency
        // period); the read goes on until the count or the time-out.
        while (done < count) {
            int n = ftdi_read_data(d->ctx, bytes + done, static_cast<int>(count - done));
            if (n < 0) {
                *received = done;
                return FT_IO_ERROR;
            }
            done += static_cast<uint32_t>(n);
            const auto now = std::chrono::steady_clock::now();
            if (n == 0 && now - start >= std::chrono::milliseconds(d->readTimeoutMs))
                break;
            // A silent monitor must not keep the windows from handling input
            // for the whole time-out, as with a serial port. The events may
            // close the bridge; the read then ends.
            if (n == 0 && now - eventsRan >= std::chrono::milliseconds(100)) {
                ProcessPendingEvents();
                eventsRan = now;
                if (Find(handle) != d) {
                    *received = done;
                    return FT_IO_ERROR;
                }
            }
        }
        *received = done;
        return FT_OK;
    }

    FT_STATUS Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        int n = ftdi_write_data(d->ctx, static_cast<const unsigned char*>(buffer), static_cast<int>(count));
        if (n < 0)
            return FT_IO_ERROR;
        *written = static_cast<uint32_t>(n);
        return FT_OK;
    }

    FT_STATUS EraseEE(FT_HANDLE handle) override {
        return Call(handle, FT_EEPROM_ERASE_FAILED, [](ftdi_context* c) { return ftdi_erase_eeprom(c); });
    }

    FT_STATUS EE_UASize(FT_HANDLE handle, uint32_t* size) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        if (ftdi_read_eeprom(d->ctx) < 0)
            return FT_EEPROM_READ_FAILED;
        if (ftdi_eeprom_decode(d->ctx, 0) < 0)
            return FT_EEPROM_NOT_PROGRAMMED;
        // Building the image reports the bytes left free for the user area.
        int free = ftdi_eeprom_build(d->ctx);
        if (free < 0)
            return FT_EEPROM_NOT_PROGRAMMED;
        if (size)
            *size = static_cast<uint32_t>(free);
        return FT_OK;
    }

    FT_STATUS EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* p) override {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        if (!p)
            return FT_INVALID_PARAMETER;
        ftdi_context* c = d->ctx;
        if (ftdi_eeprom_initdefaults(c, const_cast<char*>(p->Manufacturer), const_cast<char*>(p->Description),
                                     const_cast<char*>(p->SerialNumber)) < 0)
            return FT_INVALID_PARAMETER;
        const std::pair<ftdi_eeprom_value, int> values[] = {
            {VENDOR_ID, p->VendorId},
            {PRODUCT_ID, p->ProductId},
            {MAX_POWER, p->MaxPower},
            {IS_NOT_PNP, p->PnP ? 0 : 1},
            {SELF_POWERED, p->SelfPowered},
            {REMOTE_WAKEUP, p->RemoteWakeup},
            {USE_SERIAL, p->SerNumEnable || p->SerNumEnableR},
            {USE_USB_VERSION, p->USBVersionEnable},
            {USB_VERSION, p->USBVersion},
            {IN_IS_ISOCHRONOUS, p->IsoIn},
            {OUT_IS_ISOCHRONOUS, p->IsoOut},
            {SUSPEND_PULL_DOWNS, p->PullDownEnable || p->PullDownEnableR},
            {HIGH_CURRENT, p->HighDriveIOs},
            {EXTERNAL_OSCILLATOR, p->UseExtOsc},
            {CHANNEL_A_DRIVER, p->RIsD2XX ? 0 : DRIVER_VCP},
            {INVERT, p->InvertTXD | p->InvertRXD << 1 | p->InvertRTS << 2 | p->InvertCTS << 3 |
                         p->InvertDTR << 4 | p->InvertDSR << 5 | p->InvertDCD << 6 | p->InvertRI << 7},
            {CBUS_FUNCTION_0, p->Cbus0},
            {CBUS_FUNCTION_1, p->Cbus1},
            {CBUS_FUNCTION_2, p->Cbus2},
            {CBUS_FUNCTION_3, p->Cbus3},
            {CBUS_FUNCTION_4, p->Cbus4},
        };
        for (auto& [name, value] : values)
            if (ftdi_set_eeprom_value(c, name, value) < 0)
                return FT_INVALID_PARAMETER;
        if (ftdi_eeprom_build(c) < 0)
            return FT_INVALID_PARAMETER;
        if (ftdi_write_eeprom(c) < 0)
            return FT_EEPROM_WRITE_FAILED;
        return FT_OK;
    }

private:
    Device* Find(FT_HANDLE handle) {
        auto it = open_.find(static_cast<Device*>(handle));
        return it == open_.end() ? nullptr : *it;
    }

    template <class F> FT_STATUS Call(FT_HANDLE handle, FT_STATUS onFailure, F&& call) {
        Device* d = Find(handle);
        if (!d)
            return FT_INVALID_HANDLE;
        return call(d->ctx) < 0 ? onFailure : FT_OK;
    }

    std::set<Device*> open_;
    ftdi_context* listing_ = nullptr; // made by the first listing
};

} // namespace

std::unique_ptr<FtBackend> MakeLibftdiBackend() {
    return std::make_unique<Libftdi>();
}

} // namespace vrx
