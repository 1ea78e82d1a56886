// What the engine itself costs, apart from playing and the per-byte delay: sounds go to
// TIKKO_AUDIO=none, the delay is 0. Run: build/bench/voxlet_bench [VOICE_FOLDER]
#include "voxlet/voxlet.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

namespace {

std::atomic<long long> allocations{0};

// Hanzi of everyday texts (GBK), walked in turn so that no one record stays in cache alone.
const char* const kHanzi = "\xCF\xD6\xD4\xDA\xCA\xB1\xBC\xE4\xCA\xAE\xB6\xFE\xB5\xE3\xC8\xFD"
                           "\xCA\xAE\xCE\xE5\xB7\xD6\xCC\xE1\xD0\xD1\xB6\xA8\xCA\xB1\xC8\xCE";

std::string config;

void removeConfig() {
    std::remove((config + "/voxlet.ini").c_str());
    rmdir(config.c_str());
}

void openEngine(const char* folder) {
    char pattern[] = "/tmp/voxlet-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    config = pattern;
    std::atexit(removeConfig);
    // Never the user's profile, never a sound device.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TIKKO_AUDIO", "none", 1);
    talk_open();
    _talk_open(folder);
    talk_setup(11000, 0, 1, 1, 1, 1, 1);
}

void perSyllable(benchmark::State& state) {
    char pair[3] = {};
    std::size_t at = 0;
    const std::size_t length = std::char_traits<char>::length(kHanzi);
    long long played = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        pair[0] = kHanzi[at];
        pair[1] = kHanzi[at + 1];
        at = (at + 2) % length;
        played += say_chinese(pair);
    }
    state.counters["played"] =
        benchmark::Counter(double(played), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_syllable"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void loadOnly(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileRead(6 * k));
        k = (k + 97) % 6768;
    }
}

void perByte(benchmark::State& state) {
    // Hanzi, digits, letters, punctuation, symbols, Greek and unread bytes, as reminders hold.
    const std::string text = std::string(kHanzi) + "12:30 Meeting, room 4B! " +
                             "\xA3\xAC\xA1\xA3\xA2\xD9\xA6\xD8\xA3\xC1" + "~@#" + kHanzi;
    const long long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(talking(text.c_str()));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
    state.counters["per_byte"] =
        benchmark::Counter(double(state.iterations()) * double(text.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_text"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(perSyllable);
BENCHMARK(loadOnly);
BENCHMARK(perByte);

} // namespace

// Counts every C++ allocation of the process, the engine's included.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
    const char* folder = VOXLET_BENCH_DATA_DIR;
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        folder = argv[1];
    openEngine(folder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
