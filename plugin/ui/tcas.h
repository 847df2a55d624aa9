#pragma once
// The TCAS display. Not built yet: the operations exist and do nothing.
#include <string>

namespace xwemp {

class Tcas {
  public:
    void create() {}
    void destroyWindow() {}
    void updateTarget(const std::string&, double, double, float, int, float, float) {}
    void tick() {}
    bool evaluateAdvisory(int) { return false; }
    void playAural(int) {}
    void draw() {}
    int handleMouse(int, int, int) { return 0; }
};

} // namespace xwemp
