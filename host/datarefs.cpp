// The dataref registry: simulator values seeded at reset, plug-in accessors,
// shared data. A null or unknown handle reads as zero and ignores writes.
#include "host/state.h"

#include <algorithm>
#include <cstring>

namespace xwemp::host {

namespace {

std::vector<DatarefSeedTable>& seedTables() {
    static std::vector<DatarefSeedTable> tables;
    return tables;
}

Dataref* addDataref(const std::string& name) {
    State& s = state();
    auto d = std::make_unique<Dataref>();
    d->name = name;
    Dataref* raw = d.get();
    s.datarefs.push_back(std::move(d));
    s.datarefByName[name] = raw;
    return raw;
}

void applySeed(const DatarefSeed& seed) {
    if (state().datarefByName.count(seed.name)) {
        warn("dataref seeded twice: " + seed.name);
        return;
    }
    Dataref* d = addDataref(seed.name);
    d->types = seed.type;
    d->writable = seed.writable;
    double first = seed.values.empty() ? 0.0 : seed.values.front();
    if (seed.type & xplmType_Int) d->i = static_cast<int>(first);
    if (seed.type & xplmType_Float) d->f = static_cast<float>(first);
    if (seed.type & xplmType_Double) d->d = first;
    if (seed.type & xplmType_IntArray)
        for (double v : seed.values)
            d->vi.push_back(static_cast<int>(v));
    if (seed.type & xplmType_FloatArray)
        for (double v : seed.values)
            d->vf.push_back(static_cast<float>(v));
    if (seed.type & xplmType_Data) {
        size_t size = std::max<size_t>(seed.byteSize, seed.bytes.size());
        d->bytes.assign(size, 0);
        std::copy(seed.bytes.begin(), seed.bytes.end(), d->bytes.begin());
    }
}

void notify(Dataref* d) {
    std::vector<Dataref::Listener> listeners = d->listeners;
    for (auto& l : listeners)
        if (l.func) l.func(l.refcon);
}

// A dataref of several scalar types keeps them in step.
void storeScalar(Dataref* d, double v) {
    if (d->types & xplmType_Int) d->i = static_cast<int>(v);
    if (d->types & xplmType_Float) d->f = static_cast<float>(v);
    if (d->types & xplmType_Double) d->d = v;
}

bool mismatch(Dataref* d, XPLMDataTypeID wanted, const char* call) {
    if (d->types & wanted) return false;
    warn(std::string(call) + " on " + d->name + ", which has another type");
    return true;
}

// X-Plane ignores a write to a read-only dataref; the host also keeps a
// record, so a test can check a whole scenario for them.
bool canWrite(Dataref* d, const char*) {
    if (d->writable) return true;
    state().readOnlyWrites.push_back(d->name);
    return !hostError("write to read-only dataref " + d->name);
}

// A plug-in's dataref reads as 0 and ignores writes while its owner is
// disabled.
bool ownerAway(const Dataref* d) {
    if (!d->ownedByPlugin) return false;
    const PluginRecord* p = findPlugin(d->owner);
    return !p || !p->enabled;
}

// Copies the window [offset, offset + max) of an array out; with no output
// buffer, tells the array's size.
template <typename T> int readArray(const std::vector<T>& from, T* out, int offset, int max) {
    if (!out) return static_cast<int>(from.size());
    if (offset < 0 || max <= 0 || offset >= static_cast<int>(from.size())) return 0;
    int n = std::min(max, static_cast<int>(from.size()) - offset);
    std::copy(from.begin() + offset, from.begin() + offset + n, out);
    return n;
}

template <typename T> void writeArray(std::vector<T>& to, const T* in, int offset, int count) {
    if (!in || offset < 0 || count <= 0 || offset >= static_cast<int>(to.size())) return;
    int n = std::min(count, static_cast<int>(to.size()) - offset);
    std::copy(in, in + n, to.begin() + offset);
}

} // namespace

bool registerDatarefSeeds(DatarefSeedTable table) {
    seedTables().push_back(table);
    return true;
}

void resetDatarefs() {
    for (DatarefSeedTable table : seedTables())
        for (const DatarefSeed& seed : table())
            applySeed(seed);
}

Dataref* liveDataref(XPLMDataRef ref) {
    if (!ref) return nullptr;
    Dataref* d = static_cast<Dataref*>(ref);
    return d->alive ? d : nullptr;
}

// ---- simulator side --------------------------------------------------------

namespace {
XPLMDataRef byName(const std::string& name) {
    auto it = state().datarefByName.find(name);
    if (it == state().datarefByName.end()) {
        warn("the test asked for an unknown dataref " + name);
        return nullptr;
    }
    return it->second;
}

// Simulator writes ignore the writable flag; plug-in datarefs are written
// as another plug-in would.
template <typename F> void simWrite(const std::string& name, F write) {
    XPLMDataRef ref = byName(name);
    Dataref* d = liveDataref(ref);
    if (!d) return;
    if (d->ownedByPlugin) {
        // As another plug-in would, but the test's mistake is no plug-in fault.
        if (d->writable)
            write(ref, nullptr);
        else
            warn("the test wrote read-only " + name);
        return;
    }
    write(ref, d);
    notify(d);
}
} // namespace

bool datarefExists(const std::string& name) {
    auto it = state().datarefByName.find(name);
    return it != state().datarefByName.end() && it->second->alive;
}

XPLMDataTypeID datarefTypes(const std::string& name) {
    return datarefExists(name) ? state().datarefByName[name]->types : xplmType_Unknown;
}

int getInt(const std::string& name) {
    return XPLMGetDatai(byName(name));
}
float getFloat(const std::string& name) {
    return XPLMGetDataf(byName(name));
}
double getDouble(const std::string& name) {
    return XPLMGetDatad(byName(name));
}

std::vector<int> getInts(const std::string& name) {
    XPLMDataRef ref = byName(name);
    std::vector<int> v(std::max(XPLMGetDatavi(ref, nullptr, 0, 0), 0));
    if (!v.empty()) v.resize(XPLMGetDatavi(ref, v.data(), 0, static_cast<int>(v.size())));
    return v;
}

std::vector<float> getFloats(const std::string& name) {
    XPLMDataRef ref = byName(name);
    std::vector<float> v(std::max(XPLMGetDatavf(ref, nullptr, 0, 0), 0));
    if (!v.empty()) v.resize(XPLMGetDatavf(ref, v.data(), 0, static_cast<int>(v.size())));
    return v;
}

std::string getBytes(const std::string& name) {
    XPLMDataRef ref = byName(name);
    std::string v(std::max(XPLMGetDatab(ref, nullptr, 0, 0), 0), '\0');
    if (!v.empty()) v.resize(XPLMGetDatab(ref, v.data(), 0, static_cast<int>(v.size())));
    return v;
}

void setInt(const std::string& name, int value) {
    simWrite(name, [&](XPLMDataRef ref, Dataref* d) {
        if (!d) return XPLMSetDatai(ref, value);
        if (!mismatch(d, xplmType_Int, "setInt")) storeScalar(d, value);
    });
}

void setFloat(const std::string& name, float value) {
    simWrite(name, [&](XPLMDataRef ref, Dataref* d) {
        if (!d) return XPLMSetDataf(ref, value);
        if (!mismatch(d, xplmType_Float, "setFloat")) storeScalar(d, value);
    });
}

void setDouble(const std::string& name, double value) {
    simWrite(name, [&](XPLMDataRef ref, Dataref* d) {
        if (!d) return XPLMSetDatad(ref, value);
        if (!mismatch(d, xplmType_Double, "setDouble")) storeScalar(d, value);
    });
}

void setInts(const std::string& name, const std::vector<int>& values, int offset) {
    std::vector<int> copy = values;
    simWrite(name, [&](XPLMDataRef ref, Dataref* d) {
        if (!d) return XPLMSetDatavi(ref, copy.data(), offset, static_cast<int>(copy.size()));
        if (!mismatch(d, xplmType_IntArray, "setInts"))
            writeArray(d->vi, copy.data(), offset, static_cast<int>(copy.size()));
    });
}

void setFloats(const std::string& name, const std::vector<float>& values, int offset) {
    std::vector<float> copy = values;
    simWrite(name, [&](XPLMDataRef ref, Dataref* d) {
        if (!d) return XPLMSetDatavf(ref, copy.data(), offset, static_cast<int>(copy.size()));
        if (!mismatch(d, xplmType_FloatArray, "setFloats"))
            writeArray(d->vf, copy.data(), offset, static_cast<int>(copy.size()));
    });
}

void setBytes(const std::string& name, const std::string& bytes) {
    std::string copy = bytes;
    simWrite(name, [&](XPLMDataRef ref, Dataref* d) {
        if (!d) return XPLMSetDatab(ref, copy.data(), 0, static_cast<int>(copy.size()));
        if (mismatch(d, xplmType_Data, "setBytes")) return;
        // A simulator text dataref is rewritten whole: the rest is zeroed.
        std::fill(d->bytes.begin(), d->bytes.end(), 0);
        writeArray(d->bytes, reinterpret_cast<const uint8_t*>(copy.data()), 0,
                   static_cast<int>(copy.size()));
    });
}

} // namespace xwemp::host

using namespace xwemp::host;

// ---- the plug-in's side ------------------------------------------------------

XPLM_API XPLMDataRef XPLMFindDataRef(const char* inDataRefName) {
    if (!inDataRefName) return nullptr;
    auto& byName = state().datarefByName;
    auto it = byName.find(inDataRefName);
    return it == byName.end() ? nullptr : it->second;
}

XPLM_API int XPLMCanWriteDataRef(XPLMDataRef inDataRef) {
    Dataref* d = liveDataref(inDataRef);
    return d && d->writable ? 1 : 0;
}

XPLM_API int XPLMIsDataRefGood(XPLMDataRef inDataRef) {
    return liveDataref(inDataRef) ? 1 : 0;
}

XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef) {
    Dataref* d = liveDataref(inDataRef);
    return d ? d->types : xplmType_Unknown;
}

XPLM_API int XPLMGetDatai(XPLMDataRef inDataRef) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Int, "XPLMGetDatai") || ownerAway(d)) return 0;
    if (d->ownedByPlugin) return d->readInt ? d->readInt(d->readRefcon) : 0;
    return d->i;
}

XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Int, "XPLMSetDatai") || ownerAway(d) ||
        !canWrite(d, "XPLMSetDatai"))
        return;
    if (d->ownedByPlugin) {
        if (d->writeInt) d->writeInt(d->writeRefcon, inValue);
        return;
    }
    storeScalar(d, inValue);
    notify(d);
}

XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Float, "XPLMGetDataf") || ownerAway(d)) return 0;
    if (d->ownedByPlugin) return d->readFloat ? d->readFloat(d->readRefcon) : 0;
    return d->f;
}

XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Float, "XPLMSetDataf") || ownerAway(d) ||
        !canWrite(d, "XPLMSetDataf"))
        return;
    if (d->ownedByPlugin) {
        if (d->writeFloat) d->writeFloat(d->writeRefcon, inValue);
        return;
    }
    storeScalar(d, inValue);
    notify(d);
}

XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Double, "XPLMGetDatad") || ownerAway(d)) return 0;
    if (d->ownedByPlugin) return d->readDouble ? d->readDouble(d->readRefcon) : 0;
    return d->d;
}

XPLM_API void XPLMSetDatad(XPLMDataRef inDataRef, double inValue) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Double, "XPLMSetDatad") || ownerAway(d) ||
        !canWrite(d, "XPLMSetDatad"))
        return;
    if (d->ownedByPlugin) {
        if (d->writeDouble) d->writeDouble(d->writeRefcon, inValue);
        return;
    }
    storeScalar(d, inValue);
    notify(d);
}

XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_IntArray, "XPLMGetDatavi") || ownerAway(d)) return 0;
    if (d->ownedByPlugin)
        return d->readIntArray ? d->readIntArray(d->readRefcon, outValues, inOffset, inMax) : 0;
    return readArray(d->vi, outValues, inOffset, inMax);
}

XPLM_API void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inoffset, int inCount) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_IntArray, "XPLMSetDatavi") || ownerAway(d) ||
        !canWrite(d, "XPLMSetDatavi"))
        return;
    if (d->ownedByPlugin) {
        if (d->writeIntArray) d->writeIntArray(d->writeRefcon, inValues, inoffset, inCount);
        return;
    }
    writeArray(d->vi, inValues, inoffset, inCount);
    notify(d);
}

XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_FloatArray, "XPLMGetDatavf") || ownerAway(d)) return 0;
    if (d->ownedByPlugin)
        return d->readFloatArray ? d->readFloatArray(d->readRefcon, outValues, inOffset, inMax) : 0;
    return readArray(d->vf, outValues, inOffset, inMax);
}

XPLM_API void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inoffset, int inCount) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_FloatArray, "XPLMSetDatavf") || ownerAway(d) ||
        !canWrite(d, "XPLMSetDatavf"))
        return;
    if (d->ownedByPlugin) {
        if (d->writeFloatArray) d->writeFloatArray(d->writeRefcon, inValues, inoffset, inCount);
        return;
    }
    writeArray(d->vf, inValues, inoffset, inCount);
    notify(d);
}

XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Data, "XPLMGetDatab") || ownerAway(d)) return 0;
    if (d->ownedByPlugin)
        return d->readData ? d->readData(d->readRefcon, outValue, inOffset, inMaxBytes) : 0;
    return readArray(d->bytes, static_cast<uint8_t*>(outValue), inOffset, inMaxBytes);
}

XPLM_API void XPLMSetDatab(XPLMDataRef inDataRef, void* inValue, int inOffset, int inLength) {
    Dataref* d = liveDataref(inDataRef);
    if (!d || mismatch(d, xplmType_Data, "XPLMSetDatab") || ownerAway(d) ||
        !canWrite(d, "XPLMSetDatab"))
        return;
    if (d->ownedByPlugin) {
        if (d->writeData) d->writeData(d->writeRefcon, inValue, inOffset, inLength);
        return;
    }
    writeArray(d->bytes, static_cast<const uint8_t*>(inValue), inOffset, inLength);
    notify(d);
}

XPLM_API XPLMDataRef XPLMRegisterDataAccessor(
    const char* inDataName, XPLMDataTypeID inDataType, int inIsWritable, XPLMGetDatai_f inReadInt,
    XPLMSetDatai_f inWriteInt, XPLMGetDataf_f inReadFloat, XPLMSetDataf_f inWriteFloat,
    XPLMGetDatad_f inReadDouble, XPLMSetDatad_f inWriteDouble, XPLMGetDatavi_f inReadIntArray,
    XPLMSetDatavi_f inWriteIntArray, XPLMGetDatavf_f inReadFloatArray,
    XPLMSetDatavf_f inWriteFloatArray, XPLMGetDatab_f inReadData, XPLMSetDatab_f inWriteData,
    void* inReadRefcon, void* inWriteRefcon) {
    if (!inDataName || !*inDataName) return nullptr;
    Dataref* d = static_cast<Dataref*>(XPLMFindDataRef(inDataName));
    if (d && d->alive) {
        warn(std::string("XPLMRegisterDataAccessor: ") + inDataName + " is already published");
        return nullptr;
    }
    // A name published before and then withdrawn keeps its handle.
    if (!d) d = addDataref(inDataName);
    Dataref fresh;
    fresh.name = inDataName;
    *d = fresh;
    d->types = inDataType;
    d->writable = inIsWritable != 0;
    d->ownedByPlugin = true;
    d->owner = XPLMGetMyID();
    d->readInt = inReadInt;
    d->writeInt = inWriteInt;
    d->readFloat = inReadFloat;
    d->writeFloat = inWriteFloat;
    d->readDouble = inReadDouble;
    d->writeDouble = inWriteDouble;
    d->readIntArray = inReadIntArray;
    d->writeIntArray = inWriteIntArray;
    d->readFloatArray = inReadFloatArray;
    d->writeFloatArray = inWriteFloatArray;
    d->readData = inReadData;
    d->writeData = inWriteData;
    d->readRefcon = inReadRefcon;
    d->writeRefcon = inWriteRefcon;
    return d;
}

XPLM_API void XPLMUnregisterDataAccessor(XPLMDataRef inDataRef) {
    Dataref* d = liveDataref(inDataRef);
    if (!d) return;
    if (!d->ownedByPlugin) {
        warn("XPLMUnregisterDataAccessor on simulator dataref " + d->name);
        return;
    }
    d->alive = false;
}

XPLM_API int XPLMShareData(const char* inDataName, XPLMDataTypeID inDataType,
                           XPLMDataChanged_f inNotificationFunc, void* inNotificationRefcon) {
    if (!inDataName) return 0;
    Dataref* d = static_cast<Dataref*>(XPLMFindDataRef(inDataName));
    if (d && d->alive && d->types != inDataType) return 0;
    if (!d || !d->alive) {
        if (!d) d = addDataref(inDataName);
        Dataref fresh;
        fresh.name = inDataName;
        *d = fresh;
        d->types = inDataType;
        d->writable = true;
        if (inDataType & xplmType_IntArray) d->vi.assign(8, 0);
        if (inDataType & xplmType_FloatArray) d->vf.assign(8, 0);
        if (inDataType & xplmType_Data) d->bytes.assign(256, 0);
    }
    if (inNotificationFunc) d->listeners.push_back({inNotificationFunc, inNotificationRefcon});
    return 1;
}

XPLM_API int XPLMUnshareData(const char* inDataName, XPLMDataTypeID inDataType,
                             XPLMDataChanged_f inNotificationFunc, void* inNotificationRefcon) {
    Dataref* d = liveDataref(XPLMFindDataRef(inDataName));
    if (!d || d->types != inDataType) return 0;
    auto& l = d->listeners;
    auto it = std::find_if(l.begin(), l.end(), [&](const Dataref::Listener& x) {
        return x.func == inNotificationFunc && x.refcon == inNotificationRefcon;
    });
    if (it == l.end()) return 0;
    l.erase(it);
    return 1;
}
