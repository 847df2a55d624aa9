// The stub leaves the simulator's clock to its users; the model library's
// targets never draw, so a fixed time will do.
#include "XPLMProcessing.h"

XPLM_API float XPLMGetElapsedTime() {
    return 1.0f;
}
