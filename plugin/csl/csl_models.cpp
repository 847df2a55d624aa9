// Textures, OBJ7 models and the renderer: not drawn yet.
#include "plugin/csl/csl_state.h"

namespace xwemp {

void renderPlanes() {}
void initRenderer() {}

} // namespace xwemp
