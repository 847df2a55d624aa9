#include "plugin/network/line_buffer.h"

#include "plugin/core/text_helpers.h"

#include <algorithm>

namespace xwemp {

namespace {

// The first CR or LF in data[from, from + window), or npos.
size_t findLineEnd(const std::string& data, size_t from, size_t window) {
    if (from >= data.size()) return std::string::npos;
    const char* end = xwemp::findLineEnd(data.data() + from, std::min(window, data.size() - from));
    return end ? static_cast<size_t>(end - data.data()) : std::string::npos;
}

} // namespace

void LineBuffer::append(const char* data, size_t size) {
    // Lines taken are dropped here in one move, not one erase per line.
    if (start_ > 0) {
        data_.erase(0, start_);
        start_ = 0;
    }
    data_.append(data, size);
}

void LineBuffer::dropPendingLf() {
    if (skipLf_ && start_ < data_.size()) {
        if (data_[start_] == '\n') ++start_;
        skipLf_ = false;
    }
}

LineBuffer::Take LineBuffer::take(std::string& line) {
    dropPendingLf();
    // A line end further on than the longest line allowed changes nothing.
    const size_t end = findLineEnd(data_, start_, maxLineLength_ + 1);
    if (end == std::string::npos) return size() > maxLineLength_ ? Take::TooLong : Take::Nothing;
    if (end - start_ > maxLineLength_) return Take::TooLong;
    line.assign(data_, start_, end - start_);
    size_t next = end + 1;
    if (data_[end] == '\r') {
        if (next < data_.size()) {
            if (data_[next] == '\n') ++next;
        } else {
            // The LF may come with the next read.
            skipLf_ = true;
        }
    }
    start_ = next;
    ++linesTaken_;
    if (start_ == data_.size()) {
        data_.clear();
        start_ = 0;
    }
    return Take::Line;
}

size_t LineBuffer::unreadStart() const {
    // The LF of a CR LF split between two appends belongs to the line before.
    return start_ + ((skipLf_ && start_ < data_.size() && data_[start_] == '\n') ? 1 : 0);
}

bool LineBuffer::hasCompleteLine() const {
    return findLineEnd(data_, unreadStart(), std::string::npos) != std::string::npos;
}

bool LineBuffer::hasPartialLine() const {
    const size_t from = unreadStart();
    return from < data_.size() && findLineEnd(data_, from, std::string::npos) == std::string::npos;
}

std::string LineBuffer::takeRest() {
    dropPendingLf();
    std::string rest = data_.substr(start_);
    clear();
    return rest;
}

void LineBuffer::clear() {
    data_.clear();
    start_ = 0;
    skipLf_ = false;
}

} // namespace xwemp
