#pragma once
// The server handshake, shared by the plug-in's session and the stand-in
// server: the client's answer to "!S" and the server's proof in "!R".
#include "plugin/core/texts.h"

#include <cstdint>
#include <string>

namespace xwemp {

// The client key used when the configuration names none.
const std::string& defaultClientKey();

// 31-bit answer from the client key and the server's number.
uint32_t handshakeAnswer(const std::string& clientKey, uint32_t serverNumber);
// 31-bit proof of the VID; the shifts follow from seed + answer. "" gives 0.
uint32_t handshakeProof(const std::string& vid, uint64_t seed, uint64_t answer);

} // namespace xwemp
