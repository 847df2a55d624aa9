// Runs the plug-in's NAT test once against the STUN server named on the command
// line and prints "result|p2p mode|line", for nat_router_test.sh to check from
// inside a network namespace behind a router.
#include "plugin/multiplayer/multiplayer_manager.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nat_probe host:port\n";
        return 2;
    }
    std::string line;
    xwemp::MultiplayerManager mp;
    mp.hooks().printDebug = [&line](int, const std::string& text) { line = text; };
    mp.hooks().resourceDirectory = [] { return std::string(XWEMP_RESOURCES_DIR "/"); };
    if (!mp.init(true, 1024, 5000, 0, "A320")) {
        std::cerr << "multiplayer init failed\n";
        return 1;
    }
    mp.detectNat(argv[1]);
    std::cout << mp.stun().result() << "|" << mp.p2pMode() << "|" << line << std::endl;
    return 0;
}
