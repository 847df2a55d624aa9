#pragma once
// The texts of the radios: frequency texts, the text-message destinations
// that carry a frequency, and the voice rooms that ATIS lines announce.
#include <string>

namespace xwemp {

// 12280 -> "122.800", 12282 -> "122.825", 122805 -> "122.805". Values in
// 10-kHz units (5 digits) ending in 2 or 7 are 25-kHz channels shown
// truncated by the simulator. Fewer than 3 digits are padded in front and
// a negative value counts as 0, so the point always stands at index 3.
std::string formatComFrequency(int frequency);
// Pads at the end with '0' to 7 characters.
std::string padFrequencyText(const std::string& text);
// A COM station name whose index 3 is '.' is a frequency text, not a station.
bool isFrequencyText(const std::string& name);
// "@22800" -> "122.800"; a destination too short for the point keeps none.
std::string frequencyFromDestination(const std::string& destination);
// "122.800" -> "@22800".
std::string destinationFromFrequency(const std::string& frequencyText);

// "server/channel" with a '.' in the server and a '_' in the channel.
bool isVoiceRoomText(const std::string& text);
// Where the pilot's login goes: a host name or IPv4 address of letters,
// digits, '.' and '-', with an optional ":port".
bool isAcceptableVoiceServer(const std::string& server);
// No character that could start another field of the voice address.
bool isAcceptableVoiceChannel(const std::string& channel);

} // namespace xwemp
