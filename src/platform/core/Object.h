#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and every Ref to it, so a Ref can tell that its target is gone without
// touching freed memory.
struct ObjectLife {
    bool alive = true;
};

// Base of everything a scene holds (game objects and components): an identity and a life token.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return _id; }
    // False once destroyed (at the end of the frame Destroy was asked in, or at DestroyImmediate).
    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<ObjectLife>& LifeToken() const { return _life; }

protected:
    void MarkDead() { _life->alive = false; }

private:
    std::shared_ptr<ObjectLife> _life;
    std::uint64_t _id;
};

}  // namespace engine
