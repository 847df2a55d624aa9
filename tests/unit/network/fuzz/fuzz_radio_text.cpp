// The voice-room texts stations send ("server/channel") and the frequency
// texts of their destinations: whatever is accepted cannot add a field to the
// voice address, and frequencies keep their point where the radio expects it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/network/radio_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (xwemp::isVoiceRoomText(text)) {
        const size_t slash = text.find('/');
        if (slash == std::string::npos) std::abort();
        const std::string server = text.substr(0, slash);
        const std::string channel = text.substr(slash + 1);
        if (xwemp::isAcceptableVoiceServer(server) &&
            server.find_first_of("/\\ \t\r\n%") != std::string::npos)
            std::abort();
        if (xwemp::isAcceptableVoiceChannel(channel) &&
            channel.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    const std::string padded = xwemp::padFrequencyText(text);
    if (padded.size() < 7 || padded.compare(0, text.size(), text) != 0) std::abort();
    const std::string frequency = xwemp::frequencyFromDestination(text);
    if (frequency.size() > 3 && frequency[3] == '.' && !xwemp::isFrequencyText(frequency))
        std::abort();
    xwemp::destinationFromFrequency(text);
    if (size >= sizeof(int)) {
        int value;
        std::memcpy(&value, data, sizeof value);
        const std::string com = xwemp::formatComFrequency(value);
        if (com.size() < 4 || com[3] != '.') std::abort();
    }
    return 0;
}
