// Stand-ins for graphics operations the script commands call that are still
// being built; the real definitions replace these at link time.
#include "graphics/Graphics.h"

__attribute__((weak)) int Graphics::BeginTransition(TransitionType, const TransitionParams*) { return 0; }
__attribute__((weak)) int Graphics::StepTransition() { return 0; }
