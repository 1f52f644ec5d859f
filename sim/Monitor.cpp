/*
 * Implements the emulated monitor: bytes a transport feeds go through the request assembler into
 * whole frames, each frame is decoded, logged with its receive time and turned into a Response.
 * Respond checks the checksum and the restart silence, then takes the first matching fault, and
 * asks the dispatch table for a reply only when no fault replaces it. The setters, log readers,
 * Feed and Answer each take the one mutex; Respond and TakeFault run under the lock Feed already
 * holds.
 */
#include "sim/Monitor.h"

#include <chrono>

namespace vrxsim {

namespace {

// A function-local static, so registrations from other files' static initialisers find the vector
// built whatever order those files initialise in.
std::vector<HandlerSet>& RegisteredSets() {
    static std::vector<HandlerSet> sets;
    return sets;
}

// The reply starts with the request's letters, so a handler that sets none echoes them; unknown
// letters get "ER" with unknownCommandCode as the only data byte.
Reply AnswerWith(const HandlerTable& handlers, MonitorState& state, const Request& request) {
    Reply reply;
    reply.letters = request.letters;
    if (const Handler* handler = handlers.Find(request.letters)) {
        (*handler)(state, request, reply);
    } else {
        reply.letters = "ER";
        reply.data = {state.unknownCommandCode};
    }
    return reply;
}

} // namespace

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool RegisterHandlerSet(HandlerSet set) {
    RegisteredSets().push_back(set);
    return true;
}

// Sets run in registration order, so when two add the same letters the later one's handler stays
// in the table.
void AddRegisteredHandlers(HandlerTable& table) {
    for (HandlerSet set : RegisteredSets())
        set(table);
}

Monitor::Monitor() {
    AddRegisteredHandlers(handlers_);
}

void Monitor::SetHandler(const std::string& letters, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.Add(letters, std::move(handler));
}

void Monitor::RemoveHandler(const std::string& letters) {
    std::lock_guard lock(mutex_);
    handlers_.Remove(letters);
}

void Monitor::AddFault(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void Monitor::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

bool Monitor::LinkDropped() const {
    std::lock_guard lock(mutex_);
    return linkDropped_;
}

void Monitor::DropLink() {
    std::lock_guard lock(mutex_);
    linkDropped_ = true;
}

void Monitor::RestoreLink() {
    std::lock_guard lock(mutex_);
    linkDropped_ = false;
    assembler_.Reset();
}

std::vector<LoggedRequest> Monitor::RequestLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> Monitor::RequestLetters() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> letters;
    for (auto& entry : log_)
        letters.push_back(entry.request.letters);
    return letters;
}

void Monitor::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::vector<Response> Monitor::Feed(const uint8_t* data, size_t size) {
    std::lock_guard lock(mutex_);
    std::vector<Response> responses;
    if (linkDropped_)
        return responses;
    std::vector<std::vector<uint8_t>> frames;
    assembler_.Feed(data, size, frames);
    for (auto& frame : frames) {
        Request request = DecodeRequest(frame);
        // Every decoded frame is logged, a bad checksum included, before Respond decides whether
        // to answer it.
        log_.push_back({request, MonotonicMs()});
        responses.push_back(Respond(request));
        // A DropLink fault in Respond sets linkDropped_, so frames later in the same chunk are
        // neither logged nor answered.
        if (linkDropped_)
            break;
    }
    return responses;
}

void Monitor::ResetReceiver() {
    std::lock_guard lock(mutex_);
    assembler_.Reset();
}

bool Monitor::ReceiverPending() const {
    std::lock_guard lock(mutex_);
    return assembler_.Pending();
}

Reply Monitor::Answer(const Request& request) {
    std::lock_guard lock(mutex_);
    return AnswerWith(handlers_, state_, request);
}

// The first fault in insertion order whose letters match or are empty wins. It is copied into
// `taken` before erasing, and the returned pointer is to that copy; times 2 matches twice and is
// then erased, while times 0 or -1 never reaches zero and stays.
const Fault* Monitor::TakeFault(const std::string& letters, Fault& taken) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->letters.empty() && it->letters != letters)
            continue;
        taken = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return &taken;
    }
    return nullptr;
}

Response Monitor::Respond(const Request& request) {
    Response response;
    // A request whose checksum does not add up is not answered.
    if (!request.checksumOk)
        return response;
    // Restarting after a start command: silent, faults wait for later.
    if (state_.restartSilenceLeft > 0) {
        --state_.restartSilenceLeft;
        return response;
    }

    Fault fault;
    const Fault* f = TakeFault(request.letters, fault);
    // The delay applies to every kind, an empty response included.
    if (f)
        response.delayMs = f->delayMs;
    if (f && f->kind == Fault::Kind::DropLink) {
        linkDropped_ = true;
        return response;
    }
    if (f && f->kind == Fault::Kind::NoReply)
        return response;
    if (f && f->kind == Fault::Kind::RawReply) {
        response.bytes = f->raw;
        return response;
    }

    Reply reply;
    if (f && f->kind == Fault::Kind::ErrorReply) {
        reply.letters = "ER";
        reply.data = {static_cast<uint8_t>(f->errorCode)};
    } else {
        reply = AnswerWith(handlers_, state_, request);
        if (reply.silent)
            return response;
    }
    response.bytes = EncodeReply(reply);
    if (f && f->kind == Fault::Kind::BadChecksum)
        SpoilChecksum(response.bytes);
    if (f && f->kind == Fault::Kind::ShortReply)
        response.bytes.resize(response.bytes.size() > f->cut ? response.bytes.size() - f->cut : 0);
    return response;
}

} // namespace vrxsim
