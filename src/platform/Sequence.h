#pragma once
// Timed sequences: member functions of a component written as C++20 coroutines.
//
//     engine::Sequence Blink() {
//         co_await engine::waitSeconds(3.0f);   // game time; holds while the time scale is 0
//         co_await engine::nextFrame();
//     }
//     SequenceHandle h = startSequence(Blink());
//
// A sequence belongs to the component that started it. It stops when stopped by handle, when
// the component stops all of its sequences, and when the component's object is deactivated or
// destroyed. Disabling the component alone does not stop it.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class Component;

struct SequenceHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

enum class WaitKind { None, NextFrame, Seconds, Sequence };

struct SequencePromise;

class Sequence {
public:
    using promise_type = SequencePromise;
    using Handle = std::coroutine_handle<SequencePromise>;

    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine frame to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

struct SequencePromise {
    WaitKind wait = WaitKind::None;
    double waitSeconds = 0.0;
    std::uint64_t waitFor = 0;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Sequence::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits until another sequence has finished or been stopped.
struct WaitSequence {
    SequenceHandle other;
    bool await_ready() const noexcept { return !other.valid(); }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::Sequence;
        h.promise().waitFor = other.id;
    }
    void await_resume() const noexcept {}
};

inline WaitNextFrame nextFrame() { return {}; }
inline WaitSeconds waitSeconds(double seconds) { return {seconds}; }
inline WaitSequence waitFor(SequenceHandle h) { return {h}; }

}  // namespace engine
