// Parse and send-side serialisation of a realistic mix of protocol lines,
// beside a plain split of the same lines on ':'; and the session's own road
// for each received line, beside a plain read and split of the same bytes.
#include <asio.hpp>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "plugin/network/net_session.h"
#include "plugin/network/packet.h"

namespace {

// A split with no protocol knowledge: the yardstick the packet reader is held to.
void plainSplit(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    size_t start = 0;
    for (size_t colon; (colon = line.find(':', start)) != std::string::npos; start = colon + 1)
        fields.emplace_back(line, start, colon - start);
    fields.emplace_back(line, start);
    benchmark::DoNotOptimize(fields.data());
}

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
            plainSplit(line, fields);
            bytes += line.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

// The mix repeated into one block of CR LF lines, well below the session's
// receive buffer, so the server's write never waits for the reader.
constexpr int kBlockRepeats = 40;

std::string lineBlock() {
    std::string block;
    for (int i = 0; i < kBlockRepeats; ++i)
        for (const std::string& line : lineMix())
            block += line + "\r\n";
    return block;
}

// A loopback server socket and the client socket it accepted.
struct LoopbackPair {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    asio::ip::tcp::socket server{io};

    LoopbackPair() {
        const asio::ip::tcp::endpoint any(asio::ip::make_address_v4("127.0.0.1"), 0);
        acceptor.open(any.protocol());
        acceptor.bind(any);
        acceptor.listen();
    }
    std::string port() const { return std::to_string(acceptor.local_endpoint().port()); }
    // What the server sends lands whole in the reader's socket buffer.
    void send(const std::string& bytes) { asio::write(server, asio::buffer(bytes)); }
};

// Before each iteration, untimed, the server sends the line block; take(n)
// then takes the block's n lines and returns false when the run must stop.
template <typename Take>
void eachBlock(benchmark::State& state, LoopbackPair& pair, Take take) {
    const std::string block = lineBlock();
    const size_t perBlock = lineMix().size() * kBlockRepeats;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pair.send(block);
        state.ResumeTiming();
        if (!take(perBlock)) return;
        bytes += block.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(perBlock));
}

// Each received line as the frame loop takes it from the session: read from
// the socket into the line buffer, control bytes replaced, cut into the
// session's one packet, handed to the caller. The server's write is outside
// the timing.
void SessionReceive(benchmark::State& state) {
    LoopbackPair pair;
    xwemp::NetSession session;
    session.sendPlaneInfo("C172");
    session.login("127.0.0.1", pair.port(), "BENCH", "1", "pw", false, 16, "Bench");
    pair.acceptor.accept(pair.server);
    for (int i = 0; i < 1000 && session.isConnecting(); ++i)
        session.pump(0);
    if (session.isConnecting() || !session.isSessionConnected()) {
        state.SkipWithError("the session did not connect");
        return;
    }
    eachBlock(state, pair, [&](size_t perBlock) {
        for (size_t handed = 0; handed < perBlock;) {
            const xwemp::Packet& packet = session.receivePacket();
            if (packet.type != xwemp::PT_INVALID) {
                benchmark::DoNotOptimize(packet.params.data());
                ++handed;
            } else if (!session.isSessionConnected()) {
                state.SkipWithError("the session ended");
                return false;
            }
        }
        return true;
    });
}

// The same bytes read from a socket and split into lines and fields with no
// protocol knowledge at all: the floor for the session's road.
void PlainReadAndSplit(benchmark::State& state) {
    LoopbackPair pair;
    asio::ip::tcp::socket client(pair.io);
    client.connect(pair.acceptor.local_endpoint());
    pair.acceptor.accept(pair.server);
    client.non_blocking(true);
    std::string pending;
    std::string line;
    std::vector<std::string> fields;
    char chunk[16 * 1024]; // as large as the session's reads
    eachBlock(state, pair, [&](size_t perBlock) {
        size_t handed = 0;
        size_t start = 0;
        while (handed < perBlock) {
            const size_t end = pending.find("\r\n", start);
            if (end == std::string::npos) {
                pending.erase(0, start);
                start = 0;
                asio::error_code ec;
                const size_t n = client.read_some(asio::buffer(chunk), ec);
                pending.append(chunk, n);
                continue;
            }
            line.assign(pending, start, end - start);
            start = end + 2;
            plainSplit(line, fields);
            ++handed;
        }
        pending.erase(0, start);
        return true;
    });
}

BENCHMARK(ParseAndSerialize);
BENCHMARK(ParseAndSerializeFresh);
BENCHMARK(PlainSplit);
BENCHMARK(SessionReceive);
BENCHMARK(PlainReadAndSplit);

// The same cases over a fixed 112,000 lines each, for instruction counts that
// do not depend on the machine's load, e.g.
//   valgrind --tool=callgrind --toggle-collect='*SessionReceive*' packet_bench
//       --benchmark_filter='SessionReceive/iterations'
// and the total divided by 112,000 lines.
constexpr int kFixedLines = 112000;
BENCHMARK(ParseAndSerialize)->Iterations(kFixedLines / 14);
BENCHMARK(ParseAndSerializeFresh)->Iterations(kFixedLines / 14);
BENCHMARK(PlainSplit)->Iterations(kFixedLines / 14);
BENCHMARK(SessionReceive)->Iterations(kFixedLines / (14 * kBlockRepeats));
BENCHMARK(PlainReadAndSplit)->Iterations(kFixedLines / (14 * kBlockRepeats));

} // namespace
