/*
 * Ties Windows handles and COM interfaces to the life of an owner object. The handle owners are
 * unique_ptrs whose stateless deleters make the matching release call, which a null handle never
 * reaches. ComPtr holds one reference, which can be moved but not copied, and it never calls
 * AddRef itself.
 */
#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

namespace runtime::win32 {

// Owners for the handles the back end keeps, each released by its own call.
struct GdiObjectRelease {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DcRelease {
    // For contexts from CreateCompatibleDC and the like; one from GetDC goes back through
    // ReleaseDC.
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct HandleRelease {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct WindowRelease {
    // GameWindow's reset() nulls window_ before this runs, so messages sent during DestroyWindow
    // go to the default procedure. Only the thread that created the window can destroy it.
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct LibraryRelease {
    void operator()(HMODULE library) const { FreeLibrary(library); }
};

using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectRelease>;
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectRelease>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcRelease>;
using KernelHandle = std::unique_ptr<void, HandleRelease>;
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowRelease>;
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryRelease>;

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        // Without this test a self-move would release the interface and end up null.
        if (this != &other) {
            reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }

    Interface* get() const { return p_; }
    Interface* operator->() const { return p_; }
    // For the calls that hand back a new interface through an out-parameter.
    Interface** put() {
        // The callee overwrites the pointer, so a reference still held would leak.
        reset();
        return &p_;
    }
    void reset() {
        if (p_ != nullptr) {
            p_->Release();
            p_ = nullptr;
        }
    }

  private:
    Interface* p_ = nullptr;
};

}  // namespace runtime::win32
