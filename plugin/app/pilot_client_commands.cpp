// Commands typed into the scratchpad or a chat window. Only the navaid finder
// and the dataref inspector so far; other keywords do nothing.
#include "plugin/app/pilot_client.h"
#include "plugin/core/text_helpers.h"

namespace xwemp {

void PilotClient::executeDotCommand(const std::string& command) {
    if (command.size() < 4) return;
    const std::string text = trimWhitespace(command.substr(1));
    const size_t blank = text.find(' ');
    const std::string keyword = toUpperAscii(text.substr(0, blank));
    const std::string argument =
        blank == std::string::npos ? text : trimWhitespace(text.substr(blank + 1));
    if (argument.empty()) return;
    if (keyword == "FIND") {
        for (const std::string& line : navaidFinder_.find(argument))
            cduWindow_.print(kWhite, line, true);
    } else if (keyword == "INSPECTOR") {
        getDatarefInspector().show();
    }
}

} // namespace xwemp
