// Packages, model matching, the light texture and the renderer: the library
// has none of them yet, so nothing is read, nothing matches (planes carry a
// null model) and nothing is drawn.
#include "plugin/csl/csl_state.h"

namespace xwemp {

const CslModel* cslMatchModel(const std::string&, const std::string&, const std::string&, bool) {
    return nullptr;
}

bool cslLoadPackages(const std::string&, const std::string&, const std::string&) {
    return true;
}

bool cslLoadLightTexture(const std::string&) {
    return true;
}

void cslRenderPlanes(int) {}

} // namespace xwemp
