// The lines taken from the receive buffer do not depend on how the bytes were
// cut into reads. The first byte chooses the read sizes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/network/line_buffer.h"

namespace {

constexpr size_t kLimit = 64;

std::vector<std::string> drain(xwemp::LineBuffer& buffer, bool& tooLong) {
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        const auto result = buffer.take(line);
        if (result == xwemp::LineBuffer::Take::TooLong) tooLong = true;
        if (result != xwemp::LineBuffer::Take::Line) return lines;
        if (line.size() > kLimit || line.find_first_of("\r\n") != std::string::npos) std::abort();
        lines.push_back(line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 17;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    xwemp::LineBuffer whole(kLimit);
    whole.append(bytes, length);
    bool wholeTooLong = false;
    const std::vector<std::string> expected = drain(whole, wholeTooLong);

    xwemp::LineBuffer pieces(kLimit);
    std::vector<std::string> lines;
    bool piecesTooLong = false;
    for (size_t at = 0; at < length && !piecesTooLong; at += step) {
        pieces.append(bytes + at, std::min(step, length - at));
        for (std::string& line : drain(pieces, piecesTooLong))
            lines.push_back(std::move(line));
    }
    if (lines != expected || piecesTooLong != wholeTooLong) std::abort();
    return 0;
}
