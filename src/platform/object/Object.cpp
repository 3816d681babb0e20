/*
 * Gives each object a fresh id and a shared handle, whose target the destructor clears for
 * surviving Refs.
 */
#include "platform/object/Object.h"

namespace truck {
namespace {
std::uint64_t nextId = 1;
}

Object::Object() : handle_(std::make_shared<detail::Handle>()), id_(nextId++) {
  handle_->target = this;
}

Object::~Object() {
  handle_->target = nullptr;
}

}  // namespace truck
