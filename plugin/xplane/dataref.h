#pragma once
// Simulator datarefs behind types: each is looked up once by name and checked
// to carry the type it is read as, so a float dataref can only be read as a
// float. A name the simulator does not know, or one of another type, gives an
// empty handle: reads give 0 and writes do nothing.
#include "XPLMDataAccess.h"

#include <string>

namespace xwemp {

namespace dataref_detail {
// The handle of name when the simulator has it with type among its types.
XPLMDataRef find(const char* name, XPLMDataTypeID type);

template <typename T> struct Scalar;
template <> struct Scalar<int> {
    static constexpr XPLMDataTypeID kType = xplmType_Int;
    static int get(XPLMDataRef r) { return XPLMGetDatai(r); }
    static void set(XPLMDataRef r, int v) { XPLMSetDatai(r, v); }
};
template <> struct Scalar<float> {
    static constexpr XPLMDataTypeID kType = xplmType_Float;
    static float get(XPLMDataRef r) { return XPLMGetDataf(r); }
    static void set(XPLMDataRef r, float v) { XPLMSetDataf(r, v); }
};
template <> struct Scalar<double> {
    static constexpr XPLMDataTypeID kType = xplmType_Double;
    static double get(XPLMDataRef r) { return XPLMGetDatad(r); }
    static void set(XPLMDataRef r, double v) { XPLMSetDatad(r, v); }
};

template <typename T> struct Array;
template <> struct Array<int> {
    static constexpr XPLMDataTypeID kType = xplmType_IntArray;
    static int get(XPLMDataRef r, int* out, int offset, int count) {
        return XPLMGetDatavi(r, out, offset, count);
    }
    static void set(XPLMDataRef r, int* in, int offset, int count) {
        XPLMSetDatavi(r, in, offset, count);
    }
};
template <> struct Array<float> {
    static constexpr XPLMDataTypeID kType = xplmType_FloatArray;
    static int get(XPLMDataRef r, float* out, int offset, int count) {
        return XPLMGetDatavf(r, out, offset, count);
    }
    static void set(XPLMDataRef r, float* in, int offset, int count) {
        XPLMSetDatavf(r, in, offset, count);
    }
};
} // namespace dataref_detail

// One int, float or double.
template <typename T> class DataRef {
  public:
    DataRef() = default;
    explicit DataRef(const char* name) { find(name); }
    bool find(const char* name) {
        ref_ = dataref_detail::find(name, dataref_detail::Scalar<T>::kType);
        return ref_ != nullptr;
    }
    explicit operator bool() const { return ref_ != nullptr; }
    T get() const { return ref_ ? dataref_detail::Scalar<T>::get(ref_) : T(0); }
    void set(T value) const {
        if (ref_) dataref_detail::Scalar<T>::set(ref_, value);
    }
    bool canWrite() const { return ref_ && XPLMCanWriteDataRef(ref_) != 0; }

  private:
    XPLMDataRef ref_ = nullptr;
};

// An int or float array; reads and writes a run of its elements.
template <typename T> class ArrayDataRef {
  public:
    ArrayDataRef() = default;
    explicit ArrayDataRef(const char* name) { find(name); }
    bool find(const char* name) {
        ref_ = dataref_detail::find(name, dataref_detail::Array<T>::kType);
        return ref_ != nullptr;
    }
    explicit operator bool() const { return ref_ != nullptr; }
    // The number of elements read into out (at most count).
    int get(T* out, int offset, int count) const {
        return ref_ && count > 0 ? dataref_detail::Array<T>::get(ref_, out, offset, count) : 0;
    }
    void set(T* in, int offset, int count) const {
        if (ref_ && count > 0) dataref_detail::Array<T>::set(ref_, in, offset, count);
    }

  private:
    XPLMDataRef ref_ = nullptr;
};

// A byte dataref read as text.
class ByteDataRef {
  public:
    ByteDataRef() = default;
    explicit ByteDataRef(const char* name) { find(name); }
    bool find(const char* name) {
        ref_ = dataref_detail::find(name, xplmType_Data);
        return ref_ != nullptr;
    }
    explicit operator bool() const { return ref_ != nullptr; }
    // At most maxBytes, up to the first zero byte.
    std::string text(int maxBytes) const;

  private:
    XPLMDataRef ref_ = nullptr;
};

} // namespace xwemp
