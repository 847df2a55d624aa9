#pragma once
// Gathers received bytes and hands out complete lines. A line ends at CR, LF
// or CR LF; a CR LF split between two appends is still one line end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace xwemp {

class LineBuffer {
  public:
    enum class Take { Line, Nothing, TooLong };

    explicit LineBuffer(size_t maxLineLength) : maxLineLength_(maxLineLength) {}

    void append(const char* data, size_t size);
    // Line: line holds the next line without its end. TooLong: the next line
    // already exceeds the limit.
    Take take(std::string& line);
    bool hasCompleteLine() const;
    // Bytes of a line begun and not yet ended wait, and no complete line does.
    bool hasPartialLine() const;
    // Lines taken since the buffer was made: a changed count means progress.
    uint64_t linesTaken() const { return linesTaken_; }
    // The bytes after the last line end (a last line the peer never ended);
    // empties the buffer.
    std::string takeRest();
    // Bytes waiting that no line taken has used yet.
    size_t size() const { return data_.size() - start_; }
    void clear();

  private:
    void dropPendingLf();
    size_t unreadStart() const;

    size_t maxLineLength_;
    std::string data_;
    size_t start_ = 0; // data_ before it is already taken
    bool skipLf_ = false;
    uint64_t linesTaken_ = 0;
};

} // namespace xwemp
