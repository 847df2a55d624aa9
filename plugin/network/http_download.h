#pragma once
// One file fetched over HTTP. Not built yet: every download fails at once
// with an error text that says so.
#include <string>

namespace xwemp {

class HttpDownload {
  public:
    enum State { kWaiting = 0, kReceiving = 1, kDone = 2, kFailed = 3 };

    int start(const std::string&, const std::string&, float) {
        errorText_ = "downloads are not available in this build";
        return kFailed;
    }
    int poll(float, float) { return kFailed; }
    const std::string& errorText() const { return errorText_; }

  private:
    std::string errorText_;
};

} // namespace xwemp
