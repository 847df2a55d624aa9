#pragma once
// The model library's process-wide state, shared by its own files only.
#include "plugin/csl/csl.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace xwemp {

// One model of a package. Kind 0 is an X-Plane aircraft file, which takes a
// multiplayer slot; other kinds are drawn by the library itself.
struct CslModel {
    int kind = 0;
    std::string file;
    int slot = -1;
};

struct CslPackage {
    std::string name;
    std::string path;
    std::vector<std::unique_ptr<CslModel>> models;
};

struct CslPlaneObserver {
    CslPlaneObserverCallback callback = nullptr;
    void* refcon = nullptr;
    int pluginId = -1;
};

struct CslState {
    std::vector<std::unique_ptr<CslPlane>> planes;
    // The same planes for the handle check the renderer makes several times
    // per plane and frame: a linear search there grows with the square of
    // the traffic.
    std::unordered_set<const CslPlane*> planeSet;
    std::vector<CslPlaneObserver> observers;
    std::string defaultIcao;
    CslIntPrefCallback intPref = nullptr;
    CslFloatPrefCallback floatPref = nullptr;
    CslRenderCallback renderer = nullptr;
    void* rendererRefcon = nullptr;
    std::vector<std::string> slotModels;
    int activeAircraftCount = 1;
    bool labelsEnabled = true;
    bool dumpArmed = false;
    std::vector<std::unique_ptr<CslPackage>> packages;
    // cslInit runs once per process; later calls answer with its result.
    bool initialised = false;
    std::string initResult;
};

CslState& cslState();

// The model for a type, airline and livery; null when nothing matches.
const CslModel* cslMatchModel(const std::string& icao, const std::string& airline,
                              const std::string& livery, bool allowDefault);
// Reads the packages, related types and type table; false on any problem.
bool cslLoadPackages(const std::string& cslFolder, const std::string& relatedPath,
                     const std::string& doc8643Path);
bool cslLoadLightTexture(const std::string& lightsPath);
// The built-in renderer, run in the airplanes phase.
void cslRenderPlanes(int isBefore);

} // namespace xwemp
