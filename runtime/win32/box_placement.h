#pragma once
#include <windows.h>

namespace runtime::win32 {

// While it lives, the system's message box that the calling thread opens next for
// `owner` comes up centred over that window (kept on the work area), as a desktop's
// dialog does, rather than in the middle of the screen, where the system puts it, and
// with its message centred too. Without an owner it changes nothing.
class CentredBox {
  public:
    explicit CentredBox(HWND owner);
    ~CentredBox();

    CentredBox(const CentredBox&) = delete;
    CentredBox& operator=(const CentredBox&) = delete;

  private:
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook_ = nullptr;
};

}  // namespace runtime::win32
