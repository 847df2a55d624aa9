#include "plugin/ui/panel_graphics.h"

namespace xwemp {

uint8_t panelStatusFlags = 0;

} // namespace xwemp
