#include "Dispatch.h"

namespace {

TEventDispatcher& Dispatcher() {
    static TEventDispatcher dispatcher;
    return dispatcher;
}

} // namespace

void DispatchEvent(const std::function<void()>& handler) {
    if (const TEventDispatcher& dispatcher = Dispatcher())
        dispatcher(handler);
    else
        handler();
}

void SetEventDispatcher(TEventDispatcher dispatcher) {
    Dispatcher() = std::move(dispatcher);
}
