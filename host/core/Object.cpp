#include "host/core/Object.h"

#include <atomic>

namespace host {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId.fetch_add(1)), token_(std::make_shared<char>(0)) {}

Object::~Object() = default;

}  // namespace host
