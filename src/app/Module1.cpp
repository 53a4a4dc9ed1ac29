// The shared state object.
#include "app/Module1.h"

namespace zs {

namespace {
SharedState g_state;
}

SharedState& Module1() {
    return g_state;
}

void ResetModule1() {
    g_state = SharedState();
}

}  // namespace zs
