// Commands typed into the scratchpad or a chat window. Not built yet: every
// command does nothing.
#include "plugin/app/pilot_client.h"

namespace xwemp {

void PilotClient::executeDotCommand(const std::string&) {}

} // namespace xwemp
