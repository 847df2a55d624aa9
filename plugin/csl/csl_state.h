#pragma once
// The model library's process-wide state, shared by its own files only.
#include "plugin/csl/csl.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>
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
    // Asked of the loading thread and not answered yet: the model is not
    // drawn meanwhile.
    bool objLoading = false;
    bool textureLoading = false;
    bool litTextureLoading = false;
    bool loading() const { return objLoading || textureLoading || litTextureLoading; }
};

// Key -> model number, built once when its package has been read. The keys
// (type or group, airline and livery joined by one blank) sit in one block
// behind a hash; iteration runs in byte order of the keys, an order worked
// out the first time a table is iterated.
class CslKeyTable {
  public:
    struct Entry {
        std::string_view first; // the key
        int second;             // the model number
    };
    class Builder;

    CslKeyTable() = default;
    // The first number given for a key is kept.
    CslKeyTable(std::initializer_list<std::pair<std::string_view, int>> entries);

    // The model number stored under key, or -1.
    int find(std::string_view key) const;
    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    bool operator==(const CslKeyTable& other) const;

    class Iterator {
      public:
        Iterator(const CslKeyTable* table, size_t i) : table_(table), i_(i) {}
        Entry operator*() const { return table_->entry(table_->order_[i_]); }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i_ != other.i_; }

      private:
        const CslKeyTable* table_;
        size_t i_;
    };
    Iterator begin() const;
    Iterator end() const { return {this, slots_.size()}; }

  private:
    struct Slot {
        size_t offset;
        size_t length;
        size_t hash;
        int model;
    };
    std::vector<char> keys_;
    std::vector<Slot> slots_;           // in the order the keys came
    std::vector<size_t> buckets_;       // slot + 1; 0 is free
    mutable std::vector<size_t> order_; // slots by key, once iterated

    Entry entry(size_t slot) const {
        const Slot& s = slots_[slot];
        return {std::string_view(keys_.data() + s.offset, s.length), s.model};
    }
    // The slot holding key, or -1.
    long findSlot(std::string_view key, size_t hash) const;
};

// Collects the keys of one table while a package is read: a repeated key is
// dropped (the first model stays). Kept between packages for its storage.
class CslKeyTable::Builder {
  public:
    // The key is the parts joined with one blank.
    void add(std::initializer_list<std::string_view> parts, int model);
    // Copies the keys into table and starts empty again; with orderNow the
    // iteration order is worked out here rather than on first iteration.
    void build(CslKeyTable& table, bool orderNow = false);

  private:
    CslKeyTable table_;
    size_t used_ = 0;

    void grow();
    // Puts every slot of table into its empty buckets.
    static void placeSlots(CslKeyTable& table);
};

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
    std::map<std::string, AircraftCode, std::less<>> aircraftCodes;
    // type -> related-type group
    std::map<std::string, std::string, std::less<>> groups;
    // exported name -> folder
    std::map<std::string, std::string, std::less<>> packageNames;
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
// The lines of a package file as readCslLine gives them with a 4096-byte
// buffer (pieces of at most 4095 characters; CR, LF, CR LF and LF CR each
// end one line), without their line end. Reads the file in chunks into
// buffer, or with no file reads the text already in buffer; buffer keeps a
// file of up to a megabyte whole, for reading it again.
class CslPackageLines {
  public:
    CslPackageLines(std::FILE* file, std::string& buffer) : file_(file), buffer_(buffer) {}
    bool next(std::string_view& piece);
    // Reads on until the whole file is in the buffer or the buffer holds a
    // megabyte; true when the whole file is there.
    bool readAhead();
    // Where in the buffer the next piece starts.
    size_t offset() const { return pos_; }
    // Whether buffer holds the whole file from its start.
    bool whole() const { return eof_ && !dropped_; }

  private:
    std::FILE* file_;
    std::string& buffer_;
    size_t pos_ = 0;
    bool eof_ = false;
    bool dropped_ = false;

    void fill();
    void readChunk();
};
// Tokens separated by any of separators; with maximum > 0 the last token is
// the rest of the text.
void splitCslTokens(const char* text, std::vector<std::string>& out, int maximum,
                    const char* separators);
// The "debug"/"model_matching" preference.
bool cslLogsMatching();

bool loadLightTexture(const std::string& lightsPath);
// What finished loading becomes usable: X-Plane's thread, at the start of
// the plane draw callback, within a small budget of time.
void pumpCslLoads();
// The built-in renderer, run in the airplanes phase.
void renderPlanes();
void initRenderer();
bool fetchGlEntryPoints();

} // namespace xwemp
