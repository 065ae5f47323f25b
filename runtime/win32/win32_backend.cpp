#include "runtime/win32/win32_backend.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "runtime/win32/box_placement.h"
#include "runtime/win32/game_window.h"
#include "runtime/win32/scene_painter.h"
#include "runtime/win32/text.h"
#include "runtime/win32/tick_wait.h"
#include "runtime/win32/wic_pictures.h"
#include "runtime/win32/xinput_pads.h"

namespace runtime {

namespace {

constexpr Micros kMicrosPerSecond = 1'000'000;

std::optional<Micros> displayRefreshInterval(HWND window) {
    HDC dc = GetDC(window);
    const int rate = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window, dc);
    // 0 and 1 stand for the hardware's default.
    if (rate <= 1) {
        return std::nullopt;
    }
    return kMicrosPerSecond / rate;
}

void showSystemBox(HWND owner, const std::string& title, const std::string& text) {
    // One OK button and no icon, in the system's message font at the density of the
    // owner's screen; Enter and Escape dismiss it too. Its loop repaints the game's
    // window from the back buffer while the form's loop stands still.
    const std::wstring wideTitle = win32::widen(title);
    const std::wstring wideText = win32::widen(text);
    const win32::CentredBox centred(owner);
    if (MessageBoxW(owner, wideText.c_str(), wideTitle.c_str(), MB_OK) == 0) {
        throw BoxUnavailable("Windows could not show it (error " + std::to_string(GetLastError()) +
                             ")");
    }
}

// The game's button in the task bar flashes until its window is in the foreground again.
// Nothing asks for the foreground (SetForegroundWindow, MB_SETFOREGROUND): the box waits
// for the player, and the program that has the keyboard keeps it.
void askForAttention(HWND window) {
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window;
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

}  // namespace

struct Win32Backend::Impl {
    Impl(const FormLayout& layout, const Clock& clock)
        : inbox(start),
          window(layout, inbox),
          painter(layout, decoder),
          refreshInterval(displayRefreshInterval(window.handle())),
          pads(clock) {
        pads.setRefreshInterval(refreshInterval.value_or(kFallbackRefreshInterval));
        rescale();
    }

    ~Impl() { inbox.picture = nullptr; }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A new back buffer and fonts for the window's present scale; the core draws it
    // whole at that scale next.
    void rescale() {
        painter.setScale(window.mapping());
        inbox.picture = nullptr;
        buffer = std::make_unique<win32::BackBuffer>(window.clientSize());
        inbox.picture = buffer.get();
    }

    // Hands every message waiting for the thread to its window.
    void pump() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            if (message.message == WM_QUIT) {
                inbox.events.push_back({InputEvent::Type::Close});
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (inbox.failure) {
            std::rethrow_exception(std::exchange(inbox.failure, nullptr));
        }
        if (inbox.rescaled) {
            inbox.rescaled = false;
            refreshInterval = displayRefreshInterval(window.handle());
            pads.setRefreshInterval(refreshInterval.value_or(kFallbackRefreshInterval));
            rescale();
        }
    }

    // Declared in the order they are made; they go in the reverse one.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    win32::PictureDecoder decoder;
    win32::WindowInbox inbox;
    win32::GameWindow window;
    win32::ScenePainter painter;
    std::unique_ptr<win32::BackBuffer> buffer;
    win32::TickWait waiter;
    std::optional<Micros> refreshInterval;
    win32::XInputPads pads;
};

Win32Backend::Win32Backend(const FormLayout& layout)
    : impl_(std::make_unique<Impl>(layout, *this)) {}

Win32Backend::~Win32Backend() = default;

Micros Win32Backend::now() const {
    return microsSince(impl_->start);
}

void Win32Backend::show() {
    impl_->window.show();
}

void Win32Backend::sleepUntil(std::optional<Micros> deadline) {
    impl_->pump();
    if (!impl_->inbox.events.empty()) {
        return;
    }
    const Micros t = now();
    // Nothing wakes the loop when a pad moves: the wait ends when the pads are due.
    const Micros pads = impl_->pads.nextReadAt();
    if ((deadline && t >= *deadline) || t >= pads) {
        return;
    }
    std::optional<Micros> timeout = deadline ? std::optional(*deadline - t) : std::nullopt;
    if (pads != INT64_MAX) {
        timeout = std::min(timeout.value_or(pads - t), pads - t);
    }
    impl_->waiter.sleep(timeout);
}

void Win32Backend::takeInput(std::vector<InputEvent>& events) {
    impl_->pump();
    std::vector<InputEvent>& queued = impl_->inbox.events;
    impl_->pads.read(now(), queued);
    events.insert(events.end(), queued.begin(), queued.end());
    queued.clear();
}

std::optional<Micros> Win32Backend::refreshInterval() const {
    return impl_->refreshInterval;
}

TwipMapping Win32Backend::mapping() const {
    return impl_->window.mapping();
}

void Win32Backend::present(const Frame& frame) {
    if (frame.empty()) {
        return;
    }
    const win32::BackBuffer& buffer = *impl_->buffer;
    impl_->painter.paint(frame, buffer.dc());
    HWND window = impl_->window.handle();
    HDC dc = GetDC(window);
    for (const FrameArea& area : frame.areas) {
        const PixelRect& r = area.rect;
        buffer.copyTo(dc, {r.x, r.y, r.x + r.width, r.y + r.height});
    }
    ReleaseDC(window, dc);
}

// The box runs its own message loop until it is dismissed, and the form's loop stands
// still meanwhile: the window procedure only notes what comes, and no timer event
// reaches the form while a box is open. A close asked for meanwhile is told with the
// box's answer.
BoxAnswer Win32Backend::showBox(const std::string& title, const std::string& text, BoxFocus focus) {
    const std::size_t noted = impl_->inbox.events.size();
    // What the pads do meanwhile goes to the form's loop with the rest, which knows it
    // came under the box and keeps it from the form.
    impl_->pads.watchBox(impl_->window.handle(), impl_->inbox.events);
    struct Unwatch {
        win32::XInputPads& pads;
        ~Unwatch() { pads.stopWatchingBox(); }
    } unwatch{impl_->pads};
    struct Gone {
        win32::GameWindow& window;
        ~Gone() { window.boxUp(false); }
    } gone{impl_->window};
    impl_->window.boxUp(true);
    if (focus == BoxFocus::WaitForPlayer) {
        askForAttention(impl_->window.handle());
    }
    showSystemBox(impl_->window.handle(), title, text);
    const std::vector<InputEvent>& events = impl_->inbox.events;
    const bool closeAsked =
        std::any_of(events.begin() + static_cast<std::ptrdiff_t>(noted), events.end(),
                    [](const InputEvent& e) { return e.type == InputEvent::Type::Close; });
    return {now(), closeAsked};
}

void Win32Backend::logLine(const std::string& line) {
    const std::string text = line + "\n";
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE) {
        WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    OutputDebugStringW(win32::widen(text).c_str());
}

void Win32Backend::startFailureBox(const std::string& title, const std::string& text) {
    try {
        showSystemBox(nullptr, title, text);
    } catch (const BoxUnavailable&) {
        // The line is on the log already.
    }
}

}  // namespace runtime
