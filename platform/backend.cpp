/*
 * Keeps the one active backend in a pointer it does not own; asking without one throws.
 */
#include "platform/backend.h"

namespace vexel::platform {

namespace {
constinit Backend* activeBackend = nullptr;
}

Backend& backend() {
    if (!activeBackend) throw std::logic_error("no platform backend is installed");
    return *activeBackend;
}

void useBackend(Backend* active) { activeBackend = active; }

}  // namespace vexel::platform
