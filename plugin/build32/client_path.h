#pragma once
// The voice client's program path from its registered icon value.
#include "sdk/win/platform.h"

#include <string>

namespace xwemp {

// The path in an icon value such as "\"C:\\Program Files\\x.exe\",0": only
// text values count, ending at the first zero or the registry's size; quotes
// and a trailing icon index are removed. Empty when nothing usable is left.
std::string clientPathFromIconValue(const platform::RegistryValue& value);

} // namespace xwemp
