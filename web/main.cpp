#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/runtime.h"
#include "runtime/web/web_backend.h"

int main() {
    const runtime::FormLayout form = layout::zarnokLayout();
    runtime::WebBackend backend(form);
    runtime::Runtime rt(form, backend);
    // The form routes the runtime's events to its handlers for as long as it lives.
    // cppcheck-suppress unreadVariable
    game::Zarnok zarnok(rt);
    const int status = rt.run();
    runtime::WebBackend::ended();
    return status;
}
