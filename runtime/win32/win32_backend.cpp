#include "runtime/win32/win32_backend.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "runtime/core/frame_damage.h"
#include "runtime/win32/game_window.h"
#include "runtime/win32/scene_painter.h"
#include "runtime/win32/text.h"
#include "runtime/win32/tick_wait.h"
#include "runtime/win32/wic_pictures.h"
#include "runtime/win32/xinput_pads.h"

namespace runtime {

namespace {

constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr int kAssumedRefreshRate = 60;

Micros displayRefreshPeriod(HWND window) {
    HDC dc = GetDC(window);
    int rate = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window, dc);
    // 0 and 1 stand for the hardware's default.
    if (rate <= 1) {
        rate = kAssumedRefreshRate;
    }
    return kMicrosPerSecond / rate;
}

void showBox(HWND owner, const std::string& title, const std::string& text) {
    // One OK button and no icon; Enter and Escape dismiss it too. Its loop repaints the
    // game's window from the back buffer while the form's loop stands still.
    const std::wstring wideTitle = win32::widen(title);
    const std::wstring wideText = win32::widen(text);
    MessageBoxW(owner, wideText.c_str(), wideTitle.c_str(), MB_OK);
}

}  // namespace

struct Win32Backend::Impl {
    Impl(const FormLayout& layout, const Clock& clock)
        : window(layout, inbox),
          painter(layout, decoder),
          damage(window.clientSize(), window.mapping()),
          refreshPeriod(displayRefreshPeriod(window.handle())),
          boxTitle(layout.applicationTitle),
          pads(clock) {
        pads.setRefreshInterval(refreshPeriod);
        rescale();
    }

    ~Impl() { inbox.picture = nullptr; }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A new back buffer and fonts for the window's present scale, drawn whole next.
    void rescale() {
        painter.setScale(window.mapping());
        inbox.picture = nullptr;
        buffer = std::make_unique<win32::BackBuffer>(window.clientSize());
        inbox.picture = buffer.get();
        damage = FrameDamage(window.clientSize(), window.mapping());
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
            refreshPeriod = displayRefreshPeriod(window.handle());
            pads.setRefreshInterval(refreshPeriod);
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
    FrameDamage damage;
    win32::TickWait waiter;
    Micros refreshPeriod;
    std::string boxTitle;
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

void Win32Backend::wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) {
    std::vector<InputEvent>& queued = impl_->inbox.events;
    for (;;) {
        impl_->pump();
        impl_->pads.read(now(), queued);
        if (!queued.empty()) {
            events.insert(events.end(), queued.begin(), queued.end());
            queued.clear();
            return;
        }
        const Micros t = now();
        if (deadline && t >= *deadline) {
            return;
        }
        // Nothing wakes the loop when a pad moves: it wakes when they are due.
        std::optional<Micros> timeout = deadline ? std::optional(*deadline - t) : std::nullopt;
        if (const Micros pads = impl_->pads.nextReadAt(impl_->refreshPeriod); pads != INT64_MAX) {
            timeout = std::min(timeout.value_or(pads - t), pads - t);
        }
        impl_->waiter.sleep(timeout);
    }
}

Micros Win32Backend::refreshPeriod() const {
    return impl_->refreshPeriod;
}

void Win32Backend::present(const ControlStore& scene, const SceneChanges& changes) {
    const std::vector<PixelRect>& areas = impl_->damage.areas(scene, changes);
    if (areas.empty()) {
        return;
    }
    const win32::BackBuffer& buffer = *impl_->buffer;
    impl_->painter.paint(scene, areas, buffer.dc());
    HWND window = impl_->window.handle();
    HDC dc = GetDC(window);
    for (const PixelRect& area : areas) {
        buffer.copyTo(dc, {area.x, area.y, area.x + area.width, area.y + area.height});
    }
    ReleaseDC(window, dc);
}

// The box runs its own message loop until it is dismissed, and the form's loop stands
// still meanwhile: the window procedure only notes what comes, and no timer event
// reaches the form while a box is open. The core takes the ticks that fell due then
// once each when the box has gone, and a close asked for meanwhile after them.
void Win32Backend::messageBox(const std::string& text) {
    impl_->pads.watchBox(impl_->window.handle());
    showBox(impl_->window.handle(), impl_->boxTitle, text);
    impl_->pads.stopWatchingBox();
}

void Win32Backend::reportError(const RunError& error) {
    // The windowed program has no console: the box is the whole report.
    showBox(impl_->window.handle(), impl_->boxTitle, error.reportLine());
}

void showStartFailure(const FormLayout& layout, const std::string& text) {
    showBox(nullptr, layout.applicationTitle, text);
}

}  // namespace runtime
