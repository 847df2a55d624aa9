// Parse and send-side serialisation of a realistic mix of protocol lines,
// beside a plain split of the same lines on ':'.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "plugin/network/packet.h"

namespace {

const std::vector<std::string>& lineMix() {
    static const std::vector<std::string> lines = {
        "@N:DLH400:1200:7:50.03330:8.57050:35000:450:4236247040:-120",
        "@S:BAW12:2000:7:51.47000:-0.45410:12000:280:1026:35",
        "%EDDF_TWR:11900:4:50:5:50.03330:8.57050:0",
        "#AAEDDF_TWR:SERVER:Frankfurt Tower:1234567:password:4:100",
        "#TMEDDF_TWR:DLH400:DLH400 cleared to land runway 25L, wind 250 degrees 8 knots",
        "#TMDLH400:@19000:Frankfurt Tower, DLH400 established ILS 25L",
        "#ATEDDF_ATIS:DLH400:Frankfurt information K, 1020 zulu, runway 25L in use",
        "$CQEDDF_TWR:DLH400:ATIS",
        "$CRDLH400:EDDF_TWR:C?:119.900",
        "-PDBAW12:SERVER:B744BAW",
        "-MDBAW12:SERVER:1638",
        "&GSERVER:*:EDDF:50.03:8.57:364:1",
        "&WSERVER:*:EDDF:1000:250:8:2:0:3000:260:15:5:0:9000:270:30:10:0",
        "$FPDLH400:SERVER:I:1/A320/M-SDE2/S:N0450:EDDF:1200::F350:KJFK:08:30:10:00:KBOS:RMK:"
        "ANEKI8L ANEKI Y163 NATOR N850 ABNUV:S:150:",
    };
    return lines;
}

// One packet read again for each line, as the plain split below keeps its
// list of fields: the storage of the fields is reused.
void ParseAndSerialize(benchmark::State& state) {
    const auto& lines = lineMix();
    size_t bytes = 0;
    xwemp::Packet packet;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            packet.parse(line);
            std::string out = packet.serialize(true);
            benchmark::DoNotOptimize(out);
            bytes += line.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

// A new packet for each line: its own copy of the line, list and fields.
void ParseAndSerializeFresh(benchmark::State& state) {
    const auto& lines = lineMix();
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            xwemp::Packet packet(line);
            std::string out = packet.serialize(true);
            benchmark::DoNotOptimize(out);
            bytes += line.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void PlainSplit(benchmark::State& state) {
    const auto& lines = lineMix();
    size_t bytes = 0;
    std::vector<std::string> fields;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            fields.clear();
            size_t start = 0;
            for (size_t colon; (colon = line.find(':', start)) != std::string::npos;
                 start = colon + 1)
                fields.emplace_back(line, start, colon - start);
            fields.emplace_back(line, start);
            benchmark::DoNotOptimize(fields.data());
            bytes += line.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

BENCHMARK(ParseAndSerialize);
BENCHMARK(ParseAndSerializeFresh);
BENCHMARK(PlainSplit);

} // namespace
