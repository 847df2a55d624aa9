#pragma once
// The model library's process-wide state, shared by its own files only.
#include "plugin/csl/csl.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace xwemp {

// One model of a package. Kind 0 is an X-Plane aircraft file, which takes a
// multiplayer slot; kind 1 an OBJ7 file that the library draws itself.
struct CslModel {
    int kind = 0;
    std::string path;
    bool hasGear = true;
    int slot = -1;
    bool objPending = false;
    bool objTried = false;
    int objIndex = 0; // -1 once the file failed to read
    bool hasTexture = false;
    std::string texturePath;
    bool textureTried = false;
    int textureId = 0;
    bool hasLitTexture = false;
    std::string litTexturePath;
    bool litTextureTried = false;
    int litTextureId = 0;
};

// The keys join type or group, airline and livery with one blank.
using CslKeyTable = std::map<std::string, int>;

struct CslPackage {
    std::string name; // the folder's entry name
    std::string path; // its "vud_aircraft.txt"
    // Owned one by one: planes keep pointers to models while packages grow.
    std::vector<std::unique_ptr<CslModel>> models;
    CslKeyTable byIcaoAirlineLivery;
    CslKeyTable byIcaoAirline;
    CslKeyTable byGroupAirlineLivery;
    CslKeyTable byGroupAirline;
    CslKeyTable byIcao;
    CslKeyTable byGroup;
};

// One line of the type list: description such as "L2J" and wake category.
struct AircraftCode {
    std::string designator;
    std::string description;
    char wake = 0;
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
    std::map<std::string, AircraftCode> aircraftCodes;
    std::map<std::string, std::string> groups;       // type -> related-type group
    std::map<std::string, std::string> packageNames; // exported name -> folder
    std::string cslFolder;
    // cslInit runs once per process; later calls answer with its result.
    bool initialised = false;
    std::string initResult;
};

CslState& cslState();

// The model for a type, airline and livery; null when nothing matches.
const CslModel* matchCslModel(const std::string& icao, const std::string& airline,
                              const std::string& livery, bool allowDefault);
// Reads the type list, the related types and the packages; false on any problem.
bool loadCslPackages(const std::string& cslFolder, const std::string& relatedPath,
                     const std::string& doc8643Path);
// True when the package warned about anything but a missing package file.
bool parseCslPackage(const std::string& folder, int pass);
// Replaces a leading exported package name by its folder.
bool resolveCslPath(std::string& path);
// One line of at most size - 1 characters, its line end (CR, LF, CR LF or
// LF CR) stored as one character; null at the end of the file.
char* readCslLine(char* buffer, int size, std::FILE* file);
// Tokens separated by any of separators; with maximum > 0 the last token is
// the rest of the text.
void splitCslTokens(const char* text, std::vector<std::string>& out, int maximum,
                    const char* separators);
// The "debug"/"model_matching" preference.
bool cslLogsMatching();

bool loadLightTexture(const std::string& lightsPath);
// The built-in renderer, run in the airplanes phase.
void renderPlanes();
void initRenderer();
bool fetchGlEntryPoints();

} // namespace xwemp
