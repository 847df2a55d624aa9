#include "plugin/network/line_buffer.h"

namespace xwemp {

void LineBuffer::dropPendingLf() {
    if (skipLf_ && !data_.empty()) {
        if (data_[0] == '\n') data_.erase(0, 1);
        skipLf_ = false;
    }
}

LineBuffer::Take LineBuffer::take(std::string& line) {
    dropPendingLf();
    const size_t end = data_.find_first_of("\r\n");
    if (end == std::string::npos)
        return data_.size() > maxLineLength_ ? Take::TooLong : Take::Nothing;
    if (end > maxLineLength_) return Take::TooLong;
    line.assign(data_, 0, end);
    size_t drop = end + 1;
    if (data_[end] == '\r') {
        if (drop < data_.size()) {
            if (data_[drop] == '\n') ++drop;
        } else {
            // The LF may come with the next read.
            skipLf_ = true;
        }
    }
    data_.erase(0, drop);
    return Take::Line;
}

bool LineBuffer::hasCompleteLine() const {
    const size_t from = (skipLf_ && !data_.empty() && data_[0] == '\n') ? 1 : 0;
    return data_.find_first_of("\r\n", from) != std::string::npos;
}

void LineBuffer::clear() {
    data_.clear();
    skipLf_ = false;
}

} // namespace xwemp
