#include <QELVizCore/Debug.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace QELVizCore {

namespace {

// The stream buffer behind `dbg`. Each thread collects its text up to a line end and then hands
// the whole line to the sink under one mutex, so lines of different threads never interleave.
// The sink is the innermost live capture, or standard error when there is none.
class LineSyncBuf : public std::streambuf {
public:
    void Attach(std::string* capture) {
        std::lock_guard<std::mutex> lock(mutex_);
        captures_.push_back(capture);
    }
    void Detach(std::string* capture) {
        std::lock_guard<std::mutex> lock(mutex_);
        captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
    }
    std::string Text(const std::string* capture) {
        DeliverPending();
        std::lock_guard<std::mutex> lock(mutex_);
        return *capture;
    }
    void Reset(std::string* capture) {
        std::lock_guard<std::mutex> lock(mutex_);
        capture->clear();
    }
    // Hands over the calling thread's unfinished line, if any.
    void DeliverPending() {
        std::string& pending = Pending().text;
        if (pending.empty()) return;
        Deliver(pending);
        pending.clear();
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::string& pending = Pending().text;
        pending.append(s, static_cast<std::size_t>(n));
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos) {
            Deliver(pending.substr(0, end + 1));
            pending.erase(0, end + 1);
        }
        return n;
    }
    int sync() override {
        DeliverPending();
        std::lock_guard<std::mutex> lock(mutex_);
        if (captures_.empty()) std::fflush(stderr);
        return 0;
    }

private:
    // A thread's unfinished line; what is left when the thread ends is still delivered.
    struct PendingLine {
        std::string text;
        LineSyncBuf* owner;
        ~PendingLine() {
            if (!text.empty()) owner->Deliver(text);
        }
    };
    PendingLine& Pending() {
        thread_local PendingLine pending{std::string(), this};
        return pending;
    }
    void Deliver(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (captures_.empty()) {
            std::fwrite(text.data(), 1, text.size(), stderr);
        } else {
            *captures_.back() += text;
        }
    }

    std::mutex mutex_;
    std::vector<std::string*> captures_;
};

// Built before any thread's `dbg` and destroyed after the main thread's.
LineSyncBuf debugBuffer;

} // namespace

thread_local std::ostream dbg(&debugBuffer);

struct DebugCapture::Impl {
    std::string text;
};

DebugCapture::DebugCapture() : impl_(new Impl) {
    // Text written before the capture started belongs to the previous sink.
    debugBuffer.DeliverPending();
    debugBuffer.Attach(&impl_->text);
}

DebugCapture::~DebugCapture() {
    debugBuffer.DeliverPending();
    debugBuffer.Detach(&impl_->text);
    delete impl_;
}

std::string DebugCapture::Text() const { return debugBuffer.Text(&impl_->text); }

void DebugCapture::Reset() {
    debugBuffer.DeliverPending();
    debugBuffer.Reset(&impl_->text);
}

} // namespace QELVizCore
