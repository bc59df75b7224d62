/*
 * Gives each object a rising id and marks its shared life token dead on destruction.
 */
#include "platform/core/Object.h"

namespace engine {
namespace {
std::uint64_t nextId = 1;
}

Object::Object() : _life(std::make_shared<ObjectLife>()), _id(nextId++) {}

Object::~Object() { _life->alive = false; }

}  // namespace engine
