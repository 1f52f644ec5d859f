#pragma once
// The emulated monitor: takes the bytes of requests, answers each complete
// request from its state through the dispatch table, and applies the faults
// that a test injected. The transports (pseudo-terminal, emulated USB bridge)
// feed it; it may be used from one transport thread while a test thread
// injects faults and reads the log (every member function locks).
#include "sim/FrameCodec.h"
#include "sim/Handlers.h"
#include "sim/MonitorState.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace vrxsim {

// A fault applied to the next exchange(s) whose request matches `letters`
// (empty: any request).
struct Fault {
    enum class Kind {
        NoReply,     // the request is answered by silence
        ShortReply,  // the reply loses its last `cut` bytes
        BadChecksum, // the reply's checksum is spoiled
        ErrorReply,  // "ER" with `errorCode` (1 = busy)
        Delay,       // the normal reply, `delayMs` late
        DropLink,    // the link goes dead (no replies, the bridge vanishes) until RestoreLink
        RawReply,    // `raw` is sent as it stands
    };
    Kind kind = Kind::NoReply;
    std::string letters;
    int times = 1; // exchanges it applies to; -1: every one from now on
    int errorCode = 0;
    int delayMs = 0; // also delays the other kinds' replies
    size_t cut = 1;
    std::vector<uint8_t> raw;

    static Fault Error(int code, int times = 1) {
        Fault f;
        f.kind = Kind::ErrorReply;
        f.errorCode = code;
        f.times = times;
        return f;
    }
    static Fault Busy(int times = 1) { return Error(1, times); }
    static Fault Silence(int times = 1) {
        Fault f;
        f.times = times;
        return f;
    }
    static Fault Raw(std::vector<uint8_t> bytes) {
        Fault f;
        f.kind = Kind::RawReply;
        f.raw = std::move(bytes);
        return f;
    }
    Fault& For(std::string commandLetters) {
        letters = std::move(commandLetters);
        return *this;
    }
};

// One request as the monitor received it.
struct LoggedRequest {
    Request request;
    int64_t receivedMs = 0; // the monitor's monotonic clock
};

// What the transport sends back for one request.
struct Response {
    std::vector<uint8_t> bytes; // empty: nothing is sent
    int delayMs = 0;
};

class Monitor {
public:
    Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // The state, for changes made while no transport serves the monitor; use
    // Edit or Snapshot while one does.
    MonitorState& State() { return state_; }
    template <class F> auto Edit(F&& change) {
        std::lock_guard lock(mutex_);
        return change(state_);
    }
    MonitorState Snapshot() const {
        std::lock_guard lock(mutex_);
        return state_;
    }

    void SetHandler(const std::string& letters, Handler handler);
    void RemoveHandler(const std::string& letters);

    void AddFault(Fault fault);
    void ClearFaults();
    bool LinkDropped() const;
    void DropLink();
    void RestoreLink();

    std::vector<LoggedRequest> RequestLog() const;
    // Letters of the logged requests, in order.
    std::vector<std::string> RequestLetters() const;
    void ClearLog();

    // Takes received bytes; gives the responses to complete requests.
    std::vector<Response> Feed(const uint8_t* data, size_t size);
    // Forgets a partly received request (a gap in the byte stream, a reset).
    void ResetReceiver();
    bool ReceiverPending() const;

    // Answers one decoded request (no faults applied): the reply to encode.
    Reply Answer(const Request& request);

private:
    Response Respond(const Request& request);
    const Fault* TakeFault(const std::string& letters, Fault& taken);

    mutable std::mutex mutex_;
    MonitorState state_;
    HandlerTable handlers_;
    std::deque<Fault> faults_;
    bool linkDropped_ = false;
    std::vector<LoggedRequest> log_;
    RequestAssembler assembler_;
};

// Monotonic milliseconds of the emulator (steady clock).
int64_t MonotonicMs();

} // namespace vrxsim
