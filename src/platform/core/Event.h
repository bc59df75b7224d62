#pragma once
#include <utility>

#include "platform/core/Sink.h"

namespace engine {

// A handler list that anyone holding it may raise: for a list its owner keeps to itself, or hands
// out only as a Sink.
template <class... Args>
class Event : public Sink<Args...> {
public:
    Event() = default;

    void Invoke(Args... args) const { this->Raise(std::forward<Args>(args)...); }
    void operator()(Args... args) const { this->Raise(std::forward<Args>(args)...); }
    using Sink<Args...>::Clear;
};

}  // namespace engine
