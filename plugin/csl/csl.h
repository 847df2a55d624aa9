#pragma once
// The CSL model library's interface: it keeps its own process-wide state, a
// list of registered planes, and asks each plane's data callback for its
// position, surfaces and transponder once per frame at most (once the
// callback has delivered). Its only client is the multiplayer manager.
#include "plugin/csl/plane_data.h"

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace xwemp {

struct CslModel;
struct CslPlane;

using PlaneDataCallback = PlaneDataResult (*)(CslPlane* plane, PlaneDataType type, void* record,
                                              void* refcon);
using CslIntPrefCallback = int32_t (*)(const char* section, const char* key, int32_t fallback);
using CslFloatPrefCallback = float (*)(const char* section, const char* key, float fallback);
// Called with the renderer's reference value, the draw callback's is-before
// flag and the draw callback's reference value.
using CslRenderCallback = void (*)(void* rendererRefcon, int isBefore, void* drawRefcon);
// Events: 1 created, 2 model changed, 3 about to be destroyed.
using CslPlaneObserverCallback = void (*)(CslPlane* plane, int event, void* refcon);

enum CslPlaneEvent { kCslPlaneCreated = 1, kCslPlaneModelChanged = 2, kCslPlaneDestroyed = 3 };

template <typename Record> struct CslCachedRecord {
    int32_t frame = -1; // frame of the last answer with new data
    Record record;
};

// One registered aircraft; the client holds its address as its handle.
struct CslPlane {
    std::string icao;
    std::string airline;
    std::string livery;
    const CslModel* model = nullptr; // null when nothing matched
    PlaneDataCallback dataCallback = nullptr;
    void* refcon = nullptr;
    CslCachedRecord<PlanePosition> positionCache;
    CslCachedRecord<PlaneSurfaces> surfacesCache;
    CslCachedRecord<PlaneRadar> radarCache;
};

extern const char* const kCslInitProblems;
extern const char* const kCslEnableProblems;

// Loads the packages and registers the draw callbacks, once per process: a
// later call returns the first call's result. "" on success.
std::string cslInit(const char* cslFolder, const char* relatedPath, const char* lightsPath,
                    const char* doc8643Path, const char* defaultIcao, CslIntPrefCallback intPref,
                    CslFloatPrefCallback floatPref);
// Takes X-Plane's multiplayer aircraft; "" on success.
std::string cslEnable();
// Gives each multiplayer slot its aircraft file when it differs.
void cslLoadSlotModels();

CslPlane* cslCreatePlane(const char* icao, const char* airline, const char* livery,
                         PlaneDataCallback callback, void* refcon);
void cslChangePlaneModel(CslPlane* plane, const char* icao, const char* airline,
                         const char* livery);
void cslDestroyPlane(CslPlane* plane);

int cslCountPlanes();
// Null for an index outside the list.
CslPlane* cslGetNthPlane(int index);
// The frame in which new data of that type last arrived, -1 when none ever
// did, when the plane is unknown or the type is not 2, 4 or 8. Copies the
// cached record into the caller's, at most the smaller of the two sizes.
int cslGetPlaneData(CslPlane* plane, PlaneDataType type, void* record);
// The handle when it is in the list (and its index through position), else null.
CslPlane* cslFindPlane(CslPlane* plane, int* position = nullptr);

// Copies into caller buffers (which may be null) when the plane is known;
// each buffer takes at most bufferSize bytes with the terminating NUL.
void cslGetPlaneIcaoAndLivery(CslPlane* plane, char* icao, char* livery, size_t bufferSize);
bool cslModelExists(const char* icao);
void cslAddPlaneObserver(CslPlaneObserverCallback callback, void* refcon);
void cslRemovePlaneObserver(CslPlaneObserverCallback callback, void* refcon);
void cslSetDefaultIcao(const char* icao);
void cslSetRenderer(CslRenderCallback callback, void* refcon);
void cslDumpDebugInfo();
void cslDisableLabels();
void cslEnableLabels();
bool cslLabelsEnabled();

// The draw callbacks cslInit registers.
int cslGaugeDrawCallback(int phase, int isBefore, void* refcon);
int cslPlaneDrawCallback(int phase, int isBefore, void* refcon);

// What the renderer reads and writes each frame.
int cslActiveAircraftCount();
void cslSetActiveAircraftCount(int count);
// The aircraft file of each multiplayer slot; entry 0 is the user's aircraft.
const std::vector<std::string>& cslSlotModels();

// Ends the thread that reads models and textures, dropping the loads under
// way; the models they were for are asked for again when next drawn. For
// XPluginStop and XPluginDisable.
void cslStopLoading();
// Whether that thread runs, and the loads it has not finished.
bool cslLoading();
size_t cslLoadsUnderWay();

// Forgets every plane, observer and the stored init result, as unloading the
// plug-in does: for tests that run several simulators in one process.
void cslResetForTests();

} // namespace xwemp
