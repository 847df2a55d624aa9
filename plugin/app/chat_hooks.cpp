#include "plugin/app/chat_hooks.h"

#include "plugin/app/pilot_client.h"

namespace xwemp {

ChatWindowHooks chatWindowHooks(PilotClient& client) {
    ChatWindowHooks hooks;
    hooks.runDotCommand = [&client](const std::string& text) { client.executeDotCommand(text); };
    hooks.sendTextMessage = [&client](const std::string& to, const std::string& text) {
        client.session().sendTextMessage(to, text);
    };
    hooks.hide = [&client](ChatWindow& window) { client.hideChatWindow(&window); };
    return hooks;
}

} // namespace xwemp
