#pragma once
// Exceptions cannot travel through Qt's event loop. Work that Qt calls (a slot, an event handler, a
// timer) runs Guarded: an exception that escapes it is handed to the installed handler (the main
// window's), so that a content error never ends the program.
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ovr {

using TExceptionHandler = std::function<void(std::exception_ptr)>;

// The main window's handler; without one the exception is shown in an error box.
void SetExceptionHandler(TExceptionHandler handler);
// Hands the exception to the handler; nothing leaves this function.
void HandleException(std::exception_ptr error) noexcept;

// Runs work that Qt called so that no exception travels back through Qt's code: an exception is
// handed to HandleException and the window goes on.
template <class TWork> void Guarded(TWork&& work) noexcept {
    try {
        std::forward<TWork>(work)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// Guarded for work that answers Qt (an event filter, an event handler): false when it failed.
template <class TWork> bool GuardedAnswer(TWork&& work) noexcept {
    try {
        return std::forward<TWork>(work)();
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

// The slot `slot` run Guarded, with as many of the signal's arguments as it takes.
template <class TSlot> auto GuardedSlot(TSlot slot) {
    return [slot = std::move(slot)](
        auto&&... args) requires std::is_invocable_v<const TSlot&, decltype(args)...> {
        Guarded([&] { slot(std::forward<decltype(args)>(args)...); });
    };
}

// The member slot `method` of `object`, run Guarded.
template <class TObject, class TMethod> auto GuardedSlot(TObject* object, TMethod method) {
    return GuardedSlot([ object, method ](
        auto&&... args) requires std::is_invocable_v<TMethod, TObject*, decltype(args)...> {
        std::invoke(method, object, std::forward<decltype(args)>(args)...);
    });
}

} // namespace ovr
