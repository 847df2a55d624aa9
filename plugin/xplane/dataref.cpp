#include "plugin/xplane/dataref.h"
#include "plugin/core/log.h"

#include <algorithm>
#include <vector>

namespace xwemp {

XPLMDataRef dataref_detail::find(const char* name, XPLMDataTypeID type) {
    XPLMDataRef ref = XPLMFindDataRef(name);
    if (!ref) return nullptr;
    const XPLMDataTypeID has = XPLMGetDataRefTypes(ref);
    if ((has & type) == 0) {
        XWEMP_LOG("dataref %s has type %d where %d was expected; it is left alone", name, has,
                  type);
        return nullptr;
    }
    return ref;
}

std::string ByteDataRef::text(int maxBytes) const {
    if (!ref_ || maxBytes <= 0) return {};
    std::vector<char> buffer(size_t(maxBytes), '\0');
    const int n = std::clamp(XPLMGetDatab(ref_, buffer.data(), 0, maxBytes), 0, maxBytes);
    const auto end = std::find(buffer.begin(), buffer.begin() + n, '\0');
    return std::string(buffer.begin(), end);
}

} // namespace xwemp
