#pragma once
// The commands the pilot types after a '.' into the scratchpad or a chat
// window: messages, requests, switches, radios and a few diagnostics.
#include <string>
#include <vector>

namespace xwemp {

class PilotClient;

class DotCommands {
  public:
    explicit DotCommands(PilotClient& client) : client_(client) {}

    // text: what was typed, with its leading '.'. Every outcome is a packet,
    // a setting or a console line; a malformed command does nothing.
    void run(const std::string& text);

    static const std::vector<std::string>& helpLines();

  private:
    bool online() const;
    void shown(int color, const std::string& text);
    void printed(int color, const std::string& text, bool copied = true);

    void privateMessage(const std::string& argument);
    void transponder(const std::string& argument);
    void tune(int com, const std::string& argument);
    void qnh(const std::string& argument);
    void altimeter(const std::string& argument);
    void kill(const std::string& argument);
    void dumpWeather(const std::string& argument);
    void model(const std::string& argument);

    PilotClient& client_;
};

} // namespace xwemp
