#pragma once
#include "plugin/ui/chat_window.h"

namespace xwemp {

class PilotClient;

// A chat window's commands, messages and [X] go through the client.
ChatWindowHooks chatWindowHooks(PilotClient& client);

} // namespace xwemp
