#pragma once
#include <utility>

#include "platform/core/Sink.h"

namespace engine {

// A handler list on an object's public face: everyone may subscribe, only the Owner may raise or
// clear it.
template <class Owner, class... Args>
class Signal : public Sink<Args...> {
public:
    Signal() = default;

private:
    friend Owner;

    void Invoke(Args... args) const { this->Raise(std::forward<Args>(args)...); }
    void operator()(Args... args) const { this->Raise(std::forward<Args>(args)...); }
    using Sink<Args...>::Clear;
};

}  // namespace engine
