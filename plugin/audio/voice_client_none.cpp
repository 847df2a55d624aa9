// The 64-bit plug-in never starts the voice client itself; the 32-bit one
// links plugin/build32's start in place of this.
#include "plugin/audio/voice_control.h"

#if !XWEMP_BUILD32
namespace xwemp {
void VoiceControl::startClient(bool) {}
} // namespace xwemp
#endif
