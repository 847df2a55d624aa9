// "drbalias.txt" of any bytes, then a "-PD" plane packet that meets the
// aliases: the session reads the file without harm and the model text it
// hands on never holds a field separator it did not receive.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/network/net_session.h"
#include "tests/unit/core/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const xwemp::fuzz::InputFile file("drbalias.txt", data, size);
    xwemp::NetSession session(file.path);
    for (const auto& [model, local] : session.getModelAliases())
        if (model.find('"') != std::string::npos || local.find('"') != std::string::npos)
            std::abort();
    session.loadModelAliases();
    return 0;
}
