// The plane list, the per-frame plane-data cache and the small calls around them.
#include "plugin/csl/csl_state.h"
#include "plugin/csl/csl_loader.h"
#include "plugin/csl/csl_renderer.h"
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/obj7.h"

#include "plugin/core/log.h"

#include "XPLMPlugin.h"
#include "XPLMProcessing.h"

#include <algorithm>
#include <cstring>

namespace xwemp {

namespace {

void notify(CslPlane* plane, int event) {
    // Copied: an observer may add or remove observers.
    const std::vector<CslPlaneObserver> observers = cslState().observers;
    for (const CslPlaneObserver& o : observers)
        if (o.callback) o.callback(plane, event, o.refcon);
}

template <typename Record>
int answerFromCache(CslPlane* plane, PlaneDataType type, CslCachedRecord<Record>& cache,
                    void* record, int frame) {
    if (cache.frame != frame && plane->dataCallback) {
        if (plane->dataCallback(plane, type, &cache.record, plane->refcon) == kPlaneDataNew)
            cache.frame = frame;
    }
    if (record) {
        // Both size fields come from outside the library: the smaller one,
        // never below zero and never beyond the record.
        int32_t callerSize = 0;
        std::memcpy(&callerSize, record, sizeof callerSize);
        const int32_t size = std::min(cache.record.size, callerSize);
        const size_t bytes = size <= 0 ? 0 : std::min(size_t(size), sizeof(Record));
        std::memcpy(record, &cache.record, bytes);
    }
    return cache.frame;
}

} // namespace

CslState& cslState() {
    static CslState state;
    return state;
}

CslPlane* cslCreatePlane(const char* icao, const char* airline, const char* livery,
                         PlaneDataCallback callback, void* refcon) {
    auto plane = std::make_unique<CslPlane>();
    plane->icao = icao ? icao : "";
    plane->airline = airline ? airline : "";
    plane->livery = livery ? livery : "";
    plane->dataCallback = callback;
    plane->refcon = refcon;
    plane->model = matchCslModel(plane->icao, plane->airline, plane->livery, true);
    CslPlane* handle = plane.get();
    cslState().planeSet.insert(handle);
    cslState().planes.push_back(std::move(plane));
    notify(handle, kCslPlaneCreated);
    return handle;
}

void cslChangePlaneModel(CslPlane* plane, const char* icao, const char* airline,
                         const char* livery) {
    if (!cslFindPlane(plane)) return;
    plane->icao = icao ? icao : "";
    plane->airline = airline ? airline : "";
    plane->livery = livery ? livery : "";
    plane->model = matchCslModel(plane->icao, plane->airline, plane->livery, true);
    notify(plane, kCslPlaneModelChanged);
}

void cslDestroyPlane(CslPlane* plane) {
    int position = -1;
    if (!cslFindPlane(plane, &position)) return;
    notify(plane, kCslPlaneDestroyed);
    // An observer may have destroyed it meanwhile.
    if (!cslFindPlane(plane, &position)) return;
    auto& planes = cslState().planes;
    cslState().planeSet.erase(plane);
    planes.erase(planes.begin() + position);
}

int cslCountPlanes() {
    return int(cslState().planes.size());
}

CslPlane* cslGetNthPlane(int index) {
    const auto& planes = cslState().planes;
    if (index < 0 || index >= int(planes.size())) return nullptr;
    return planes[size_t(index)].get();
}

CslPlane* cslFindPlane(CslPlane* plane, int* position) {
    if (!plane || !cslState().planeSet.count(plane)) return nullptr;
    if (!position) return plane;
    const auto& planes = cslState().planes;
    for (size_t i = 0; i < planes.size(); ++i) {
        if (planes[i].get() != plane) continue;
        if (position) *position = int(i);
        return plane;
    }
    return nullptr;
}

int cslGetPlaneData(CslPlane* plane, PlaneDataType type, void* record) {
    if (!cslFindPlane(plane)) return -1;
    const int frame = XPLMGetCycleNumber();
    switch (type) {
    case kPlaneDataPosition:
        return answerFromCache(plane, type, plane->positionCache, record, frame);
    case kPlaneDataSurfaces:
        return answerFromCache(plane, type, plane->surfacesCache, record, frame);
    case kPlaneDataRadar:
        return answerFromCache(plane, type, plane->radarCache, record, frame);
    }
    return -1;
}

void cslGetPlaneIcaoAndLivery(CslPlane* plane, char* icao, char* livery, size_t bufferSize) {
    if (!cslFindPlane(plane) || bufferSize == 0) return;
    auto copy = [bufferSize](char* out, const std::string& text) {
        if (!out) return;
        const size_t n = std::min(text.size(), bufferSize - 1);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    };
    copy(icao, plane->icao);
    copy(livery, plane->livery);
}

bool cslModelExists(const char* icao) {
    return matchCslModel(icao ? icao : "", "", "", false) != nullptr;
}

void cslAddPlaneObserver(CslPlaneObserverCallback callback, void* refcon) {
    cslState().observers.push_back({callback, refcon, XPLMGetMyID()});
}

void cslRemovePlaneObserver(CslPlaneObserverCallback callback, void* refcon) {
    auto& observers = cslState().observers;
    const int me = XPLMGetMyID();
    const auto it =
        std::find_if(observers.begin(), observers.end(), [&](const CslPlaneObserver& o) {
            return o.callback == callback && o.refcon == refcon && o.pluginId == me;
        });
    if (it != observers.end()) observers.erase(it);
}

void cslSetDefaultIcao(const char* icao) {
    cslState().defaultIcao = icao ? icao : "";
}

void cslSetRenderer(CslRenderCallback callback, void* refcon) {
    cslState().renderer = callback;
    cslState().rendererRefcon = callback ? refcon : nullptr;
}

void cslDumpDebugInfo() {
    CslState& s = cslState();
    for (const auto& package : s.packages) {
        logText("VUD CSL: Package " + package->name + " path = " + package->path + "\n");
        for (const auto& model : package->models)
            logText("VUD CSL:         Plane " + model->path + " = " + std::to_string(model->slot) +
                    "\n");
        const std::pair<const char*, const CslKeyTable*> tables[] = {
            {"ICAO AIRLINE LIVERY", &package->byIcaoAirlineLivery},
            {"ICAO AIRLINE", &package->byIcaoAirline},
            {"GROUP AIRLINE LIVERY", &package->byGroupAirlineLivery},
            {"GROUP AIRLINE", &package->byGroupAirline},
            {"ICAO", &package->byIcao},
            {"GROUP", &package->byGroup}};
        for (const auto& table : tables) {
            logText(std::string("VUD CSL:           Table ") + table.first + "\n");
            for (const auto& entry : *table.second)
                logText("VUD CSL:                " + std::string(entry.first) + " -> " +
                        std::to_string(entry.second) + "\n");
        }
    }
    s.dumpArmed = true;
}

void cslDisableLabels() {
    cslState().labelsEnabled = false;
}

void cslEnableLabels() {
    cslState().labelsEnabled = true;
}

bool cslLabelsEnabled() {
    return cslState().labelsEnabled;
}

int cslActiveAircraftCount() {
    return cslState().activeAircraftCount;
}

void cslSetActiveAircraftCount(int count) {
    cslState().activeAircraftCount = count;
}

const std::vector<std::string>& cslSlotModels() {
    return cslState().slotModels;
}

void cslStopLoading() {
    cslLoader().stop();
    dropObjModelLoads();
    dropCslTextureLoads();
    // Models waiting on a dropped load ask again when next drawn.
    for (const auto& package : cslState().packages)
        for (const auto& model : package->models) {
            if (model->objLoading) model->objTried = model->objLoading = false;
            if (model->textureLoading) model->textureTried = model->textureLoading = false;
            if (model->litTextureLoading) model->litTextureTried = model->litTextureLoading = false;
        }
}

bool cslLoading() {
    return cslLoader().running();
}

size_t cslLoadsUnderWay() {
    return objModelLoadsUnderWay() + cslTextureLoadsUnderWay();
}

void cslResetForTests() {
    cslStopLoading();
    cslState() = CslState();
    resetTexturesForTests();
    resetObjModelsForTests();
    resetRendererForTests();
}

} // namespace xwemp
